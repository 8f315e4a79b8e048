#include "RankingHistoryQuery.h"
#include "SiteListQuery.h"
#include "SiteRecordCount.h"
#include "TestDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 12, 12);
const QStringList GoogleAndBaidu{u"google"_s, u"baidu"_s};

} // namespace

// What the windows read, read without any window: the ranking history and the site list.
class TestReadModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void historyPivotsDaysNewestFirst();
    void firstRecordOfADayCounts();
    void engineWithoutStoredColumnStaysEmpty();
    void otherSitesRecordsAreLeftOut();
    void failedHistoryReadIsReported();
    void siteListKeepsWholeIds();
    void failedSiteListReadIsReported();
    void siteRecordCountTakesOnlyThatSite();
    void failedSiteRecordCountIsReported();
};

void TestReadModels::historyPivotsDaysNewestFirst()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k1"_s, u"k2"_s});
    const qint64 k1 = f.keywordId(site, u"k1"_s);
    const qint64 k2 = f.keywordId(site, u"k2"_s);
    f.addRecord(k2, QDate(2026, 12, 10), u"5"_s, QVariant());
    f.addRecord(k1, QDate(2026, 12, 11), u"1"_s, u"100+"_s);
    f.addRecord(k1, QDate(2026, 12, 10), u"2"_s, u"3"_s);

    const RankingHistoryQuery::Result read =
        RankingHistoryQuery::read(f.connection(), site, {{k1, u"k1"_s}, {k2, u"k2"_s}}, GoogleAndBaidu);
    QVERIFY(read.ok());
    const RankingHistory& h = read.history;
    QCOMPARE(h.dayCount(), 2);
    QCOMPARE(h.day(0), QDate(2026, 12, 11));
    QCOMPARE(h.position(0, 0, 0), u"1"_s);
    QCOMPARE(h.position(0, 0, 1), u"100+"_s);
    QCOMPARE(h.position(0, 1, 0), QString());
    QCOMPARE(h.position(1, 0, 0), u"2"_s);
    QCOMPARE(h.position(1, 0, 1), u"3"_s);
    QCOMPARE(h.position(1, 1, 0), u"5"_s);
    QCOMPARE(h.position(1, 1, 1), QString());
}

void TestReadModels::firstRecordOfADayCounts()
{
    // Files written by other tools may hold two records of one day; the first one counts, as it
    // always has.
    TestDatabase f(Today);
    f.exec(u"DROP INDEX ux_order_key_day"_s);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    const qint64 k = f.keywordId(site, u"k"_s);
    f.addRecord(k, u"2026-12-10 08:00:00"_s, u"4"_s, u"9"_s);
    f.addRecord(k, u"2026-12-10 21:00:00"_s, u"7"_s, u"8"_s);

    const RankingHistoryQuery::Result read =
        RankingHistoryQuery::read(f.connection(), site, {{k, u"k"_s}}, GoogleAndBaidu);
    QCOMPARE(read.history.dayCount(), 1);
    QCOMPARE(read.history.position(0, 0, 0), u"4"_s);
    QCOMPARE(read.history.position(0, 0, 1), u"9"_s);
}

void TestReadModels::engineWithoutStoredColumnStaysEmpty()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    const qint64 k = f.keywordId(site, u"k"_s);
    f.addRecord(k, QDate(2026, 12, 10), u"4"_s, u"9"_s);

    const RankingHistoryQuery::Result read = RankingHistoryQuery::read(
        f.connection(), site, {{k, u"k"_s}}, {u"baidu"_s, u"bing-cn"_s, u"google"_s});
    QVERIFY(read.ok());
    QCOMPARE(read.history.engineCount(), 3);
    QCOMPARE(read.history.position(0, 0, 0), u"9"_s);
    QCOMPARE(read.history.position(0, 0, 1), QString());
    QCOMPARE(read.history.position(0, 0, 2), u"4"_s);
}

void TestReadModels::otherSitesRecordsAreLeftOut()
{
    TestDatabase f(Today);
    const qint64 mine = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    const qint64 other = f.addSite(u"乙"_s, u"b.com"_s, {u"k"_s});
    f.addRecord(f.keywordId(other, u"k"_s), QDate(2026, 12, 9));

    const RankingHistoryQuery::Result read = RankingHistoryQuery::read(
        f.connection(), mine, {{f.keywordId(mine, u"k"_s), u"k"_s}}, GoogleAndBaidu);
    QVERIFY(read.ok());
    QCOMPARE(read.history.dayCount(), 0);
}

void TestReadModels::failedHistoryReadIsReported()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    f.addRecord(f.keywordId(site, u"k"_s), QDate(2026, 12, 9));
    f.exec(u"ALTER TABLE t_order RENAME TO t_order_elsewhere"_s);

    const RankingHistoryQuery::Result read = RankingHistoryQuery::read(
        f.connection(), site, {{f.keywordId(site, u"k"_s), u"k"_s}}, GoogleAndBaidu);
    QVERIFY(!read.ok());
    QVERIFY2(read.error.contains(u"t_order"_s), qPrintable(read.error));
    QCOMPARE(read.history.dayCount(), 0);
}

void TestReadModels::siteListKeepsWholeIds()
{
    TestDatabase f(Today);
    const qint64 big = (qint64(1) << 32) + 1;
    f.exec(u"INSERT INTO t_site(ID, site_name, site_domain, focus) VALUES(?, '大', 'big.com', 1)"_s, {big});
    f.addKeyword(big, u"k1"_s);
    f.addKeyword(big, u"k2"_s);
    const qint64 small = f.addSite(u"小"_s, u"small.com"_s);

    const SiteListQuery::Result read = SiteListQuery::read(f.connection());
    QVERIFY(read.ok());
    QCOMPARE(read.sites.size(), 2);
    QCOMPARE(read.sites.at(0).id, big);
    QCOMPARE(read.sites.at(0).keywordCount, 2);
    QVERIFY(read.sites.at(0).current);
    QCOMPARE(read.sites.at(1).id, small);
    QVERIFY(!read.sites.at(1).current);
}

void TestReadModels::failedSiteListReadIsReported()
{
    TestDatabase f(Today);
    f.addSite(u"甲"_s, u"a.com"_s);
    f.exec(u"ALTER TABLE t_key RENAME TO t_key_elsewhere"_s);

    const SiteListQuery::Result read = SiteListQuery::read(f.connection());
    QVERIFY(!read.ok());
    QVERIFY(read.sites.isEmpty());
}

void TestReadModels::siteRecordCountTakesOnlyThatSite()
{
    TestDatabase f(Today);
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
    QCOMPARE(counted.records, 4);

    const SiteRecordCount::Result none = SiteRecordCount::read(f.connection(), empty);
    QVERIFY(none.ok());
    QCOMPARE(none.keywords, 0);
    QCOMPARE(none.records, 0);
}

void TestReadModels::failedSiteRecordCountIsReported()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    f.exec(u"ALTER TABLE t_order RENAME TO t_order_elsewhere"_s);

    const SiteRecordCount::Result counted = SiteRecordCount::read(f.connection(), site);
    QVERIFY(!counted.ok());
    QVERIFY2(counted.error.contains(u"t_order"_s), qPrintable(counted.error));
}

QTEST_MAIN(TestReadModels)
#include "tst_read_models.moc"
