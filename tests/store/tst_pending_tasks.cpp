/*
 * Tests the two reads a run makes before it starts. PendingTasks::read lists a site's keywords
 * that still lack a found or not-found answer today on the engines asked for.
 * SiteKeywordsQuery::read lists every site with its keywords. Each test builds a fresh
 * TestDatabase fixed to one day, saves records through RankRecords, then reads. Failure is forced
 * by renaming a table, and a failed read must carry an error and no data.
 */
#include "PendingTasks.h"
#include "RankRecords.h"
#include "SiteKeywordsQuery.h"
#include "TestDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fixture's clock day: records saved on it count as today's, and records one day earlier do
// not.
const QDate Today(2026, 12, 12);
// In the first row of pendingEngines the expected pending list is this list in this order, so
// engineKeys must come back in the order the engines were passed.
const QStringList GoogleAndBaidu{u"google"_s, u"baidu"_s};

// One check as a run records it: day, engine and outcome.
struct Check
{
    QDate day;
    QString engine;
    RankOutcome outcome;
};

// Builds the smallest record save accepts: a Found record gets position 4, since save refuses
// Found without a position; other outcomes carry none.
RankRecord recordOf(RankOutcome outcome)
{
    RankRecord record;
    record.outcome = outcome;
    if (outcome == RankOutcome::Found)
        record.position = 4;
    return record;
}

} // namespace

// Lets QTest carry a list of Check as a data column.
Q_DECLARE_METATYPE(QList<Check>)

// What a run reads before it starts: which of today's tasks still lack an answer, and every site
// with its keywords.
class TestPendingTasks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pendingEngines_data();
    void pendingEngines();
    void keywordsInOrderOfTheSiteOnly();
    void failedReadIsReported();
    void everySiteWithItsKeywords();
};

// Each row holds the checks saved for the one keyword, the engines passed to the read, and the
// engines expected still pending. Found and NotFound answer an engine for the day; Blocked,
// NetworkError and Unparseable leave it pending.
void TestPendingTasks::pendingEngines_data()
{
    QTest::addColumn<QList<Check>>("checks");
    QTest::addColumn<QStringList>("engines");
    QTest::addColumn<QStringList>("pending");

    QTest::newRow("nothing checked today") << QList<Check>{} << GoogleAndBaidu << GoogleAndBaidu;
    QTest::newRow("both answered") << QList<Check>{{Today, u"google"_s, RankOutcome::Found},
                                                   {Today, u"baidu"_s, RankOutcome::NotFound}}
                                   << GoogleAndBaidu << QStringList{};
    QTest::newRow("a block is no answer")
        << QList<Check>{{Today, u"google"_s, RankOutcome::Found}, {Today, u"baidu"_s, RankOutcome::Blocked}}
        << GoogleAndBaidu << QStringList{u"baidu"_s};
    QTest::newRow("network errors and changed pages neither")
        << QList<Check>{{Today, u"google"_s, RankOutcome::NetworkError},
                        {Today, u"baidu"_s, RankOutcome::Unparseable}}
        << GoogleAndBaidu << GoogleAndBaidu;
    // Only a record's day counts: a Found from the day before leaves google pending today.
    QTest::newRow("yesterday's answers do not answer today")
        << QList<Check>{{Today.addDays(-1), u"google"_s, RankOutcome::Found}} << QStringList{u"google"_s}
        << QStringList{u"google"_s};
    // An engine passed to the read with no record at all is pending, while baidu, answered today,
    // is left out.
    QTest::newRow("an engine added later")
        << QList<Check>{{Today, u"baidu"_s, RankOutcome::Found}} << QStringList{u"baidu"_s, u"bing-cn"_s}
        << QStringList{u"bing-cn"_s};
}

void TestPendingTasks::pendingEngines()
{
    QFETCH(QList<Check>, checks);
    QFETCH(QStringList, engines);
    QFETCH(QStringList, pending);

    // The site has exactly one keyword, so a read with anything pending yields exactly one entry.
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"鲜花"_s});
    const qint64 keyword = f.keywordId(site, u"鲜花"_s);
    RankRecords records(f.connection());
    // Every save must succeed, or the read would be tested against fewer records than the row
    // lists.
    for (const Check& check : checks)
        QCOMPARE(records.save(keyword, check.engine, check.day, recordOf(check.outcome)).status,
                 SaveResult::Status::Saved);

    const PendingTasks::Result read = PendingTasks::read(f.connection(), site, engines, Today);
    QVERIFY2(read.ok(), qPrintable(read.error));
    // When nothing is pending the keyword is left out entirely, not listed with an empty engine
    // list.
    if (pending.isEmpty()) {
        QVERIFY(read.keywords.isEmpty());
        return;
    }
    QCOMPARE(read.keywords.size(), 1);
    QCOMPARE(read.keywords.at(0).keyword, (KeywordEntry{keyword, u"鲜花"_s}));
    QCOMPARE(read.keywords.at(0).engineKeys, pending);
}

