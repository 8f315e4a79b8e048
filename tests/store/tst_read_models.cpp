/*
 * Tests the read side of the store against a fresh TestDatabase per test, each seeded with sites,
 * keywords and rank records around the fixed day Today. RankingHistoryPages builds the grid's
 * history through repeated readMore calls under Limits. Each PageRead reports where the call's new
 * rows start, which earlier rows got their change answers, and any error; history() is read
 * between calls. RankDetailsQuery reads one record by keyword, day and engine. SiteListQuery and
 * SiteRecordCount read the site list and one site's counts. The failure tests rename a table so
 * the query fails, then check that the error is reported and no partial result is left.
 */
#include "RankDetailsQuery.h"
#include "RankMarks.h"
#include "RankingHistoryPages.h"
#include "SiteListQuery.h"
#include "SiteRecordCount.h"
#include "TestDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every TestDatabase gets this day, so relative days such as Today.addDays(-row) give the same
// rows on every run.
const QDate Today(2026, 12, 12);
// Engine columns in this order, so engine index 0 is google and 1 is baidu in cell(row, keyword,
// engine).
const QStringList GoogleAndBaidu{u"google"_s, u"baidu"_s};

// Every page at once, without limits of time (a slow test machine must not cut pages short).
RankingHistoryPages::Limits unlimited()
{
    // 1 << 30 is far beyond the few dozen records any of these tests writes.
    return {.records = 1 << 30, .milliseconds = 1 << 30, .lookupMilliseconds = 1 << 30};
}

// One day per page: each page ends at the first day boundary.
RankingHistoryPages::Limits dayByDay()
{
    // Tests that call readMore with this count on exactly one new row per call.
    return {.records = 1, .milliseconds = 1 << 30, .lookupMilliseconds = 1 << 30};
}

// What a row of the history reads like in the grid: the position texts, keyword by keyword and
// engine by engine.
QStringList texts(const RankingHistory& history, qsizetype row)
{
    // Cells run keyword by keyword, and engine by engine within each keyword. With two keywords
    // and GoogleAndBaidu the order is k1/google, k1/baidu, k2/google, k2/baidu, which is how the
    // expected lists below read.
    QStringList cells;
    for (qsizetype k = 0; k < history.keywordCount(); ++k) {
        for (qsizetype e = 0; e < history.engineCount(); ++e)
            cells.append(RankMarks::positionText(history.cell(row, k, e)));
    }
    return cells;
}

// The day of each row, top to bottom, so the layout order can be checked in one QCOMPARE.
QList<QDate> days(const RankingHistory& history)
{
    QList<QDate> list;
    for (qsizetype row = 0; row < history.dayCount(); ++row)
        list.append(history.day(row));
    return list;
}

} // namespace

// What the windows read, read without any window: the ranking history a page at a time, one
// record's details, and the site list.
class TestReadModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void historyLaysOutDaysNewestFirst();
    void pagesEndAtDayBoundaries();
    void onlyTheSitesKeywordsAndEnginesAreRead();
    void failedChecksKeepTheirDay();
    void previousAnswersBeyondAPageArriveLater();
    void failedHistoryReadIsReported();
    void detailsOfOneRecord();
    void siteListKeepsWholeIds();
    void failedSiteListReadIsReported();
    void siteRecordCountTakesOnlyThatSite();
    void failedSiteRecordCountIsReported();
};

