/*
 * Tests SchemaUpgrade, which moves a version-0 file to the current schema. In a version-0 file the
 * history lives in t_order, one row per keyword and day with order_gg and order_bd values. The
 * current schema holds it in t_rank, one row per keyword, day and engine. Tests build an old file
 * through TestDatabase with schemaVersion 0, call upgradeIfNeeded(Today), and read the
 * UpgradeResult status, counts and backup path. They compare files through helpers that dump the
 * version, schema and every row. failAt makes a chosen step fail, to show that a failed upgrade
 * leaves the file and folder as they were. The last tests check through EXPLAIN QUERY PLAN that
 * the grid's queries walk the index ix_rank_day.
 */
#include "Connection.h"
#include "RankingHistoryPages.h"
#include "SchemaFile.h"
#include "SchemaUpgrade.h"
#include "Statement.h"
#include "StoreError.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The date part of the backup names below comes from this day.
const QDate Today(2026, 12, 12);

TestDatabase::Options oldFile()
{
    // Version 0 gives a file in the old layout, without t_rank.
    return {.today = Today, .schemaVersion = 0};
}

// Everything a user could lose: the schema, every row of every table, the version.
QStringList contentOf(Connection& connection)
{
    // The version comes first, then each sqlite_master entry, then each table's rows in rowid
    // order. Two dumps of an unchanged file therefore compare equal line by line.
    QStringList content;
    Statement version(connection, u"PRAGMA user_version"_s);
    if (version.step())
        content.append(u"user_version=%1"_s.arg(version.int64(0)));
    QStringList tables;
    Statement schema(connection, u"SELECT type, name, sql FROM sqlite_master ORDER BY type, name"_s);
    while (schema.step()) {
        content.append(schema.text(0) + u' ' + schema.text(1) + u": "_s + schema.text(2));
        if (schema.text(0) == u"table")
            tables.append(schema.text(1));
    }
    for (const QString& table : tables) {
        Statement rows(connection, u"SELECT * FROM \"%1\" ORDER BY rowid"_s.arg(table));
        while (rows.step()) {
            QStringList fields;
            for (int c = 0; c < rows.columnCount(); ++c)
                fields.append(rows.isNull(c) ? u"NULL"_s : rows.text(c));
            content.append(table + u": "_s + fields.join(u'|'));
        }
    }
    return content;
}

// The schema as SQLite holds it, comments and layout aside.
QStringList schemaOf(Connection& connection)
{
    // Comments are removed and whitespace simplified, so the same schema written with another
    // layout still compares equal.
    static const QRegularExpression comment(u"--[^\n]*"_s);
    QStringList schema;
    Statement query(connection, u"SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"_s);
    while (query.step()) {
        const QString sql = query.text(3).remove(comment).simplified();
        // tbl_name is kept, so an index on the wrong table shows as a difference.
        schema.append(u"%1 %2 on %3: %4"_s.arg(query.text(0), query.text(1), query.text(2), sql));
    }
    return schema;
}

// "day|engine|outcome|position" for every t_rank row, in the order of the rows.
QStringList rankRows(TestDatabase& db)
{
    // A not-found row has no position and ends in an empty field, as in day|baidu|not-found|.
    return db.texts(u"SELECT \"date\" || '|' || engine || '|' || outcome || '|' || ifnull(position, '') "
                    u"FROM t_rank ORDER BY ID"_s);
}

QStringList filesIn(const QString& folder)
{
    // Hidden entries are included and names sorted, so any extra file shows up and the list
    // compares with a sorted expected list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newFileHasTheVersionAndSchemaOfAnUpgradedOne();
    void takesOverTheOrderHistory_data();
    void takesOverTheOrderHistory();
    void keepsTheFirstValueOfADay();
    void backupHoldsWhatTheLogHolds();
    void backupNeverOverwrites();
    void failureLeavesTheFileAsItWas_data();
    void failureLeavesTheFileAsItWas();
    void currentAndNewerFilesAreLeftAlone_data();
    void currentAndNewerFilesAreLeftAlone();
    void gridQueryWalksTheDayIndex_data();
    void gridQueryWalksTheDayIndex();
};