// Keywords come back ordered by the number given to addKeyword (10 before 90), not in the order
// they were added. The keyword answered on both engines is dropped, and site b's keyword with the
// same text is not mixed in.
void TestPendingTasks::keywordsInOrderOfTheSiteOnly()
{
    TestDatabase f(Today);
    const qint64 mine = f.addSite(u"甲"_s, u"a.com"_s);
    const qint64 late = f.addKeyword(mine, u"后"_s, 90);
    const qint64 early = f.addKeyword(mine, u"前"_s, 10);
    const qint64 done = f.addKeyword(mine, u"完"_s, 50);
    f.addSite(u"乙"_s, u"b.com"_s, {u"前"_s});
    RankRecords records(f.connection());
    for (const QString& engine : GoogleAndBaidu)
        QCOMPARE(records.save(done, engine, Today, recordOf(RankOutcome::NotFound)).status,
                 SaveResult::Status::Saved);

    const PendingTasks::Result read = PendingTasks::read(f.connection(), mine, GoogleAndBaidu, Today);
    QVERIFY(read.ok());
    QCOMPARE(read.keywords.size(), 2);
    QCOMPARE(read.keywords.at(0).keyword.id, early);
    QCOMPARE(read.keywords.at(1).keyword.id, late);
}

void TestPendingTasks::failedReadIsReported()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    // Renaming t_rank makes the read's query fail, and the error text is expected to name that
    // table.
    f.exec(u"ALTER TABLE t_rank RENAME TO t_rank_elsewhere"_s);

    const PendingTasks::Result read = PendingTasks::read(f.connection(), site, GoogleAndBaidu, Today);
    QVERIFY(!read.ok());
    QVERIFY2(read.error.contains(u"t_rank"_s), qPrintable(read.error));
    // Not "nothing pending": a retry must not report the day complete.
    QVERIFY(read.keywords.isEmpty());
}

// Sites come back in the order they were added (a, empty, b). A site without keywords is still
// listed with an empty list, and keywords keep their order within each site.
void TestPendingTasks::everySiteWithItsKeywords()
{
    TestDatabase f(Today);
    const qint64 a = f.addSite(u"甲"_s, u"a.com"_s, {u"鲜花"_s, u"玫瑰"_s});
    const qint64 empty = f.addSite(u"空"_s, u"empty.com"_s);
    const qint64 b = f.addSite(u"乙"_s, u"b.com"_s, {u"鲜花"_s});

    const SiteKeywordsQuery::Result read = SiteKeywordsQuery::read(f.connection());
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.sites.size(), 3);
    QCOMPARE(read.sites.at(0).id, a);
    QCOMPARE(read.sites.at(0).domain, u"a.com"_s);
    QCOMPARE(read.sites.at(0).keywords,
             (KeywordList{{f.keywordId(a, u"鲜花"_s), u"鲜花"_s}, {f.keywordId(a, u"玫瑰"_s), u"玫瑰"_s}}));
    QCOMPARE(read.sites.at(1).id, empty);
    QVERIFY(read.sites.at(1).keywords.isEmpty());
    QCOMPARE(read.sites.at(2).name, u"乙"_s);
    QCOMPARE(read.sites.at(2).keywords, (KeywordList{{f.keywordId(b, u"鲜花"_s), u"鲜花"_s}}));

    // With t_key gone the whole read fails and returns no sites, not sites without keywords.
    f.exec(u"ALTER TABLE t_key RENAME TO t_key_elsewhere"_s);
    const SiteKeywordsQuery::Result failed = SiteKeywordsQuery::read(f.connection());
    QVERIFY(!failed.ok());
    QVERIFY(failed.sites.isEmpty());
}

QTEST_MAIN(TestPendingTasks)
#include "tst_pending_tasks.moc"