void TestReadModels::historyLaysOutDaysNewestFirst()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k1"_s, u"k2"_s});
    const qint64 k1 = f.keywordId(site, u"k1"_s);
    const qint64 k2 = f.keywordId(site, u"k2"_s);
    f.addRank(k2, QDate(2026, 12, 10), u"google"_s, u"found"_s, 5);
    f.addRank(k1, QDate(2026, 12, 11), u"google"_s, u"found"_s, 1);
    f.addRank(k1, QDate(2026, 12, 11), u"baidu"_s, u"not-found"_s);
    f.addRank(k1, QDate(2026, 12, 10), u"google"_s, u"found"_s, 2);
    f.addRank(k1, QDate(2026, 12, 10), u"baidu"_s, u"found"_s, 100);

    // The keyword and engine lists fix the column order; the site id limits which records are
    // read.
    RankingHistoryPages pages(f.connection(), site, {{k1, u"k1"_s}, {k2, u"k2"_s}}, GoogleAndBaidu);
    const RankingHistoryPages::PageRead read = pages.readMore(unlimited());
    QVERIFY(!read.error);
    // One unlimited read takes the whole history, so the pages are at their end after the first
    // call.
    QVERIFY(pages.atEnd());
    const RankingHistory& h = pages.history();
    QCOMPARE(days(h), (QList<QDate>{QDate(2026, 12, 11), QDate(2026, 12, 10)}));
    // The not-found baidu check also reads "100+". k2 had no check on the newer day, so both of
    // its cells are empty strings.
    QCOMPARE(texts(h, 0), (QStringList{u"1"_s, u"100+"_s, QString(), QString()}));
    // 100 and beyond read "100+", as the grid has always shown them.
    QCOMPARE(texts(h, 1), (QStringList{u"2"_s, u"100+"_s, u"5"_s, QString()}));
    // The cell keeps the stored 100 even though its text is capped.
    QCOMPARE(h.cell(1, 0, 1).position, 100);
    // k2/google on the newer day has no record at all, so the cell is empty rather than a failed
    // or not-found one.
    QVERIFY(h.cell(0, 1, 0).isEmpty());
}

void TestReadModels::pagesEndAtDayBoundaries()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k1"_s, u"k2"_s, u"k3"_s});
    KeywordList keywords;
    for (const QString& text : {u"k1"_s, u"k2"_s, u"k3"_s})
        keywords.append({f.keywordId(site, text), text});
    // Ten days of six records each.
    for (const KeywordEntry& keyword : keywords) {
        // Writes ten days for each keyword, counting back from Today, with both engines. Day i
        // back has position i + 1, so all six records of one day (three keywords times two
        // engines) read the same number.
        f.exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9) "
               u"INSERT INTO t_rank(key_id, \"date\", engine, outcome, position) "
               u"SELECT ?, date('2026-12-12', '-' || i || ' days'), e.engine, 'found', i + 1 "
               u"FROM n, (SELECT 'google' AS engine UNION ALL SELECT 'baidu') e"_s,
               {keyword.id});
    }

    RankingHistoryPages pages(f.connection(), site, keywords, GoogleAndBaidu);
    // Thirteen records hold two days of six; a third would make 18.
    const RankingHistoryPages::Limits limits{.records = 13, .milliseconds = 1 << 30};
    QList<qsizetype> pageSizes;
    while (!pages.atEnd()) {
        const RankingHistoryPages::PageRead read = pages.readMore(limits);
        QVERIFY(!read.error);
        // firstNewRow is where this call's days begin. Each page adds two days, so the calls start
        // at rows 0, 2, 4, 6 and 8.
        QCOMPARE(read.firstNewRow, pageSizes.isEmpty() ? 0 : pageSizes.size() * 2);
        pageSizes.append(pages.history().dayCount() - read.firstNewRow);
        // Stops a loop that never reaches atEnd from running forever.
        QVERIFY(pageSizes.size() < 20);
    }
    // Ten days in pages of two give five pages.
    QCOMPARE(pageSizes, (QList<qsizetype>{2, 2, 2, 2, 2}));
    const RankingHistory& h = pages.history();
    QCOMPARE(h.dayCount(), 10);
    for (qsizetype row = 0; row < 10; ++row) {
        // Row r is r days before Today, and every one of its six cells reads r + 1.
        QCOMPARE(h.day(row), Today.addDays(-row));
        const QString position = QString::number(row + 1);
        QCOMPARE(texts(h, row), QStringList(6, position));
    }
    // Reading past the end adds nothing.
    QCOMPARE(pages.readMore(limits).firstNewRow, 10);
    // h refers to pages.history(), so this checks that the same object did not grow after the
    // extra call.
    QCOMPARE(h.dayCount(), 10);
}

