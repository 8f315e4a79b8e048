/*
 * Tests RankRecords::save, which writes one check result to t_rank and, for found and not-found
 * answers on google or baidu, also into the day's t_order row. The tests check how each outcome
 * and position lands in both tables. They check that t_order ends up row for row what
 * RankDatabase::SavePosition writes, that a failure never overwrites a day's answer, and that
 * invalid input or a missing keyword writes nothing. They also check that a failed write rolls
 * both tables back and is sorted into a StoreError kind. Each test uses a fresh TestDatabase fixed
 * to one day.
 */
#include "Connection.h"
#include "RankRecords.h"
#include "Statement.h"
#include "TestDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 12, 12);

// The default URL lets tests that care only about the position leave it out.
RankRecord found(int position, const QString& url = u"https://example.com/"_s)
{
    return {.outcome = RankOutcome::Found, .position = position, .url = url};
}

// Only the outcome and an optional detail are set; position, url, checkedAt and pages stay unset,
// which storesTheWholeRecord expects to be stored as NULL.
RankRecord outcome(RankOutcome outcome, const QString& detail = {})
{
    return {.outcome = outcome, .detail = detail};
}

// "outcome|position|detail" of the keyword's record of the day on the engine; empty: none.
QString rankOf(TestDatabase& db, qint64 key, const QString& engine, QDate day = Today)
{
    // ifnull turns a NULL position or detail into empty text, so a not-found record reads
    // "not-found||". Only the first row is returned, so callers check the row count separately.
    const QStringList rows =
        db.texts(u"SELECT outcome || '|' || ifnull(position, '') || '|' || ifnull(detail, '') FROM t_rank "
                 u"WHERE key_id=? AND \"date\"=? AND engine=?"_s,
                 {key, day, engine});
    return rows.value(0);
}

// The keyword's t_order record of the day as "order_gg|order_bd" with NULL spelled out.
QString orderOf(TestDatabase& db, qint64 key, QDate day = Today)
{
    // Matches on date("date") so a t_order row whose date carries a time of day still counts for
    // the day; several matching rows would be joined with ", ".
    return db
        .texts(u"SELECT ifnull(order_gg, 'NULL') || '|' || ifnull(order_bd, 'NULL') FROM t_order "
               u"WHERE key_id=? AND date(\"date\")=?"_s,
               {key, day})
        .join(u", "_s);
}

} // namespace

class TestRankRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savesToBothTables_data();
    void savesToBothTables();
    void writesTOrderAsEarlierVersionsDid();
    void storesTheWholeRecord();
    void failureNeverReplacesTheDaysAnswer_data();
    void failureNeverReplacesTheDaysAnswer();
    void keywordGoneWritesNothing();
    void refusesIncompleteRecords_data();
    void refusesIncompleteRecords();
    void failedWriteLeavesBothTablesAsTheyWere_data();
    void failedWriteLeavesBothTablesAsTheyWere();
    void failuresAreSorted_data();
    void failuresAreSorted();
};