void TestSchemaUpgrade::newFileHasTheVersionAndSchemaOfAnUpgradedOne()
{
    TestDatabase fresh(Today);
    QCOMPARE(fresh.scalar(u"PRAGMA user_version"_s), SchemaFile::CurrentVersion);

    TestDatabase old(oldFile());
    QCOMPARE(old.scalar(u"PRAGMA user_version"_s), 0);
    // The old file has no t_rank before the upgrade.
    QCOMPARE(old.scalar(u"SELECT count(*) FROM sqlite_master WHERE name='t_rank'"_s), 0);
    const UpgradeResult result = SchemaUpgrade(old.connection()).upgradeIfNeeded(Today);
    QVERIFY2(result.status == UpgradeResult::Status::Upgraded, qPrintable(result.error));
    // fileVersion is the version the file had before the upgrade.
    QCOMPARE(result.fileVersion, 0);

    // Every table, index and version a new file has, an upgraded one has too, word for word.
    QCOMPARE(old.scalar(u"PRAGMA user_version"_s), SchemaFile::CurrentVersion);
    QCOMPARE(schemaOf(old.connection()), schemaOf(fresh.connection()));
}

void TestSchemaUpgrade::takesOverTheOrderHistory_data()
{
    // The date and the two engine values are QVariants because old files hold both texts and
    // numbers there. google and baidu go into order_gg and order_bd.
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QVariant>("google");
    QTest::addColumn<QVariant>("baidu");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("skippedText");
    QTest::addColumn<int>("skippedDate");

    const QVariant none;
    // "100+" becomes a baidu not-found row with no position. Each engine value gives its own row,
    // google first.
    QTest::newRow("positions of both engines")
        << QVariant(u"2026-03-07"_s) << QVariant(u"5"_s) << QVariant(u"100+"_s)
        << QStringList{u"2026-03-07|google|found|5"_s, u"2026-03-07|baidu|not-found|"_s} << 0 << 0;
    // The time of day is dropped and the date written with padded, dash-separated parts.
    QTest::newRow("date with a time of day") << QVariant(u"2026-03-07 08:30:00"_s) << QVariant(u"1"_s) << none
                                             << QStringList{u"2026-03-07|google|found|1"_s} << 0 << 0;
    // Slashes and unpadded month and day are read too.
    QTest::newRow("date with slashes") << QVariant(u"2026/3/7"_s) << none << QVariant(u"99"_s)
                                       << QStringList{u"2026-03-07|baidu|found|99"_s} << 0 << 0;
    // Earlier versions stored "0" for a place 0; it stays what it was.
    QTest::newRow("zero, unpadded date") << QVariant(u"2026-3-7"_s) << QVariant(u"0"_s) << none
                                         << QStringList{u"2026-03-07|google|found|0"_s} << 0 << 0;
    QTest::newRow("spaces around a position") << QVariant(u"2026-03-07"_s) << QVariant(u" 7 "_s) << none
                                              << QStringList{u"2026-03-07|google|found|7"_s} << 0 << 0;
    // A value stored as a number is read like its text.
    QTest::newRow("stored as a number") << QVariant(u"2026-03-07"_s) << QVariant(12) << none
                                        << QStringList{u"2026-03-07|google|found|12"_s} << 0 << 0;
    // Accepted positions in these rows run from 0 to 99, plus "100+". "100" and a text with other
    // characters each count as skipped text, 2 in all.
    QTest::newRow("texts no version wrote")
        << QVariant(u"2026-03-07"_s) << QVariant(u"100"_s) << QVariant(u"第3名"_s) << QStringList{} << 2 << 0;
    // -1 and 105 fall outside the accepted positions and are skipped as text.
    QTest::newRow("negative and three digits")
        << QVariant(u"2026-03-07"_s) << QVariant(u"-1"_s) << QVariant(u"105"_s) << QStringList{} << 2 << 0;
    // Empty or blank values make no row and are not counted as skipped.
    QTest::newRow("empty values are not skipped")
        << QVariant(u"2026-03-07"_s) << QVariant(u""_s) << QVariant(u"  "_s) << QStringList{} << 0 << 0;
    // An unreadable date skips both engine values, and each counts once.
    QTest::newRow("unreadable date") << QVariant(u"yesterday"_s) << QVariant(u"5"_s) << QVariant(u"100+"_s)
                                     << QStringList{} << 0 << 2;
}