void TestReadModels::onlyTheSitesKeywordsAndEnginesAreRead()
{
    TestDatabase f(Today);
    // The second keyword is not passed to the pages below, so its records must not fill any cell.
    const qint64 mine = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s, u"不在表格里"_s});
    const qint64 other = f.addSite(u"乙"_s, u"b.com"_s, {u"k"_s});
    const qint64 k = f.keywordId(mine, u"k"_s);
    f.addRank(k, QDate(2026, 12, 10), u"baidu"_s, u"found"_s, 4);
    // bing-cn is not among the grid's engines.
    f.addRank(k, QDate(2026, 12, 10), u"bing-cn"_s, u"found"_s, 2);
    f.addRank(k, QDate(2026, 12, 10), u"google"_s, u"found"_s, 9);
    // A day on which only an engine the grid does not show, or another site, was checked still
    // makes no cell of this site's engines say anything.
    f.addRank(f.keywordId(mine, u"不在表格里"_s), QDate(2026, 12, 11), u"google"_s, u"found"_s, 1);
    f.addRank(f.keywordId(other, u"k"_s), QDate(2026, 12, 12), u"google"_s, u"found"_s, 1);

    // Engines in the caller's order, whatever their keys.
    RankingHistoryPages pages(f.connection(), mine, {{k, u"k"_s}}, {u"baidu"_s, u"yandex"_s, u"google"_s});
    QVERIFY(!pages.readMore(unlimited()).error);
    const RankingHistory& h = pages.history();
    // The engine count follows the caller's list, yandex included even though it has no records,
    // not the engines found in the data.
    QCOMPARE(h.engineCount(), 3);
    // The other site's day is not there; the day of the keyword left out is, and empty.
    QCOMPARE(days(h), (QList<QDate>{QDate(2026, 12, 11), QDate(2026, 12, 10)}));
    QCOMPARE(texts(h, 0), (QStringList{QString(), QString(), QString()}));
    // baidu 4, an empty yandex, and google 9; bing-cn's 2 appears nowhere.
    QCOMPARE(texts(h, 1), (QStringList{u"4"_s, QString(), u"9"_s}));

    // A site without keywords, or a grid without engines, reads nothing at all.
    RankingHistoryPages none(f.connection(), mine, {}, GoogleAndBaidu);
    // With no keywords the pages are at their end before any readMore.
    QVERIFY(none.atEnd());
    QCOMPARE(none.history().dayCount(), 0);
}

void TestReadModels::failedChecksKeepTheirDay()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    const qint64 k = f.keywordId(site, u"k"_s);
    f.addRank(k, QDate(2026, 12, 11), u"baidu"_s, u"blocked"_s, {}, {}, u"captcha"_s);
    f.addRank(k, QDate(2026, 12, 11), u"google"_s, u"network-error"_s);

    RankingHistoryPages pages(f.connection(), site, {{k, u"k"_s}}, GoogleAndBaidu);
    QVERIFY(!pages.readMore(unlimited()).error);
    const RankingHistory& h = pages.history();
    // The failed checks still give the day a row, though neither cell holds a position.
    QCOMPARE(h.dayCount(), 1);
    // Neither failed cell shows a position text.
    QCOMPARE(texts(h, 0), (QStringList{QString(), QString()}));
    // Engine 0 is google, whose check was stored as network-error.
    QCOMPARE(h.cell(0, 0, 0).outcome(), RankOutcome::NetworkError);
    QCOMPARE(h.cell(0, 0, 1).outcome(), RankOutcome::Blocked);
    // A blocked cell falls in the Failed band.
    QCOMPARE(RankMarks::band(h.cell(0, 0, 1)), RankMarks::Band::Failed);
}