// Expected t_order text: positions 0 to 99 as digits, 100 and above and not found as "100+", and
// no row for failures or for engines other than google and baidu. Example: baidu found at 130
// keeps 130 in t_rank but writes order_bd "100+" with order_gg NULL.
void TestRankRecords::savesToBothTables_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("position"); // -1: none
    QTest::addColumn<QString>("rank");
    QTest::addColumn<QString>("order"); // empty: no t_order record

    const int found = int(RankOutcome::Found);
    QTest::newRow("google first") << u"google"_s << found << 1 << u"found|1|"_s << u"1|NULL"_s;
    QTest::newRow("baidu 99") << u"baidu"_s << found << 99 << u"found|99|"_s << u"NULL|99"_s;
    // t_order has room for "0" to "99" only; t_rank keeps the real place.
    QTest::newRow("google 100") << u"google"_s << found << 100 << u"found|100|"_s << u"100+|NULL"_s;
    QTest::newRow("baidu 130") << u"baidu"_s << found << 130 << u"found|130|"_s << u"NULL|100+"_s;
    QTest::newRow("google 0") << u"google"_s << found << 0 << u"found|0|"_s << u"0|NULL"_s;
    // Not found stores no position in t_rank but "100+" in the engine's t_order column.
    QTest::newRow("baidu not found") << u"baidu"_s << int(RankOutcome::NotFound) << -1 << u"not-found||"_s
                                     << u"NULL|100+"_s;
    // A position given with another outcome is not stored.
    QTest::newRow("google not found, position given")
        << u"google"_s << int(RankOutcome::NotFound) << 4 << u"not-found||"_s << u"100+|NULL"_s;
    // Failures are never written to t_order: it has no way to say them.
    QTest::newRow("google blocked") << u"google"_s << int(RankOutcome::Blocked) << 3 << u"blocked||"_s
                                    << QString();
    // Every failure outcome, whatever the engine, gives a t_rank row and no t_order row.
    QTest::newRow("baidu unparseable")
        << u"baidu"_s << int(RankOutcome::Unparseable) << -1 << u"unparseable||"_s << QString();
    QTest::newRow("google network error")
        << u"google"_s << int(RankOutcome::NetworkError) << -1 << u"network-error||"_s << QString();
    QTest::newRow("baidu failed") << u"baidu"_s << int(RankOutcome::Failed) << -1 << u"failed||"_s
                                  << QString();
    // Engines the earlier versions did not know have no t_order column.
    QTest::newRow("bing found") << u"bing"_s << found << 3 << u"found|3|"_s << QString();
    QTest::newRow("bing not found") << u"bing"_s << int(RankOutcome::NotFound) << -1 << u"not-found||"_s
                                    << QString();
}

void TestRankRecords::savesToBothTables()
{
    QFETCH(QString, engine);
    QFETCH(int, outcome);
    QFETCH(int, position);
    QFETCH(QString, rank);
    QFETCH(QString, order);

    TestDatabase db(Today);
    const qint64 key = db.keywordId(db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s}), u"鲜花"_s);
    // The outcome travels as an int column and is cast back here.
    RankRecord record{.outcome = RankOutcome(outcome)};
    // A position of -1 leaves the record's position unset, so those rows test the path where none
    // is given.
    if (position >= 0)
        record.position = position;

    // A fresh RankRecords on the fixture's connection; the saved t_rank row must be the only one,
    // and t_order holds one row exactly when one is expected.
    const SaveResult result = RankRecords(db.connection()).save(key, engine, Today, record);
    QVERIFY2(result.status == SaveResult::Status::Saved, qPrintable(result.error.reason));
    QCOMPARE(rankOf(db, key, engine), rank);
    QCOMPARE(db.count(u"t_rank"_s), 1);
    QCOMPARE(orderOf(db, key), order);
    QCOMPARE(db.count(u"t_order"_s), order.isEmpty() ? 0 : 1);
}

