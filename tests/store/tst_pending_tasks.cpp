#include "PendingTasks.h"
#include "SiteKeywordsQuery.h"
#include "TestDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 12, 12);
const QStringList GoogleAndBaidu{u"google"_s, u"baidu"_s};

// One t_order row as another run (or another tool) may have left it.
struct Record
{
    QVariant date;
    QVariant google;
    QVariant baidu;
};

} // namespace

Q_DECLARE_METATYPE(QList<Record>)

// What a run reads before it starts: which of today's tasks still lack a position, and every
// site with its keywords.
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

void TestPendingTasks::pendingEngines_data()
{
    QTest::addColumn<QList<Record>>("records");
    QTest::addColumn<QStringList>("engines");
    QTest::addColumn<QStringList>("pending");

    const QVariant none;
    QTest::newRow("no record today") << QList<Record>{} << GoogleAndBaidu << GoogleAndBaidu;
    QTest::newRow("both stored") << QList<Record>{{Today, u"3"_s, u"100+"_s}} << GoogleAndBaidu
                                 << QStringList{};
    QTest::newRow("one engine failed")
        << QList<Record>{{Today, u"3"_s, none}} << GoogleAndBaidu << QStringList{u"baidu"_s};
    QTest::newRow("empty text is no position")
        << QList<Record>{{Today, u""_s, u"7"_s}} << GoogleAndBaidu << QStringList{u"google"_s};
    QTest::newRow("yesterday does not count")
        << QList<Record>{{Today.addDays(-1), u"3"_s, u"4"_s}} << GoogleAndBaidu << GoogleAndBaidu;
    QTest::newRow("today with a time of day")
        << QList<Record>{{u"2026-12-12 08:15:00"_s, u"3"_s, u"4"_s}} << GoogleAndBaidu << QStringList{};
    // Older files may hold two records of a day; the first is the one every read shows.
    QTest::newRow("first record of the day counts")
        << QList<Record>{{u"2026-12-12 08:00:00"_s, u"3"_s, none}, {u"2026-12-12 09:00:00"_s, u"3"_s, u"4"_s}}
        << GoogleAndBaidu << QStringList{u"baidu"_s};
    QTest::newRow("engine without a stored column")
        << QList<Record>{{Today, u"3"_s, u"4"_s}} << QStringList{u"baidu"_s, u"bing-cn"_s}
        << QStringList{u"bing-cn"_s};
}

void TestPendingTasks::pendingEngines()
{
    QFETCH(QList<Record>, records);
    QFETCH(QStringList, engines);
    QFETCH(QStringList, pending);

    TestDatabase f(Today);
    f.exec(u"DROP INDEX ux_order_key_day"_s);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"鲜花"_s});
    const qint64 keyword = f.keywordId(site, u"鲜花"_s);
    for (const Record& record : records)
        f.addRecord(keyword, record.date, record.google, record.baidu);

    const PendingTasks::Result read = PendingTasks::read(f.connection(), site, engines, Today);
    QVERIFY2(read.ok(), qPrintable(read.error));
    if (pending.isEmpty()) {
        QVERIFY(read.keywords.isEmpty());
        return;
    }
    QCOMPARE(read.keywords.size(), 1);
    QCOMPARE(read.keywords.at(0).keyword, (KeywordEntry{keyword, u"鲜花"_s}));
    QCOMPARE(read.keywords.at(0).engineKeys, pending);
}

void TestPendingTasks::keywordsInOrderOfTheSiteOnly()
{
    TestDatabase f(Today);
    const qint64 mine = f.addSite(u"甲"_s, u"a.com"_s);
    const qint64 late = f.addKeyword(mine, u"后"_s, 90);
    const qint64 early = f.addKeyword(mine, u"前"_s, 10);
    const qint64 done = f.addKeyword(mine, u"完"_s, 50);
    f.addSite(u"乙"_s, u"b.com"_s, {u"前"_s});
    f.addRecord(done, Today, u"1"_s, u"2"_s);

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
    f.exec(u"ALTER TABLE t_order RENAME TO t_order_elsewhere"_s);

    const PendingTasks::Result read = PendingTasks::read(f.connection(), site, GoogleAndBaidu, Today);
    QVERIFY(!read.ok());
    QVERIFY2(read.error.contains(u"t_order"_s), qPrintable(read.error));
    // Not "nothing pending": a retry must not report the day complete.
    QVERIFY(read.keywords.isEmpty());
}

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

    f.exec(u"ALTER TABLE t_key RENAME TO t_key_elsewhere"_s);
    const SiteKeywordsQuery::Result failed = SiteKeywordsQuery::read(f.connection());
    QVERIFY(!failed.ok());
    QVERIFY(failed.sites.isEmpty());
}

QTEST_MAIN(TestPendingTasks)
#include "tst_pending_tasks.moc"