void TestReadModels::previousAnswersBeyondAPageArriveLater()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"daily"_s, u"gap"_s});
    const qint64 daily = f.keywordId(site, u"daily"_s);
    const qint64 gap = f.keywordId(site, u"gap"_s);
    // daily is found on Today and the three days before it, at position 10 + d. So Today's 10
    // against yesterday's 11 is Up by 1.
    for (int d = 0; d < 4; ++d)
        f.addRank(daily, Today.addDays(-d), u"google"_s, u"found"_s, 10 + d);
    // Found today and four days ago; in between the checks failed.
    f.addRank(gap, Today, u"google"_s, u"found"_s, 2);
    f.addRank(gap, Today.addDays(-1), u"google"_s, u"blocked"_s);
    f.addRank(gap, Today.addDays(-4), u"google"_s, u"found"_s, 6);

    RankingHistoryPages pages(f.connection(), site, {{daily, u"daily"_s}, {gap, u"gap"_s}}, {u"google"_s});
    // Without time for look-ups, today's cells wait for older pages.
    RankingHistoryPages::Limits noLookups = dayByDay();
    // With lookupMilliseconds at 0, only days already read can answer a cell's change.
    noLookups.lookupMilliseconds = 0;
    RankingHistoryPages::PageRead read = pages.readMore(noLookups);
    QCOMPARE(pages.history().dayCount(), 1);
    // The one row read so far has no older day yet, so its change is Unknown, not New.
    QCOMPARE(RankMarks::change(pages.history().cell(0, 0, 0)).kind, RankMarks::Change::Kind::Unknown);
    QVERIFY(!read.resolvedRows);

    // The next day answers the daily keyword: row 0 is to be drawn again.
    read = pages.readMore(noLookups);
    QCOMPARE(read.firstNewRow, 1);
    // resolvedRows is the first and last earlier row whose changes were settled by this call; here
    // only row 0.
    QCOMPARE(read.resolvedRows, (std::pair<qsizetype, qsizetype>{0, 0}));
    QCOMPARE(RankMarks::change(pages.history().cell(0, 0, 0)),
             (RankMarks::Change{RankMarks::Change::Kind::Up, 1}));
    // gap's only answer on day -1 is a blocked check, which does not settle its change, so the
    // cell stays Unknown.
    QCOMPARE(RankMarks::change(pages.history().cell(0, 1, 0)).kind, RankMarks::Change::Kind::Unknown);

    // With time for look-ups, the cell behind the failed day gets its answer from day -4 at once.
    read = pages.readMore(dayByDay());
    // Row 0 is settled by the look-up for gap. Row 1, daily's 11 on day -1, is settled by the new
    // day -2 record, so the range is 0 to 1.
    QCOMPARE(read.resolvedRows, (std::pair<qsizetype, qsizetype>{0, 1}));
    QCOMPARE(RankMarks::change(pages.history().cell(0, 1, 0)),
             (RankMarks::Change{RankMarks::Change::Kind::Up, 4}));

    while (!pages.atEnd())
        QVERIFY(!pages.readMore(dayByDay()).error);
    const RankingHistory& h = pages.history();
    // Days Today through -4; day -4 has only gap's record.
    QCOMPARE(h.dayCount(), 5);
    // The oldest answers have nothing before them.
    QCOMPARE(RankMarks::change(h.cell(3, 0, 0)).kind, RankMarks::Change::Kind::New);
    // Row 4 is day -4, gap's oldest record.
    QCOMPARE(RankMarks::change(h.cell(4, 1, 0)).kind, RankMarks::Change::Kind::New);
}

void TestReadModels::failedHistoryReadIsReported()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    const qint64 k = f.keywordId(site, u"k"_s);
    f.addRank(k, QDate(2026, 12, 9), u"google"_s, u"found"_s, 3);
    // With the table renamed, every history query fails.
    f.exec(u"ALTER TABLE t_rank RENAME TO t_rank_elsewhere"_s);

    RankingHistoryPages pages(f.connection(), site, {{k, u"k"_s}}, GoogleAndBaidu);
    const RankingHistoryPages::PageRead read = pages.readMore(unlimited());
    QVERIFY(read.error);
    // The reason names the missing table, so it can be shown as it stands.
    QVERIFY2(read.error->reason.contains(u"t_rank"_s), qPrintable(read.error->reason));
    // A failed read ends the pages, so a caller's while (!atEnd()) loop stops.
    QVERIFY(pages.atEnd());
    // No partial rows are kept from the failed read.
    QCOMPARE(pages.history().dayCount(), 0);
}

void TestReadModels::detailsOfOneRecord()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    const qint64 k = f.keywordId(site, u"k"_s);
    // The url holds non-ASCII text and a query string, and must come back unchanged. The check
    // time is given as date and time text.
    f.addRank(k, QDate(2026, 12, 11), u"google"_s, u"found"_s, 3, u"https://a.com/页面?x=1"_s, {},
              u"2026-12-11T08:15:30"_s);
    f.addRank(k, QDate(2026, 12, 11), u"baidu"_s, u"blocked"_s, {}, {}, u"captcha"_s);

    RankDetailsQuery::Result found =
        RankDetailsQuery::read(f.connection(), k, QDate(2026, 12, 11), u"google"_s);
    QVERIFY(!found.error);
    QVERIFY(found.details);
    QCOMPARE(found.details->outcome, RankOutcome::Found);
    QCOMPARE(found.details->url, u"https://a.com/页面?x=1"_s);
    // The stored text reads back as a QDateTime with that date and time.
    QCOMPARE(found.details->checkedAt, QDateTime(QDate(2026, 12, 11), QTime(8, 15, 30)));

    const RankDetailsQuery::Result blocked =
        RankDetailsQuery::read(f.connection(), k, QDate(2026, 12, 11), u"baidu"_s);
    QCOMPARE(blocked.details->outcome, RankOutcome::Blocked);
    QCOMPARE(blocked.details->detail, u"captcha"_s);
    // This record was added without a check time, and checkedAt is invalid.
    QVERIFY(!blocked.details->checkedAt.isValid());

    // A day without a record gives no details.
    QVERIFY(!RankDetailsQuery::read(f.connection(), k, QDate(2026, 12, 10), u"google"_s).details);
}

