/*
 * Checks the two read-only queries behind the charts, against a test database whose today is
 * fixed. KeywordTrendQuery gives one line per requested engine, made of position points that are
 * split into runs wherever a day has no usable answer. SiteSummaryQuery gives, per engine, daily
 * counts of a site's keywords in position bands. The runs helper turns a line into day-offset
 * texts so a whole line compares in one statement. Both results report ok, and on failure carry an
 * error with a reason.
 */
#include "KeywordTrendQuery.h"
#include "SiteSummaryQuery.h"
#include "TestDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 12, 12);

// Counts back from the fixed today, so daysAgo(0) is today and prints as offset 0 in runs().
QDate daysAgo(int days)
{
    return Today.addDays(-days);
}

// A line's runs as "day:position" texts ("100+" for not found), one list per run.
QList<QStringList> runs(const TrendLine& line)
{
    QList<QStringList> list;
    for (const QList<TrendPoint>& segment : line.segments) {
        QStringList points;
        // daysTo gives a negative offset for past days, such as -6 for daysAgo(6). An empty
        // position marks a not-found answer.
        for (const TrendPoint& point : segment)
            points.append(QString::number(Today.daysTo(point.day)) + u':' +
                          (point.position ? QString::number(*point.position) : u"100+"_s));
        list.append(points);
    }
    return list;
}

} // namespace

// What the charts draw, read without any window: a keyword's trend per engine and a site's
// daily summary.
class TestChartData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trendBreaksWhereNoAnswerWasStored();
    void trendFollowsThePeriodAndTheEngines();
    void failedTrendReadIsReported();
    void summaryCountsKeywordsPerBand();
    void summaryLeavesOutOtherSitesAndFailures();
};

void TestChartData::trendBreaksWhereNoAnswerWasStored()
{
    TestDatabase db(Today);
    const qint64 site = db.addSite(u"甲"_s, u"a.com"_s, {u"鲜花"_s});
    const qint64 k = db.keywordId(site, u"鲜花"_s);
    // -6 -5 -4: found, not found, found; -3 blocked; -2 found; -1 not checked; 0 found.
    db.addRank(k, daysAgo(6), u"google"_s, u"found"_s, 9, u"https://a.com/1"_s);
    db.addRank(k, daysAgo(5), u"google"_s, u"not-found"_s);
    db.addRank(k, daysAgo(4), u"google"_s, u"found"_s, 7);
    db.addRank(k, daysAgo(3), u"google"_s, u"blocked"_s, {}, {}, u"captcha"_s);
    db.addRank(k, daysAgo(2), u"google"_s, u"found"_s, 5);
    db.addRank(k, daysAgo(0), u"google"_s, u"found"_s, 4, u"https://a.com/花"_s);

    // The blocked check on day -3 and the missing record on day -1 each end a run. That gives
    // three runs, -6 to -4, -2 and 0, holding five points between them.
    const KeywordTrend trend = KeywordTrendQuery::read(db.connection(), k, {u"google"_s});
    QVERIFY(trend.ok());
    QCOMPARE(trend.lines.size(), 1);
    const TrendLine& line = trend.lines.constFirst();
    QCOMPARE(line.engine, u"google"_s);
    // Not found is an answer and joins the line (the chart draws it in the band at the bottom).
    QCOMPARE(runs(line), (QList<QStringList>{{u"-6:9"_s, u"-5:100+"_s, u"-4:7"_s}, {u"-2:5"_s}, {u"0:4"_s}}));
    // pointCount adds up the points of all runs, not the days in the period.
    QCOMPARE(line.pointCount(), 5);
    QCOMPARE(line.segments.at(0).at(0).url, u"https://a.com/1"_s);
    QCOMPARE(line.segments.at(2).at(0).url, u"https://a.com/花"_s);
}

void TestChartData::trendFollowsThePeriodAndTheEngines()
{
    TestDatabase db(Today);
    const qint64 site = db.addSite(u"甲"_s, u"a.com"_s, {u"k"_s, u"other"_s});
    const qint64 k = db.keywordId(site, u"k"_s);
    for (int d = 0; d < 40; ++d) {
        db.addRank(k, daysAgo(d), u"google"_s, u"found"_s, d + 1);
        db.addRank(k, daysAgo(d), u"baidu"_s, u"not-found"_s);
        db.addRank(k, daysAgo(d), u"bing-cn"_s, u"found"_s, 1);
    }
    // A rank for the other keyword on the same day must not leak into k's lines.
    db.addRank(db.keywordId(site, u"other"_s), Today, u"google"_s, u"found"_s, 1);

    // Starting 29 days back, inclusive, covers 30 days, offsets 0 through -29.
    const KeywordTrend month =
        KeywordTrendQuery::read(db.connection(), k, {u"baidu"_s, u"google"_s, u"yandex"_s}, daysAgo(29));
    QVERIFY(month.ok());
    QCOMPARE(month.lines.size(), 3);
    QCOMPARE(month.lines.at(0).engine, u"baidu"_s);
    QCOMPARE(month.lines.at(0).pointCount(), 30);
    QCOMPARE(month.lines.at(1).segments.size(), 1);
    QCOMPARE(month.lines.at(1).segments.constFirst().constFirst().day, daysAgo(29));
    // Day d has position d+1 for the second engine. Its one run therefore starts at the oldest day
    // in range and ends at today's position 1.
    QCOMPARE(month.lines.at(1).segments.constFirst().constLast().position, 1);
    // An engine without records gives an empty line, not a missing one.
    QVERIFY(month.lines.at(2).segments.isEmpty());

    // Without a start date the whole history is read, all 40 days.
    const KeywordTrend all = KeywordTrendQuery::read(db.connection(), k, {u"google"_s});
    QCOMPARE(all.lines.constFirst().pointCount(), 40);
}

