#include "Connection.h"
#include "Recordset.h"
#include "SchemaFile.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesWhatIsNotTheDatabase_data();
    void refusesWhatIsNotTheDatabase();
    void opensPathsWithSpacesAndChinese();
    void createRefusesExistingFile();
    void recordsetKnowsCountAndReadsEmptyForNullAndAbsent();
    void recordsetReadsDatesWithOrWithoutTime();
    void failedStatementsAreReported();
    void transactionRollsBackUnlessCommitted();
    void savesReachOtherCopiesAndTheFileAlone();
};

void TestConnection::refusesWhatIsNotTheDatabase_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << u"missing"_s;
    QTest::newRow("folder") << u"folder"_s;
    QTest::newRow("empty file") << u"empty"_s;
    QTest::newRow("text file") << u"text"_s;
    QTest::newRow("corrupt sqlite") << u"corrupt"_s;
    QTest::newRow("sqlite without our tables") << u"foreign"_s;
    QTest::newRow("sqlite missing one table") << u"partial"_s;
}

void TestConnection::refusesWhatIsNotTheDatabase()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.mdb"_s);

    if (kind == u"folder")
        QVERIFY(QDir(dir.path()).mkdir(u"data.mdb"_s));
    else if (kind == u"empty")
        writeFile(path, {});
    else if (kind == u"text")
        writeFile(path, "Standard Jet DB\nthis is not an SQLite file at all\n");
    else if (kind == u"corrupt") {
        QVERIFY(SchemaFile::createDatabase(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes.replace(100, bytes.size() - 100, QByteArray(bytes.size() - 100, '\xA5'));
        file.seek(0);
        file.write(bytes);
    } else if (kind == u"foreign" || kind == u"partial") {
        QVERIFY(SchemaFile::createDatabase(path));
        Connection setup;
        QVERIFY(setup.open(path));
        QVERIFY(setup.execute(u"DROP TABLE t_key"_s));
        if (kind == u"foreign") {
            QVERIFY(setup.execute(u"DROP TABLE t_order"_s));
            QVERIFY(setup.execute(u"DROP TABLE t_site"_s));
            QVERIFY(setup.execute(u"CREATE TABLE notes(body TEXT)"_s));
        }
    }

    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QByteArray digest = digestOf(path);

    Connection connection;
    QVERIFY(!connection.open(path));
    QVERIFY(!connection.isOpen());
    QVERIFY(!connection.lastError().isEmpty());

    // Nothing created, nothing changed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QCOMPARE(digestOf(path), digest);
}

void TestConnection::opensPathsWithSpacesAndChinese()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"我的 排名 工具"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/data.mdb"_s;
    QVERIFY(SchemaFile::createDatabase(path));
    Connection connection;
    QVERIFY2(connection.open(path), qPrintable(connection.lastError()));
}

void TestConnection::createRefusesExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.mdb"_s);
    writeFile(path, "user history");
    QString error;
    QVERIFY(!SchemaFile::createDatabase(path, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(digestOf(path), QCryptographicHash::hash("user history", QCryptographicHash::Sha256));
}

void TestConnection::recordsetKnowsCountAndReadsEmptyForNullAndAbsent()
{
    TestDatabase f;
    f.exec(
        u"INSERT INTO t_order(key_id, \"date\", order_gg) VALUES(1, '2026-12-01', '7'), (2, '2026-12-02', NULL)"_s);

    Recordset rs(f.connection(), u"SELECT key_id, order_gg, order_bd FROM t_order ORDER BY key_id"_s);
    QVERIFY(rs.isOpen());
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.int64(u"KEY_ID"_s), 1); // names compare without regard to case
    QCOMPARE(rs.text(u"order_gg"_s), u"7"_s);
    QVERIFY(rs.isNull(u"order_bd"_s));
    QCOMPARE(rs.text(u"order_bd"_s), QString());
    QCOMPARE(rs.text(u"no_such_column"_s), QString());
    QCOMPARE(rs.int64(u"no_such_column"_s), 0);
    rs.moveNext();
    QCOMPARE(rs.text(u"order_gg"_s), QString());
    rs.moveNext();
    QVERIFY(rs.eof());
    QCOMPARE(rs.int64(u"key_id"_s), 0);

    Recordset none(f.connection(), u"SELECT ID FROM t_site WHERE ID=?"_s, {42});
    QVERIFY(none.isOpen());
    QCOMPARE(none.recordCount(), 0);
    QCOMPARE(none.int64(u"ID"_s), 0);
    QCOMPARE(none.text(u"ID"_s), QString());
}

void TestConnection::recordsetReadsDatesWithOrWithoutTime()
{
    TestDatabase f;
    f.exec(u"INSERT INTO t_order(key_id, \"date\") VALUES(1, '2026-12-08'), (2, '2026-03-07 08:30:00'), "
           u"(3, '2026/3/9 8:30')"_s);
    Recordset rs(f.connection(), u"SELECT \"date\" FROM t_order ORDER BY key_id"_s);
    QCOMPARE(rs.date(u"date"_s), QDate(2026, 12, 8));
    rs.moveNext();
    QCOMPARE(rs.date(u"date"_s), QDate(2026, 3, 7));
    rs.moveNext();
    QCOMPARE(rs.date(u"date"_s), QDate(2026, 3, 9));
}

void TestConnection::failedStatementsAreReported()
{
    TestDatabase f;
    QVERIFY(!f.connection().execute(u"INSERT INTO t_nothing VALUES(1)"_s));
    QVERIFY(!f.connection().lastError().isEmpty());

    f.exec(
        u"CREATE TRIGGER no_sites BEFORE INSERT ON t_site BEGIN SELECT RAISE(ABORT, 'disk says no'); END"_s);
    QVERIFY(!f.connection().execute(u"INSERT INTO t_site(site_name, site_domain) VALUES(?, ?)"_s,
                                    {u"a"_s, u"b"_s}));
    QVERIFY(f.connection().lastError().contains(u"disk says no"_s));

    Recordset broken(f.connection(), u"SELECT nonsense FROM"_s);
    QVERIFY(!broken.isOpen());
    QCOMPARE(broken.recordCount(), 0);
}

void TestConnection::transactionRollsBackUnlessCommitted()
{
    TestDatabase f;
    {
        Transaction t(f.connection());
        QVERIFY(t.isActive());
        f.exec(u"INSERT INTO t_site(site_name, site_domain) VALUES('a', 'a.com')"_s);
    }
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_site"_s), 0);
    {
        Transaction t(f.connection());
        f.exec(u"INSERT INTO t_site(site_name, site_domain) VALUES('a', 'a.com')"_s);
        QVERIFY(t.commit());
    }
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_site"_s), 1);
}

void TestConnection::savesReachOtherCopiesAndTheFileAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.mdb"_s);
    QVERIFY(SchemaFile::createDatabase(path));
    {
        Connection program;
        Connection otherCopy;
        QVERIFY(program.open(path));
        QVERIFY(otherCopy.open(path));
        QVERIFY(program.execute(u"INSERT INTO t_site(site_name, site_domain) VALUES('a', 'a.com')"_s));
        Recordset seen(otherCopy, u"SELECT site_domain FROM t_site"_s);
        QCOMPARE(seen.text(u"site_domain"_s), u"a.com"_s);
    }
    // Once closed, everything is in data.mdb itself: copying that one file is a full backup.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"data.mdb"_s});
    Connection later;
    QVERIFY(later.open(path));
    QCOMPARE(Recordset(later, u"SELECT count(*) AS n FROM t_site"_s).int64(u"n"_s), 1);
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
