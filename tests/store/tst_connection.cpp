/*
 * Tests Connection, Recordset, Transaction and SchemaFile against real database files in temporary
 * folders. Opening is checked against wrong paths of each kind, against another SQLite connection
 * holding a lock, and against file and folder permissions. Wherever an open is refused or
 * read-only, the tests take a folder listing and a SHA-256 digest of the file before and after, to
 * show nothing was created or changed. Other tests cover read-only viewing beside a writer,
 * unusual path characters, Recordset reads of null, absent and date values, error reporting,
 * rollback of an uncommitted Transaction, and that a closed database is one self-contained file.
 */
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

#include <sqlite3.h>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// Lets the open result enum be stored in QTest data columns.
Q_DECLARE_METATYPE(Connection::OpenResult)

namespace {

// Gives an empty array for a missing or unreadable file, so a file that is missing both before and
// after still compares equal.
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

// Hidden and system entries are included so that any journal or lock file an open leaves behind
// shows up in the comparison.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// What an open under other permissions found, kept for checking once they are back.
struct OpenOutcome
{
    Connection::OpenResult result = Connection::OpenResult::Missing;
    bool readOnly = false;
    QString domain;
    bool wrote = false;
};

// A second program's connection to the file, in plain SQLite.
struct OtherProgram
{
    // Opens read-write without the create flag and ignores the result; a failed open shows up
    // later, when exec fails with sqlite3_errmsg.
    explicit OtherProgram(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    // Closing releases whatever locks this connection holds, which is how a test lets the file go.
    ~OtherProgram() { sqlite3_close(db); }
    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3* db = nullptr;
};

// Permission bits bind everyone but root. Run as root, the tests take the identity of "nobody"
// for the open they check, so the system's own permission checks decide, as for a user.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
#ifdef Q_OS_UNIX
        // When not root, permission bits already apply, so the guard counts as active without
        // switching. As root, only the effective ID changes, and the real ID stays 0 so the
        // destructor can switch back.
        if (::geteuid() == 0)
            m_switched = ::seteuid(Nobody) == 0;
        else
            m_switched = true;
#endif
    }
    ~AsOrdinaryUser()
    {
#ifdef Q_OS_UNIX
        // A real ID of 0 means the process started as root, so the effective ID is restored and
        // later tests run with the same rights.
        if (m_switched && ::getuid() == 0)
            (void)::seteuid(0);
#endif
    }
    bool active() const
    {
        return m_switched;
    }

private:
    static constexpr uid_t Nobody = 65534;
    bool m_switched = false;
};

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesWhatIsNotTheDatabase_data();
    void refusesWhatIsNotTheDatabase();
    void symbolicLinksAreNotFollowed();
    void fileLockedByAnotherProgram_data();
    void fileLockedByAnotherProgram();
    void readOnlyWhenAsked();
    void permissionsDecide_data();
    void permissionsDecide();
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
    QTest::addColumn<Connection::OpenResult>("result");
    QTest::newRow("missing") << u"missing"_s << Connection::OpenResult::Missing;
    QTest::newRow("folder") << u"folder"_s << Connection::OpenResult::NotAFile;
    // A zero-byte file is refused as not a database, not treated as a new database to fill.
    QTest::newRow("empty file") << u"empty"_s << Connection::OpenResult::NotADatabase;
    QTest::newRow("text file") << u"text"_s << Connection::OpenResult::NotADatabase;
    QTest::newRow("corrupt sqlite") << u"corrupt"_s << Connection::OpenResult::NotADatabase;
    QTest::newRow("sqlite without our tables") << u"foreign"_s << Connection::OpenResult::MissingTables;
    QTest::newRow("sqlite missing one table") << u"partial"_s << Connection::OpenResult::MissingTables;
}