// The same seven saves go through RankDatabase::SavePosition on one fixture and through
// RankRecords on another. t_order, including IDs, dates and NULLs, must then match row for row.
void TestRankRecords::writesTOrderAsEarlierVersionsDid()
{
    // The same saves through the earlier versions' code and through RankRecords.
    struct Save
    {
        int keyword;
        QString engine;
        QDate day;
        int position; // -1: not found
    };
    const QList<Save> saves{
        {0, u"google"_s, Today, 7},
        {0, u"baidu"_s, Today, -1},
        {1, u"baidu"_s, Today, 12},
        {0, u"google"_s, Today, 3},
        {1, u"google"_s, Today.addDays(1), 150},
        {0, u"baidu"_s, Today.addDays(1), 0},
        {1, u"baidu"_s, Today.addDays(1), 99},
    };
    // Both fixtures are seeded alike so their keyword and row IDs line up. The seeded row for the
    // second keyword is already today's, so its baidu save must update it.
    auto seed = [](TestDatabase& db) {
        const qint64 site = db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s, u"绿植"_s});
        const QList<qint64> keys{db.keywordId(site, u"鲜花"_s), db.keywordId(site, u"绿植"_s)};
        // A record another tool wrote with a time of day is the day's record all the same.
        db.exec(u"INSERT INTO t_order(key_id, \"date\", order_gg) VALUES(?, '2026-12-12 08:30:00', '40')"_s,
                {keys[1]});
        return keys;
    };

    TestDatabase earlier(Today);
    const QList<qint64> earlierKeys = seed(earlier);
    for (const Save& save : saves) {
        // SavePosition takes no day, so the fixture's clock is moved to each save's day instead.
        earlier.clock().setToday(save.day);
        const qint64 key = earlierKeys[save.keyword];
        // A not-found save is passed to SavePosition as position 100, which t_order prints as
        // "100+", the same as a NotFound record.
        const qint32 position = save.position < 0 ? 100 : save.position;
        QVERIFY(earlier.database().SavePosition(key, save.engine, position).isDone());
    }

    TestDatabase now(Today);
    const QList<qint64> keys = seed(now);
    RankRecords records(now.connection());
    for (const Save& save : saves) {
        // On the RankRecords side a negative position becomes a NotFound record, and any other
        // becomes found() at that place.
        const RankRecord record = save.position < 0 ? outcome(RankOutcome::NotFound) : found(save.position);
        QCOMPARE(records.save(keys[save.keyword], save.engine, save.day, record).status,
                 SaveResult::Status::Saved);
    }

    // Comparing IDs as well means both paths must update an existing day's row rather than insert
    // another, and must insert new rows in the same order.
    const QString orders = u"SELECT ID, key_id, \"date\", ifnull(order_gg, 'NULL'), ifnull(order_bd, 'NULL') "
                           u"FROM t_order ORDER BY ID"_s;
    auto rows = [&orders](TestDatabase& db) {
        QStringList result;
        Statement query(db.connection(), orders);
        while (query.step())
            result.append(
                QStringList{query.text(0), query.text(1), query.text(2), query.text(3), query.text(4)}.join(
                    u'|'));
        return result;
    };
    QCOMPARE(rows(now), rows(earlier));
    // Four rows: keyword 0 today (its second google save updates it), keyword 1 today (the seeded
    // row), and one row for each keyword the following day.
    QCOMPARE(rows(now).size(), 4);
}

// Every field is written to t_rank: the URL with quotes and an ampersand as given, the detail
// unchanged, the day as an ISO date, and checkedAt as UTC ISO text ending in Z.
void TestRankRecords::storesTheWholeRecord()
{
    TestDatabase db(Today);
    const qint64 key = db.keywordId(db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s}), u"鲜花"_s);
    RankRecords records(db.connection());
    const RankRecord record{.outcome = RankOutcome::Found,
                            .position = 14,
                            .url = u"https://example.com/花/?a=1&b='2'"_s,
                            .detail = u"第2页"_s,
                            .checkedAt = QDateTime(Today, QTime(9, 41, 7), Qt::UTC),
                            .pages = 2};
    QCOMPARE(records.save(key, u"baidu"_s, Today, record).status, SaveResult::Status::Saved);
    QCOMPARE(
        db.texts(u"SELECT key_id || '|' || \"date\" || '|' || engine || '|' || position || '|' || outcome "
                 u"|| '|' || url || '|' || detail || '|' || checked_at || '|' || pages FROM t_rank"_s),
        QStringList{u"%1|2026-12-12|baidu|14|found|https://example.com/花/?a=1&b='2'|第2页|"
                    u"2026-12-12T09:41:07Z|2"_s.arg(key)});

    // What a record does not know stays unknown.
    QCOMPARE(records.save(key, u"google"_s, Today, outcome(RankOutcome::NetworkError)).status,
             SaveResult::Status::Saved);
    // A second save on another engine the same day is a separate t_rank row, and its unset fields
    // are NULL rather than empty text or zero.
    QCOMPARE(
        db.scalar(u"SELECT count(*) FROM t_rank WHERE engine='google' AND url IS NULL AND detail IS NULL "
                  u"AND checked_at IS NULL AND pages IS NULL AND position IS NULL"_s),
        1);
}

// Rule the rows trace: a failure (Blocked, NetworkError) never replaces a found or not-found
// answer already stored that day; anything replaces a failure; a later answer replaces an earlier
// one. The detail shows which save's record stayed.
void TestRankRecords::failureNeverReplacesTheDaysAnswer_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("stored");

    const int found = int(RankOutcome::Found);
    const int notFound = int(RankOutcome::NotFound);
    const int blocked = int(RankOutcome::Blocked);
    const int network = int(RankOutcome::NetworkError);
    QTest::newRow("found, then blocked") << found << blocked << u"found|5|first"_s;
    QTest::newRow("not found, then network error") << notFound << network << u"not-found||first"_s;
    QTest::newRow("blocked, then found") << blocked << found << u"found|5|second"_s;
    QTest::newRow("blocked, then network error") << blocked << network << u"network-error||second"_s;
    QTest::newRow("found, then not found") << found << notFound << u"not-found||second"_s;
    QTest::newRow("not found, then found") << notFound << found << u"found|5|second"_s;
}