void TestSchemaUpgrade::takesOverTheOrderHistory()
{
    QFETCH(QVariant, date);
    QFETCH(QVariant, google);
    QFETCH(QVariant, baidu);
    QFETCH(QStringList, rows);
    QFETCH(int, skippedText);
    QFETCH(int, skippedDate);

    TestDatabase db(oldFile());
    const qint64 site = db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s});
    const qint64 key = db.keywordId(site, u"鲜花"_s);
    db.addRecord(key, date, google, baidu);
    // The t_order rows are dumped before the upgrade, to compare with the same dump afterwards.
    const QStringList orders =
        db.texts(u"SELECT key_id || '|' || \"date\" || '|' || ifnull(order_gg, 'NULL') "
                 u"|| '|' || ifnull(order_bd, 'NULL') FROM t_order"_s);

    const UpgradeResult result = SchemaUpgrade(db.connection()).upgradeIfNeeded(Today);
    QVERIFY2(result.status == UpgradeResult::Status::Upgraded, qPrintable(result.error));
    QCOMPARE(rankRows(db), rows);
    // No row for any other key appears in t_rank.
    QCOMPARE(db.scalar(u"SELECT count(*) FROM t_rank WHERE key_id <> ?"_s, {key}), 0);
    // Each expected row is counted as copied.
    QCOMPARE(result.copied, rows.size());
    QCOMPARE(result.skippedText, skippedText);
    QCOMPARE(result.skippedDate, skippedDate);
    QCOMPARE(result.skippedDuplicate, 0);
    // t_order stays as it was, for the tools that read it.
    QCOMPARE(db.texts(u"SELECT key_id || '|' || \"date\" || '|' || ifnull(order_gg, 'NULL') "
                      u"|| '|' || ifnull(order_bd, 'NULL') FROM t_order"_s),
             orders);
}

void TestSchemaUpgrade::keepsTheFirstValueOfADay()
{
    TestDatabase db(oldFile());
    // Files that passed through other tools may hold a day twice, in two spellings.
    db.exec(u"DROP INDEX ux_order_key_day"_s);
    const qint64 site = db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s, u"绿植"_s});
    const qint64 flowers = db.keywordId(site, u"鲜花"_s);
    const qint64 plants = db.keywordId(site, u"绿植"_s);
    db.addRecord(flowers, u"2026-03-07"_s, u"5"_s, QVariant());
    // The same day in another spelling, added later. The first value is kept per day and engine.
    // google's 8 is dropped as a duplicate of 5, but the first record had no baidu value, so this
    // record's "100+" gives baidu not-found.
    db.addRecord(flowers, u"2026-3-7 18:00"_s, u"8"_s, u"100+"_s);
    db.addRecord(plants, u"2026-03-07"_s, u"2"_s, u"3"_s);
    db.addRecord(flowers, u"2026-03-08"_s, u"4"_s, u"6"_s);

    const UpgradeResult result = SchemaUpgrade(db.connection()).upgradeIfNeeded(Today);
    QVERIFY2(result.status == UpgradeResult::Status::Upgraded, qPrintable(result.error));
    QCOMPARE(
        db.texts(u"SELECT key_id || '|' || \"date\" || '|' || engine || '|' || outcome || '|' || "
                 u"ifnull(position, '') FROM t_rank ORDER BY key_id, \"date\", engine"_s),
        (QStringList{
            u"%1|2026-03-07|baidu|not-found|"_s.arg(flowers), u"%1|2026-03-07|google|found|5"_s.arg(flowers),
            u"%1|2026-03-08|baidu|found|6"_s.arg(flowers), u"%1|2026-03-08|google|found|4"_s.arg(flowers),
            u"%1|2026-03-07|baidu|found|3"_s.arg(plants), u"%1|2026-03-07|google|found|2"_s.arg(plants)}));
    // Flowers on two days and plants on one, two engines each: 6 rows.
    QCOMPARE(result.copied, 6);
    QCOMPARE(result.skippedDuplicate, 1);
    // The total of skipped values is just the one duplicate here.
    QCOMPARE(result.skipped(), 1);
}

void TestSchemaUpgrade::backupHoldsWhatTheLogHolds()
{
    TestDatabase db(oldFile());
    // Nothing is folded back into data.mdb while the program runs: the rows are in the log only.
    db.exec(u"PRAGMA wal_autocheckpoint=0"_s);
    const qint64 site = db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s});
    for (int day = 1; day <= 20; ++day)
        db.addRecord(db.keywordId(site, u"鲜花"_s), QDate(2026, 3, day));
    // A non-empty -wal file shows the rows really sit in the log.
    QVERIFY(QFileInfo(db.path() + u"-wal"_s).size() > 0);
    const QStringList before = contentOf(db.connection());

    const UpgradeResult result = SchemaUpgrade(db.connection()).upgradeIfNeeded(Today);
    QVERIFY2(result.status == UpgradeResult::Status::Upgraded, qPrintable(result.error));
    // The backup is named after the file with ".bak-", the old version 0, and Today as year, month
    // and day digits.
    QCOMPARE(result.backupPath, db.path() + u".bak-0-20261212"_s);

    // The backup alone, without any log beside it, is the whole file as it was.
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(u"data.mdb"_s);
    QVERIFY(QFile::copy(result.backupPath, copy));
    Connection restored;
    QVERIFY2(restored.openReadOnly(copy), qPrintable(restored.lastError()));
    QCOMPARE(contentOf(restored), before);
}