void TestConnection::refusesWhatIsNotTheDatabase()
{
    QFETCH(QString, kind);
    QFETCH(Connection::OpenResult, result);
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
        // Keeps the first 100 bytes, SQLite's file header, and overwrites the rest with a fill
        // byte. The file still starts like SQLite, but its pages are garbage.
        bytes.replace(100, bytes.size() - 100, QByteArray(bytes.size() - 100, '\xA5'));
        file.seek(0);
        file.write(bytes);
    } else if (kind == u"foreign" || kind == u"partial") {
        QVERIFY(SchemaFile::createDatabase(path));
        Connection setup;
        QVERIFY(setup.open(path));
        // Dropping t_key alone gives the partial case; the foreign case also drops the other
        // tables and adds an unrelated one.
        QVERIFY(setup.execute(u"DROP TABLE t_key"_s));
        if (kind == u"foreign") {
            QVERIFY(setup.execute(u"DROP TABLE t_order"_s));
            QVERIFY(setup.execute(u"DROP TABLE t_site"_s));
            QVERIFY(setup.execute(u"CREATE TABLE notes(body TEXT)"_s));
        }
    }

    // Taken only after setup, so only changes made by the opens below can break the final
    // comparison.
    const QStringList before = entriesOf(dir.path());
    const QByteArray digest = digestOf(path);

    Connection connection;
    // openFile returns the specific reason; open reports the same refusal only as false.
    QCOMPARE(connection.openFile(path), result);
    QVERIFY(!connection.isOpen());
    QVERIFY(!connection.lastError().isEmpty());
    QVERIFY(!connection.open(path));
    // The read-only way in, for files of newer versions, checks the same.
    Connection readOnly;
    // openReadOnly is refused for the same file too.
    QVERIFY(!readOnly.openReadOnly(path));
    QVERIFY(!readOnly.isOpen());
    QVERIFY(!readOnly.lastError().isEmpty());

    // Nothing created, nothing changed.
    QCOMPARE(entriesOf(dir.path()), before);
    QCOMPARE(digestOf(path), digest);
}

void TestConnection::symbolicLinksAreNotFollowed()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(u"elsewhere.mdb"_s);
    QVERIFY(SchemaFile::createDatabase(real));
    const QString link = dir.filePath(u"data.mdb"_s);
    QVERIFY(QFile::link(real, link));
    Connection connection;
    QCOMPARE(connection.openFile(link), Connection::OpenResult::Symlink);
    QVERIFY(!connection.isOpen());

    // A link to nothing is a link too, not a missing file.
    QVERIFY(QFile::remove(real));
    QCOMPARE(connection.openFile(link), Connection::OpenResult::Symlink);
}

void TestConnection::fileLockedByAnotherProgram_data()
{
    QTest::addColumn<QByteArrayList>("otherProgram");
    // A rollback journal, as the original program and most SQLite tools keep it: an exclusive
    // transaction shuts readers out.
    QTest::newRow("exclusive transaction") << QByteArrayList{"BEGIN EXCLUSIVE"};
    // With write-ahead logging readers get in beside a writer, unless it keeps the file to itself.
    QTest::newRow("write-ahead log, exclusive locking")
        << QByteArrayList{"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA journal_mode=WAL",
                          "INSERT INTO t_site(site_name, site_domain) VALUES('a', 'a.com')"};
}

void TestConnection::fileLockedByAnotherProgram()
{
    QFETCH(QByteArrayList, otherProgram);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.mdb"_s);
    QVERIFY(SchemaFile::createDatabase(path));
    {
        auto other = std::make_unique<OtherProgram>(path);
        for (const QByteArray& sql : std::as_const(otherProgram))
            QVERIFY2(other->exec(sql.constData()), sqlite3_errmsg(other->db));

        Connection connection;
        // A short busy timeout keeps the locked open from waiting long before it reports the lock.
        connection.setBusyTimeout(50);
        QCOMPARE(connection.openFile(path), Connection::OpenResult::Locked);
        QVERIFY(!connection.isOpen());

        other.reset(); // the other program lets go
        // The same Connection object succeeds once the lock is gone, so a refused open leaves it
        // usable.
        QCOMPARE(connection.openFile(path), Connection::OpenResult::Opened);
    }
}

void TestConnection::readOnlyWhenAsked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.mdb"_s);
    QVERIFY(SchemaFile::createDatabase(path));
    {
        // Saved once in write-ahead mode, as the program leaves the file.
        Connection program;
        QVERIFY(program.open(path));
        QVERIFY(program.execute(u"INSERT INTO t_site(site_name, site_domain) VALUES('a', 'a.com')"_s));
    }
    // Taken after the writer has closed, so only the viewer's own effect could change the folder
    // or the file.
    const QStringList before = entriesOf(dir.path());
    const QByteArray digest = digestOf(path);
    {
        Connection viewer;
        QCOMPARE(viewer.openFile(path, Connection::Access::ReadOnly), Connection::OpenResult::OpenedReadOnly);
        QVERIFY(viewer.isReadOnly());
        QCOMPARE(Recordset(viewer, u"SELECT site_domain FROM t_site"_s).text(u"site_domain"_s), u"a.com"_s);
        // A write through the read-only connection fails and sets an error instead of reaching the
        // file.
        QVERIFY(!viewer.execute(u"INSERT INTO t_site(site_name, site_domain) VALUES('b', 'b.com')"_s));
        QVERIFY(!viewer.lastError().isEmpty());
    }
    // Viewing must leave the bytes the same and create no side file in the folder.
    QCOMPARE(digestOf(path), digest);
    QCOMPARE(entriesOf(dir.path()), before);

    // While the program has it open, saves wait in its log; a viewer reads them from there.
    Connection writer;
    QCOMPARE(writer.openFile(path), Connection::OpenResult::Opened);
    QVERIFY(!writer.isReadOnly());
    QVERIFY(writer.execute(u"INSERT INTO t_site(site_name, site_domain) VALUES('b', 'b.com')"_s));
    Connection viewer;
    QCOMPARE(viewer.openFile(path, Connection::Access::ReadOnly), Connection::OpenResult::OpenedReadOnly);
    // A count of 2 includes the row the open writer has not yet folded back into the file.
    QCOMPARE(Recordset(viewer, u"SELECT count(*) AS n FROM t_site"_s).int64(u"n"_s), 2);
}