void TestRankRecords::failureNeverReplacesTheDaysAnswer()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, stored);

    TestDatabase db(Today);
    const qint64 key = db.keywordId(db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s}), u"鲜花"_s);
    RankRecords records(db.connection());
    // Found gets position 5 so both saves are valid; the detail marks which save wrote the row.
    auto record = [](int kind, const QString& detail) {
        RankRecord r{.outcome = RankOutcome(kind), .detail = detail};
        if (r.outcome == RankOutcome::Found)
            r.position = 5;
        return r;
    };
    QCOMPARE(records.save(key, u"google"_s, Today, record(first, u"first"_s)).status,
             SaveResult::Status::Saved);
    QCOMPARE(records.save(key, u"google"_s, Today, record(second, u"second"_s)).status,
             SaveResult::Status::Saved);
    QCOMPARE(rankOf(db, key, u"google"_s), stored);
    // A replacement overwrites the day's row instead of adding one.
    QCOMPARE(db.count(u"t_rank"_s), 1);
}

// Each outcome, failures included, is refused with KeywordGone once the keyword's row is gone, and
// neither table gets a row.
void TestRankRecords::keywordGoneWritesNothing()
{
    TestDatabase db(Today);
    const qint64 site = db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s});
    const qint64 key = db.keywordId(site, u"鲜花"_s);
    // Another copy of the program deleted the keyword while this one was checking it.
    db.exec(u"DELETE FROM t_key WHERE ID=?"_s, {key});

    RankRecords records(db.connection());
    for (const RankRecord& record :
         {found(3), outcome(RankOutcome::NotFound), outcome(RankOutcome::Blocked)}) {
        const SaveResult result = records.save(key, u"google"_s, Today, record);
        QCOMPARE(result.status, SaveResult::Status::KeywordGone);
    }
    QCOMPARE(db.count(u"t_rank"_s), 0);
    QCOMPARE(db.count(u"t_order"_s), 0);
    // The connection is not left inside a transaction.
    QVERIFY(db.connection().execute(u"BEGIN IMMEDIATE"_s));
    QVERIFY(db.connection().execute(u"ROLLBACK"_s));
}

// Each row breaks one requirement: Found without a position, an invalid QDate, or an empty engine
// name.
void TestRankRecords::refusesIncompleteRecords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("withPosition");
    QTest::newRow("found without a position") << u"google"_s << Today << false;
    QTest::newRow("no day") << u"google"_s << QDate() << true;
    QTest::newRow("no engine") << QString() << Today << true;
}

void TestRankRecords::refusesIncompleteRecords()
{
    QFETCH(QString, engine);
    QFETCH(QDate, day);
    QFETCH(bool, withPosition);

    TestDatabase db(Today);
    const qint64 key = db.keywordId(db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s}), u"鲜花"_s);
    RankRecord record{.outcome = RankOutcome::Found};
    if (withPosition)
        record.position = 2;
    const SaveResult result = RankRecords(db.connection()).save(key, engine, day, record);
    // Such records are refused with kind Other and a reason, and nothing is written to either
    // table.
    QCOMPARE(result.status, SaveResult::Status::Failed);
    QCOMPARE(result.error.kind, StoreError::Kind::Other);
    QVERIFY(!result.error.reason.isEmpty());
    QCOMPARE(db.count(u"t_rank"_s), 0);
    QCOMPARE(db.count(u"t_order"_s), 0);
}

// Which t_order statement fails depends on whether the day's row exists: save inserts a new row or
// updates the existing one.
void TestRankRecords::failedWriteLeavesBothTablesAsTheyWere_data()
{
    QTest::addColumn<bool>("dayRecordExists");
    QTest::newRow("t_order insert fails") << false;
    QTest::newRow("t_order update fails") << true;
}