void TestReadModels::siteListKeepsWholeIds()
{
    TestDatabase f(Today);
    // 2^32 + 1 does not fit in 32 bits, so the id reads back equal only if it is kept whole.
    const qint64 big = (qint64(1) << 32) + 1;
    // Written directly because addSite chooses its own id. focus is set to 1 here.
    f.exec(u"INSERT INTO t_site(ID, site_name, site_domain, focus) VALUES(?, '大', 'big.com', 1)"_s, {big});
    f.addKeyword(big, u"k1"_s);
    f.addKeyword(big, u"k2"_s);
    const qint64 small = f.addSite(u"小"_s, u"small.com"_s);

    const SiteListQuery::Result read = SiteListQuery::read(f.connection());
    QVERIFY(read.ok());
    QCOMPARE(read.sites.size(), 2);
    QCOMPARE(read.sites.at(0).id, big);
    QCOMPARE(read.sites.at(0).keywordCount, 2);
    // The site written with focus 1 reads as current; the one from addSite does not.
    QVERIFY(read.sites.at(0).current);
    QCOMPARE(read.sites.at(1).id, small);
    QVERIFY(!read.sites.at(1).current);
}

void TestReadModels::failedSiteListReadIsReported()
{
    TestDatabase f(Today);
    f.addSite(u"甲"_s, u"a.com"_s);
    // The site list reads keyword counts, so renaming t_key makes the whole read fail.
    f.exec(u"ALTER TABLE t_key RENAME TO t_key_elsewhere"_s);

    const SiteListQuery::Result read = SiteListQuery::read(f.connection());
    QVERIFY(!read.ok());
    // A failed read keeps no partial list.
    QVERIFY(read.sites.isEmpty());
}

void TestReadModels::siteRecordCountTakesOnlyThatSite()
{
    TestDatabase f(Today);
    // The never-ranked keyword counts among the keywords but adds no records.
    const qint64 mine = f.addSite(u"甲"_s, u"a.com"_s, {u"k1"_s, u"k2"_s, u"never ranked"_s});
    const qint64 other = f.addSite(u"乙"_s, u"b.com"_s, {u"k1"_s});
    const qint64 empty = f.addSite(u"丙"_s, u"c.com"_s);
    for (const QDate day : {QDate(2026, 12, 10), QDate(2026, 12, 11)}) {
        f.addRecord(f.keywordId(mine, u"k1"_s), day);
        f.addRecord(f.keywordId(mine, u"k2"_s), day);
        f.addRecord(f.keywordId(other, u"k1"_s), day);
    }
    // A record whose keyword is gone belongs to no site.
    f.addRecord(9999, QDate(2026, 12, 11));

    const SiteRecordCount::Result counted = SiteRecordCount::read(f.connection(), mine);
    QVERIFY2(counted.ok(), qPrintable(counted.error));
    QCOMPARE(counted.keywords, 3);
    // Two ranked keywords on two days give 4. The other site's two records and the orphan record
    // are not counted.
    QCOMPARE(counted.records, 4);

    const SiteRecordCount::Result none = SiteRecordCount::read(f.connection(), empty);
    // A site with no keywords counts zero and is not an error.
    QVERIFY(none.ok());
    QCOMPARE(none.keywords, 0);
    QCOMPARE(none.records, 0);
}

void TestReadModels::failedSiteRecordCountIsReported()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    // The record count reads t_order, so renaming it makes the count fail.
    f.exec(u"ALTER TABLE t_order RENAME TO t_order_elsewhere"_s);

    const SiteRecordCount::Result counted = SiteRecordCount::read(f.connection(), site);
    QVERIFY(!counted.ok());
    // The error names the missing table.
    QVERIFY2(counted.error.contains(u"t_order"_s), qPrintable(counted.error));
}

QTEST_MAIN(TestReadModels)
#include "tst_read_models.moc"