void TestConnection::permissionsDecide_data()
{
    QTest::addColumn<QFile::Permissions>("file");
    QTest::addColumn<QFile::Permissions>("folder");
    QTest::addColumn<Connection::OpenResult>("result");

    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                   QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions folderAll = all | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const QFile::Permissions folderReadOnly = readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QTest::newRow("file and folder writable") << all << folderAll << Connection::OpenResult::Opened;
    // With no permission bits at all the file cannot even be read.
    QTest::newRow("file not readable")
        << QFile::Permissions() << folderAll << Connection::OpenResult::Unreadable;
    QTest::newRow("file write-protected") << readOnly << folderAll << Connection::OpenResult::OpenedReadOnly;
    // SQLite keeps its journal or log beside the file, so a folder that refuses new files gives a
    // read-only open even though the file itself is writable.
    QTest::newRow("folder write-protected")
        << all << folderReadOnly << Connection::OpenResult::OpenedReadOnly;
}

void TestConnection::permissionsDecide()
{
    QFETCH(QFile::Permissions, file);
    QFETCH(QFile::Permissions, folder);
    QFETCH(Connection::OpenResult, result);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.mdb"_s);
    QVERIFY(SchemaFile::createDatabase(path));
    {
        // Writes one row before permissions change, so each open has a known domain to read back.
        Connection program;
        QVERIFY(program.open(path));
        QVERIFY(program.execute(u"INSERT INTO t_site(site_name, site_domain) VALUES('a', 'a.com')"_s));
    }
    QVERIFY(QFile::setPermissions(path, file));
    QVERIFY(QFile::setPermissions(dir.path(), folder));
    // The owner read bit is added only while the digest is taken, so even the unreadable case has
    // real bytes to compare.
    const QByteArray digest = [&] {
        QFile::setPermissions(path, file | QFile::ReadOwner);
        const QByteArray bytes = digestOf(path);
        QFile::setPermissions(path, file);
        return bytes;
    }();

    OpenOutcome outcome;
    {
        // Only the open and its reads run under the switched identity; leaving the block switches
        // back before any check.
        AsOrdinaryUser user;
        if (!user.active())
            QSKIP("cannot take the identity of an ordinary user");
        Connection connection;
        outcome.result = connection.openFile(path);
        outcome.readOnly = connection.isReadOnly();
        if (connection.isOpen()) {
            outcome.domain =
                Recordset(connection, u"SELECT site_domain FROM t_site"_s).text(u"site_domain"_s);
            outcome.wrote =
                connection.execute(u"INSERT INTO t_site(site_name, site_domain) VALUES('b', 'b.com')"_s);
        }
    }
    // Permissions are restored before the first QCOMPARE, because a failed check returns at once
    // and the folder must stay removable.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    QCOMPARE(outcome.result, result);
    // Nothing opened, so there is no domain or write to check.
    if (result == Connection::OpenResult::Unreadable)
        return;
    QCOMPARE(outcome.domain, u"a.com"_s);
    QCOMPARE(outcome.readOnly, result == Connection::OpenResult::OpenedReadOnly);
    QCOMPARE(outcome.wrote, result == Connection::OpenResult::Opened);
    // Only a read-only open must leave the bytes untouched; a full open has written the second
    // row.
    if (result == Connection::OpenResult::OpenedReadOnly)
        QCOMPARE(digestOf(path), digest);
}