void TestRankRecords::failedWriteLeavesBothTablesAsTheyWere()
{
    QFETCH(bool, dayRecordExists);
    TestDatabase db(Today);
    const qint64 key = db.keywordId(db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s}), u"鲜花"_s);
    // A t_order row for today with order_gg "9" and order_bd NULL, so the google save must take
    // the update path.
    if (dayRecordExists)
        db.addRecord(key, Today, u"9"_s, QVariant());
    // Only the chosen statement kind on t_order fails; the reason checked below is expected to
    // carry SQLite's disk I/O error text.
    db.failWrites(dayRecordExists ? u"UPDATE"_s : u"INSERT"_s, u"t_order"_s);

    const SaveResult result = RankRecords(db.connection()).save(key, u"google"_s, Today, found(4));
    QCOMPARE(result.status, SaveResult::Status::Failed);
    QVERIFY2(result.error.reason.contains(u"disk I/O error"_s), qPrintable(result.error.reason));
    // The t_rank record written first went with the rest.
    QCOMPARE(db.count(u"t_rank"_s), 0);
    // An existing row keeps its old value; without one, no row is left.
    QCOMPARE(orderOf(db, key), dayRecordExists ? u"9|NULL"_s : QString());
}

void TestRankRecords::failuresAreSorted_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<StoreError::Kind>("kind");
    QTest::newRow("another copy holds the file") << u"locked"_s << StoreError::Kind::Locked;
    QTest::newRow("read-only connection") << u"read-only"_s << StoreError::Kind::ReadOnly;
    QTest::newRow("disk full") << u"full"_s << StoreError::Kind::DiskFull;
}

// Three ways to make the same save fail, each expected to map to its StoreError kind with a
// nonzero code and a reason, and to leave both tables empty.
void TestRankRecords::failuresAreSorted()
{
    QFETCH(QString, cause);
    QFETCH(StoreError::Kind, kind);

    TestDatabase db(Today);
    const qint64 key = db.keywordId(db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s}), u"鲜花"_s);
    Connection other;
    QVERIFY(other.open(db.path()));
    Connection readOnly;
    Connection* writer = &db.connection();
    RankRecord record = found(1);

    if (cause == u"locked") {
        // A second connection holding a write transaction makes this save's write busy; with a
        // zero time-out it fails at once as Locked.
        QVERIFY(other.execute(u"BEGIN IMMEDIATE"_s));
    } else if (cause == u"read-only") {
        // A read-only connection to the same file becomes the writer, so the save fails as
        // ReadOnly.
        QVERIFY(readOnly.openReadOnly(db.path()));
        writer = &readOnly;
    } else {
        // The file may not grow by a single page, and the record needs several.
        const qint64 pages = db.scalar(u"PRAGMA page_count"_s);
        QCOMPARE(db.scalar(u"PRAGMA max_page_count = %1"_s.arg(pages)), pages);
        // A 64K-character URL needs more pages than the cap allows, so the insert fails as
        // DiskFull.
        record.url = u"https://example.com/"_s + QString(64 * 1024, u'x');
    }

    RankRecords records(*writer);
    // No waiting: the test must not depend on how long anything takes.
    records.setBusyTimeout(0);
    const SaveResult result = records.save(key, u"google"_s, Today, record);
    QCOMPARE(result.status, SaveResult::Status::Failed);
    QCOMPARE(result.error.kind, kind);
    QVERIFY(result.error.code != 0);
    QVERIFY(!result.error.reason.isEmpty());
    // The time-out was for that save only.
    QCOMPARE(writer->busyTimeout(), 5000);

    // Closing the other connection ends its open transaction and releases the lock before the
    // counts and the retry below.
    other.close();
    QCOMPARE(db.count(u"t_rank"_s), 0);
    QCOMPARE(db.count(u"t_order"_s), 0);
    if (cause == u"locked") {
        // Once the other copy lets go, the same save goes through.
        QCOMPARE(records.save(key, u"google"_s, Today, record).status, SaveResult::Status::Saved);
        QCOMPARE(orderOf(db, key), u"1|NULL"_s);
    }
}

QTEST_GUILESS_MAIN(TestRankRecords)
#include "tst_rank_records.moc"