void TestChartData::failedTrendReadIsReported()
{
    TestDatabase db(Today);
    const qint64 site = db.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    // With the rank table renamed away, both queries fail, and the summary's reason names the
    // missing table.
    db.exec(u"ALTER TABLE t_rank RENAME TO t_rank_elsewhere"_s);
    const KeywordTrend trend =
        KeywordTrendQuery::read(db.connection(), db.keywordId(site, u"k"_s), {u"google"_s});
    QVERIFY(!trend.ok());
    QVERIFY(trend.lines.isEmpty());

    const SiteSummary summary = SiteSummaryQuery::read(db.connection(), site, {u"google"_s});
    QVERIFY(!summary.ok());
    QVERIFY2(summary.error->reason.contains(u"t_rank"_s), qPrintable(summary.error->reason));
}

void TestChartData::summaryCountsKeywordsPerBand()
{
    TestDatabase db(Today);
    const QStringList words{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
    const qint64 site = db.addSite(u"甲"_s, u"a.com"_s, words);
    // Yesterday: 1, 3, 10, 100, not found. Today: 2, 11, 101, blocked, not found.
    const QStringList yesterday{u"1"_s, u"3"_s, u"10"_s, u"100"_s, u"100+"_s};
    const QStringList today{u"2"_s, u"11"_s, u"101"_s, u"x"_s, u"100+"_s};
    for (qsizetype i = 0; i < words.size(); ++i) {
        const qint64 k = db.keywordId(site, words.at(i));
        // Each keyword gets one check on each of the two days; "x" stands for blocked and "100+"
        // for not found.
        for (const auto& [day, check] :
             {std::pair{daysAgo(1), yesterday.at(i)}, std::pair{Today, today.at(i)}}) {
            if (check == u"x")
                db.addRank(k, day, u"baidu"_s, u"blocked"_s);
            else if (check == u"100+")
                db.addRank(k, day, u"baidu"_s, u"not-found"_s);
            else
                db.addRank(k, day, u"baidu"_s, u"found"_s, check.toInt());
        }
    }

    const SiteSummary summary = SiteSummaryQuery::read(db.connection(), site, {u"google"_s, u"baidu"_s});
    QVERIFY(summary.ok());
    QCOMPARE(summary.lines.size(), 2);
    // The first engine asked for has no records, so its line is present but has no days.
    QVERIFY(summary.lines.at(0).days.isEmpty());
    QCOMPARE(summary.lines.at(1).engine, u"baidu"_s);
    // The four counts are cumulative: up to 3, up to 10, up to 100, then every keyword answered,
    // found or not. Yesterday 1,3 / +10 / +100 / +not found gives 2,3,4,5. Today 2 gives 1,1;
    // adding 11 gives 2, and 101 and not found bring the answered count to 4, while the blocked
    // one is not counted.
    QCOMPARE(summary.lines.at(1).days, (QList<SummaryDay>{{daysAgo(1), 2, 3, 4, 5}, {Today, 1, 1, 2, 4}}));

    // From today on only.
    const SiteSummary latest = SiteSummaryQuery::read(db.connection(), site, {u"baidu"_s}, Today);
    // A start of today drops yesterday and keeps today's counts unchanged.
    QCOMPARE(latest.lines.constFirst().days, (QList<SummaryDay>{{Today, 1, 1, 2, 4}}));
}

void TestChartData::summaryLeavesOutOtherSitesAndFailures()
{
    TestDatabase db(Today);
    const qint64 mine = db.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    const qint64 other = db.addSite(u"乙"_s, u"b.com"_s, {u"k"_s});
    db.addRank(db.keywordId(mine, u"k"_s), Today, u"google"_s, u"found"_s, 1);
    db.addRank(db.keywordId(other, u"k"_s), Today, u"google"_s, u"found"_s, 1);
    db.addRank(db.keywordId(mine, u"k"_s), daysAgo(1), u"google"_s, u"network-error"_s);

    const SiteSummary summary = SiteSummaryQuery::read(db.connection(), mine, {u"google"_s});
    // Only the one found rank of this site counts, so today shows 1 in each band. The network
    // error gives yesterday no entry at all, and the other site's rank is not added.
    QCOMPARE(summary.lines.constFirst().days, (QList<SummaryDay>{{Today, 1, 1, 1, 1}}));
}

QTEST_GUILESS_MAIN(TestChartData)
#include "tst_chart_data.moc"