void TestConnection::opensPathsWithSpacesAndChinese()
{
    QTemporaryDir dir;
    // The folder name has spaces and non-ASCII characters, so the path must reach SQLite intact.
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
    // The existing file holds unrelated bytes that a create must not overwrite.
    writeFile(path, "user history");
    QString error;
    QVERIFY(!SchemaFile::createDatabase(path, &error));
    QVERIFY(!error.isEmpty());
    // Compared with the digest of the same text, the file is unchanged byte for byte.
    QCOMPARE(digestOf(path), QCryptographicHash::hash("user history", QCryptographicHash::Sha256));
}

void TestConnection::recordsetKnowsCountAndReadsEmptyForNullAndAbsent()
{
    TestDatabase f;
    f.exec(
        u"INSERT INTO t_order(key_id, \"date\", order_gg) VALUES(1, '2026-12-01', '7'), (2, '2026-12-02', NULL)"_s);

    // The recordset starts on its first row, and recordCount already knows both rows.
    Recordset rs(f.connection(), u"SELECT key_id, order_gg, order_bd FROM t_order ORDER BY key_id"_s);
    QVERIFY(rs.isOpen());
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.int64(u"KEY_ID"_s), 1); // names compare without regard to case
    QCOMPARE(rs.text(u"order_gg"_s), u"7"_s);
    // order_bd was never set, so it is null and its text reads as empty.
    QVERIFY(rs.isNull(u"order_bd"_s));
    QCOMPARE(rs.text(u"order_bd"_s), QString());
    // An unknown column reads as empty text or 0 instead of failing.
    QCOMPARE(rs.text(u"no_such_column"_s), QString());
    QCOMPARE(rs.int64(u"no_such_column"_s), 0);
    // Second row: its stored NULL also reads as empty.
    rs.moveNext();
    QCOMPARE(rs.text(u"order_gg"_s), QString());
    rs.moveNext();
    QVERIFY(rs.eof());
    // Past the last row, eof is set and reads return 0.
    QCOMPARE(rs.int64(u"key_id"_s), 0);

    // A query that matches nothing is still open, with a count of 0 and empty reads.
    Recordset none(f.connection(), u"SELECT ID FROM t_site WHERE ID=?"_s, {42});
    QVERIFY(none.isOpen());
    QCOMPARE(none.recordCount(), 0);
    QCOMPARE(none.int64(u"ID"_s), 0);
    QCOMPARE(none.text(u"ID"_s), QString());
}

void TestConnection::recordsetReadsDatesWithOrWithoutTime()
{
    TestDatabase f;
    // Three stored forms: a date alone, a date with a time, and a slashed form with single-digit
    // month, day and hour. Each reads back as its date part.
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

    // A trigger that aborts every insert stands in for a failed write, and its message must reach
    // lastError.
    f.exec(
        u"CREATE TRIGGER no_sites BEFORE INSERT ON t_site BEGIN SELECT RAISE(ABORT, 'disk says no'); END"_s);
    QVERIFY(!f.connection().execute(u"INSERT INTO t_site(site_name, site_domain) VALUES(?, ?)"_s,
                                    {u"a"_s, u"b"_s}));
    QVERIFY(f.connection().lastError().contains(u"disk says no"_s));

    // A statement that does not parse leaves the recordset closed with a count of 0.
    Recordset broken(f.connection(), u"SELECT nonsense FROM"_s);
    QVERIFY(!broken.isOpen());
    QCOMPARE(broken.recordCount(), 0);
}

void TestConnection::transactionRollsBackUnlessCommitted()
{
    TestDatabase f;
    {
        // Leaving this block without commit rolls the insert back.
        Transaction t(f.connection());
        QVERIFY(t.isActive());
        f.exec(u"INSERT INTO t_site(site_name, site_domain) VALUES('a', 'a.com')"_s);
    }
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_site"_s), 0);
    {
        Transaction t(f.connection());
        f.exec(u"INSERT INTO t_site(site_name, site_domain) VALUES('a', 'a.com')"_s);
        // Committing keeps the row after the Transaction is destroyed.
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
        // Two connections on one file in one process: a save through one is seen by the other at
        // once.
        QVERIFY(program.execute(u"INSERT INTO t_site(site_name, site_domain) VALUES('a', 'a.com')"_s));
        Recordset seen(otherCopy, u"SELECT site_domain FROM t_site"_s);
        QCOMPARE(seen.text(u"site_domain"_s), u"a.com"_s);
    }
    // Once closed, everything is in data.mdb itself: copying that one file is a full backup.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"data.mdb"_s});
    // Reopening the lone file still finds the saved row.
    Connection later;
    QVERIFY(later.open(path));
    QCOMPARE(Recordset(later, u"SELECT count(*) AS n FROM t_site"_s).int64(u"n"_s), 1);
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