void TestSchemaUpgrade::backupNeverOverwrites()
{
    TestDatabase db(oldFile());
    const QString first = db.path() + u".bak-0-20261212"_s;
    {
        QFile taken(first);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("an earlier backup");
    }
    QVERIFY(QDir(db.folder()).mkdir(u"data.mdb.bak-0-20261212-2"_s));
    // A link at -3 pointing at a path that does not exist.
    QVERIFY(QFile::link(db.folder() + u"/nowhere"_s, first + u"-3"_s));

    const UpgradeResult result = SchemaUpgrade(db.connection()).upgradeIfNeeded(Today);
    QVERIFY2(result.status == UpgradeResult::Status::Upgraded, qPrintable(result.error));
    // A plain file, a directory and a dangling link each make a name taken, so the first free
    // suffix is -4.
    QCOMPARE(result.backupPath, first + u"-4"_s);
    QFile taken(first);
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("an earlier backup"));
    QVERIFY(QFileInfo(first + u"-2"_s).isDir());
    // Nothing was written through the link: its target still does not exist.
    QVERIFY(!QFileInfo::exists(db.folder() + u"/nowhere"_s));
}

void TestSchemaUpgrade::failureLeavesTheFileAsItWas_data()
{
    QTest::addColumn<int>("step"); // a SchemaUpgrade::Step, or -1 for a t_rank of another shape
    QTest::addColumn<bool>("backupMade");
    // When the backup itself fails, no backup file is left behind.
    QTest::newRow("backup fails") << int(SchemaUpgrade::Step::Backup) << false;
    QTest::newRow("creating the tables fails") << int(SchemaUpgrade::Step::CreateTables) << true;
    QTest::newRow("copying the history fails midway") << int(SchemaUpgrade::Step::CopyHistory) << true;
    QTest::newRow("commit fails") << int(SchemaUpgrade::Step::Commit) << true;
    // An existing t_rank of another shape makes the upgrade fail after the backup is made.
    QTest::newRow("a t_rank of another shape is there") << -1 << true;
}

void TestSchemaUpgrade::failureLeavesTheFileAsItWas()
{
    QFETCH(int, step);
    QFETCH(bool, backupMade);
    TestDatabase db(oldFile());
    const qint64 site = db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s, u"绿植"_s});
    db.addRecord(db.keywordId(site, u"鲜花"_s), QDate(2026, 3, 7), u"5"_s, u"100+"_s);
    db.addRecord(db.keywordId(site, u"绿植"_s), QDate(2026, 3, 7), u"9"_s, u"1"_s);
    if (step < 0)
        db.exec(u"CREATE TABLE t_rank(note TEXT)"_s);
    // The file and the folder are recorded before the upgrade, to be compared after it fails.
    const QStringList before = contentOf(db.connection());
    const QStringList filesBefore = filesIn(db.folder());

    SchemaUpgrade upgrade(db.connection());
    if (step >= 0)
        upgrade.failAt(SchemaUpgrade::Step(step));
    const UpgradeResult result = upgrade.upgradeIfNeeded(Today);
    QCOMPARE(result.status, UpgradeResult::Status::Failed);
    QVERIFY(!result.error.isEmpty());
    // The version and every row are back as they were before the upgrade.
    QCOMPARE(contentOf(db.connection()), before);

    const QString backup = db.path() + u".bak-0-20261212"_s;
    // backupPath is empty when no backup was made.
    QCOMPARE(result.backupPath, backupMade ? backup : QString());
    QCOMPARE(QFileInfo::exists(backup), backupMade);
    QStringList expectedFiles = filesBefore;
    if (backupMade) {
        expectedFiles.append(QFileInfo(backup).fileName());
        expectedFiles.sort();
    }
    // The backup is the only file the failed upgrade may add; no log or temporary file is left
    // behind.
    QCOMPARE(filesIn(db.folder()), expectedFiles);

    // Nothing is left half open: the same connection can upgrade once the cause is gone.
    if (step < 0)
        db.exec(u"DROP TABLE t_rank"_s);
    const UpgradeResult retry = SchemaUpgrade(db.connection()).upgradeIfNeeded(Today);
    QVERIFY2(retry.status == UpgradeResult::Status::Upgraded, qPrintable(retry.error));
    // Two records with two engine values each give 4 rows.
    QCOMPARE(retry.copied, 4);
}

void TestSchemaUpgrade::currentAndNewerFilesAreLeftAlone_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<UpgradeResult::Status>("status");
    QTest::newRow("current") << SchemaFile::CurrentVersion << UpgradeResult::Status::UpToDate;
    QTest::newRow("newer") << SchemaFile::CurrentVersion + 1 << UpgradeResult::Status::NewerThanProgram;
    // A negative version is treated like a newer one.
    QTest::newRow("negative") << -1 << UpgradeResult::Status::NewerThanProgram;
}

void TestSchemaUpgrade::currentAndNewerFilesAreLeftAlone()
{
    QFETCH(int, version);
    QFETCH(UpgradeResult::Status, status);
    TestDatabase db(Today);
    // A fresh file at the current version, with its version then set to the row's value.
    db.exec(u"PRAGMA user_version = %1"_s.arg(version));
    const QStringList before = contentOf(db.connection());
    const QStringList files = filesIn(db.folder());

    const UpgradeResult result = SchemaUpgrade(db.connection()).upgradeIfNeeded(Today);
    QCOMPARE(result.status, status);
    QCOMPARE(result.fileVersion, version);
    // No backup is made for a file that is not upgraded.
    QVERIFY(result.backupPath.isEmpty());
    QCOMPARE(contentOf(db.connection()), before);
    QCOMPARE(filesIn(db.folder()), files);

    if (status == UpgradeResult::Status::NewerThanProgram) {
        // What the start-up does next: read the file without ever writing to it.
        db.connection().close();
        Connection readOnly;
        QVERIFY2(readOnly.openReadOnly(db.path()), qPrintable(readOnly.lastError()));
        QCOMPARE(contentOf(readOnly), before);
        // The read-only connection refuses writes.
        QVERIFY(!readOnly.execute(u"INSERT INTO t_site(site_name, site_domain) VALUES('a', 'a.com')"_s));
        // The refusal is reported as the ReadOnly kind.
        QCOMPARE(StoreError::fromConnection(readOnly).kind, StoreError::Kind::ReadOnly);
    }
}

void TestSchemaUpgrade::gridQueryWalksTheDayIndex_data()
{
    QTest::addColumn<QString>("sql");
    // The grid's two reads: the days of a page, then the records of those days.
    QTest::newRow("days of a page")
        << u"SELECT DISTINCT \"date\" FROM t_rank INDEXED BY ix_rank_day "
           u"WHERE key_id IN (SELECT ID FROM t_key WHERE site_id = ?) AND \"date\" < ? "
           u"ORDER BY \"date\" DESC LIMIT ?"_s;
    QTest::newRow("records of the days")
        << u"SELECT \"date\", key_id, engine, position, outcome, url, detail FROM t_rank INDEXED BY "
           u"ix_rank_day "
           u"WHERE key_id IN (SELECT ID FROM t_key WHERE site_id = ?) AND \"date\" < ? AND \"date\" >= ? "
           u"ORDER BY \"date\" DESC"_s;
    // The grid's own page query, taken from RankingHistoryPages, so a change to it is checked too.
    QTest::newRow("the grid's page") << RankingHistoryPages::pageSql();
    // Keyword ids given as a list instead of a site subquery must use the same index.
    QTest::newRow("keyword list instead of site")
        << u"SELECT \"date\", key_id, engine, position, outcome FROM t_rank INDEXED BY ix_rank_day "
           u"WHERE key_id IN (?, ?, ?) AND \"date\" < ? ORDER BY \"date\" DESC LIMIT ?"_s;
}

void TestSchemaUpgrade::gridQueryWalksTheDayIndex()
{
    QFETCH(QString, sql);
    TestDatabase db(Today);
    Statement explain(db.connection(), u"EXPLAIN QUERY PLAN "_s + sql);
    QVERIFY2(explain.isValid(), qPrintable(db.connection().lastError()));
    QStringList plan;
    // Column 3 of EXPLAIN QUERY PLAN holds the text of each plan step.
    while (explain.step())
        plan.append(explain.text(3));
    const QString text = plan.join(u"; "_s);
    // Walked backwards from the cursor day, with no sorting of the whole history.
    static const QRegularExpression dayWalk(u"SEARCH t_rank USING (COVERING )?INDEX ix_rank_day \\(date"_s);
    // The plan may or may not use the index as a covering index; either is accepted.
    QVERIFY2(text.contains(dayWalk), qPrintable(text));
    // A TEMP B-TREE would mean SQLite sorts or removes duplicates in a temporary structure instead
    // of following the index's day order.
    QVERIFY2(!text.contains(u"TEMP B-TREE"_s), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schema_upgrade.moc"
