/*
 * Tests RankDatabase, the store for sites, keywords, the current site and t_order positions,
 * together with SiteEngines. Each test builds a TestDatabase fixed to one day, calls the store
 * through f.database(), and checks the tables with raw SQL. Domains and keywords are compared
 * trimmed, and domains ignore letter case; multi-row writes are all or nothing. Exactly one site
 * holds focus, and t_order keeps one row per keyword and day. Failures come back as a status with
 * error text, and texts full of quotes go in and come out unchanged.
 */
#include "Recordset.h"
#include "SiteEngines.h"
#include "TestDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "Today" for the store in these tests.
const QDate Today(2026, 12, 12);

} // namespace

class TestRankDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addSiteRefusesDuplicateDomain_data();
    void addSiteRefusesDuplicateDomain();
    void addSiteStoresKeywordsOnlyWhenAsked_data();
    void addSiteStoresKeywordsOnlyWhenAsked();
    void addSiteWritesNothingWhenAKeywordFails();
    void setCurrentSiteLeavesExactlyOneFocus();
    void setCurrentSiteRefusesCurrentAndUnknownSites();
    void loadCurrentSiteNeedsExactlyOneFocus_data();
    void loadCurrentSiteNeedsExactlyOneFocus();
    void addKeywordStoresTrimmedAndRefusesDuplicates();
    void deleteSiteRemovesOnlyThatSite();
    void deleteKeywordRemovesOnlyThatKeyword();
    void positionText_data();
    void positionText();
    void savesKeepOneRecordPerKeywordAndDay_data();
    void savesKeepOneRecordPerKeywordAndDay();
    void yesterdaysRecordIsNotToday();
    void recordWithTimeOfDayIsStillToday();
    void failedSaveIsReported();
    void positionOfADeletedKeywordIsNotStored();
    void failedReloadAfterSetCurrentSiteIsReported();
    void deletingASiteThatIsGoneSaysSo();
    void aSitesEnginesAreKeptInOrder();
    void hostileTextsRoundTrip_data();
    void hostileTextsRoundTrip();
};

// The second domain is the same as given, padded with spaces, or in other letter case.
void TestRankDatabase::addSiteRefusesDuplicateDomain_data()
{
    QTest::addColumn<QString>("second");
    QTest::newRow("same") << u"example.com"_s;
    QTest::newRow("surrounding spaces") << u"  example.com "_s;
    QTest::newRow("other letter case") << u"Example.COM"_s;
}

void TestRankDatabase::addSiteRefusesDuplicateDomain()
{
    QFETCH(QString, second);
    TestDatabase f(Today);
    f.addSite(u"一号站"_s, u"example.com"_s);

    // A duplicate domain refuses the whole call: the second site's keyword is not stored either.
    QCOMPARE(f.database().AddSite(u"二号站"_s, second, {{0, u"seo"_s}}, true).status,
             StoreResult::Status::Duplicate);
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_site"_s), 1);
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_key"_s), 0);
}

// Keywords are stored only when the flag is true; then every one is stored in the order given,
// repeats included.
void TestRankDatabase::addSiteStoresKeywordsOnlyWhenAsked_data()
{
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<bool>("withKeywords");
    QTest::addColumn<int>("stored");
    QTest::newRow("flag false, keywords given") << QStringList{u"a"_s, u"b"_s} << false << 0;
    QTest::newRow("flag true, no keywords") << QStringList{} << true << 0;
    QTest::newRow("flag true, keywords in order, repeats kept")
        << QStringList{u"seo"_s, u" 排名 "_s, u"seo"_s} << true << 3;
}

void TestRankDatabase::addSiteStoresKeywordsOnlyWhenAsked()
{
    QFETCH(QStringList, keywords);
    QFETCH(bool, withKeywords);
    QFETCH(int, stored);
    TestDatabase f(Today);
    KeywordList list;
    for (const QString& k : keywords)
        list.append({0, k});

    QVERIFY(f.database().AddSite(u"站"_s, u"example.com"_s, list, withKeywords).isDone());
    const qint64 siteId = f.database().GetSiteIdByDomain(u"example.com"_s);
    QVERIFY(siteId > 0);
    // Adding a site never sets its focus, and the loaded current site stays at id 0.
    QCOMPARE(f.scalar(u"SELECT focus FROM t_site WHERE ID=?"_s, {siteId}), 0); // never made current here
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_key WHERE site_id=?"_s, {siteId}), stored);
    QCOMPARE(f.currentSite().siteId, 0);
    if (stored == 3) {
        Recordset rs(f.connection(), u"SELECT \"key\" FROM t_key ORDER BY ID"_s);
        QCOMPARE(rs.text(u"key"_s), u"seo"_s);
        rs.moveNext();
        // The second keyword was given with surrounding spaces and is stored without them.
        QCOMPARE(rs.text(u"key"_s), u"排名"_s);
    }
}

void TestRankDatabase::addSiteWritesNothingWhenAKeywordFails()
{
    TestDatabase f(Today);
    // The trigger makes the insert of keyword 'bad' abort. Zero sites and zero keywords afterwards
    // show that nothing AddSite wrote was kept, the site and 'good' included.
    f.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON t_key WHEN NEW.\"key\"='bad' "
           u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    const StoreResult result =
        f.database().AddSite(u"站"_s, u"example.com"_s, {{0, u"good"_s}, {0, u"bad"_s}}, true);
    QCOMPARE(result.status, StoreResult::Status::Failed);
    QVERIFY2(result.error.contains(u"refused"_s), qPrintable(result.error));
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_site"_s), 0);
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_key"_s), 0);
}

// Switching focus from a to b clears a's flag, and currentSite is reloaded with b's name, domain
// and keywords in their stored order.
void TestRankDatabase::setCurrentSiteLeavesExactlyOneFocus()
{
    TestDatabase f(Today);
    const qint64 a = f.addSite(u"甲"_s, u"a.com"_s, {u"k1"_s});
    const qint64 b = f.addSite(u"乙"_s, u"b.com"_s, {u"k2"_s, u"k3"_s});

    QVERIFY(f.database().SetCurrentSite(a).isDone());
    QVERIFY(f.database().SetCurrentSite(b).isDone());
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_site WHERE focus=1"_s), 1);
    QCOMPARE(f.scalar(u"SELECT ID FROM t_site WHERE focus=1"_s), b);
    QVERIFY(f.database().IsCurrentSite(b));
    QVERIFY(!f.database().IsCurrentSite(a));

    QCOMPARE(f.currentSite().siteId, b);
    QCOMPARE(f.currentSite().siteName, u"乙"_s);
    QCOMPARE(f.currentSite().domain, u"b.com"_s);
    const KeywordList expected{{f.database().GetKeywordId(u"k2"_s, b), u"k2"_s},
                               {f.database().GetKeywordId(u"k3"_s, b), u"k3"_s}};
    QCOMPARE(f.currentSite().keywords, expected);
}

void TestRankDatabase::setCurrentSiteRefusesCurrentAndUnknownSites()
{
    TestDatabase f(Today);
    const qint64 a = f.addSite(u"甲"_s, u"a.com"_s);
    QVERIFY(f.database().SetCurrentSite(a).isDone());

    // Asking for the site that is already current returns AlreadyCurrent.
    QCOMPARE(f.database().SetCurrentSite(a).status, StoreResult::Status::AlreadyCurrent);

    // A site that is gone must not leave the program without a current site.
    QCOMPARE(f.database().SetCurrentSite(a + 100).status, StoreResult::Status::NotFound);
    QCOMPARE(f.scalar(u"SELECT ID FROM t_site WHERE focus=1"_s), a);
    QCOMPARE(f.currentSite().siteId, a);
}

// focus=1 is set on no site, or on the first two sites by ID through LIMIT ?.
void TestRankDatabase::loadCurrentSiteNeedsExactlyOneFocus_data()
{
    QTest::addColumn<int>("focused");
    QTest::newRow("none") << 0;
    QTest::newRow("two") << 2;
}

void TestRankDatabase::loadCurrentSiteNeedsExactlyOneFocus()
{
    QFETCH(int, focused);
    TestDatabase f(Today);
    f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    f.addSite(u"乙"_s, u"b.com"_s);
    f.exec(u"UPDATE t_site SET focus=1 WHERE ID IN (SELECT ID FROM t_site ORDER BY ID LIMIT ?)"_s, {focused});

    // Known values in the loaded site show that a failed LoadCurrentSite, with zero or two focused
    // sites, leaves the previous one untouched.
    f.currentSite() = {7, u"旧"_s, u"old.com"_s, {{9, u"old"_s}}, {}};
    QVERIFY(!f.database().LoadCurrentSite());
    QCOMPARE(f.currentSite().siteId, 7);
    QCOMPARE(f.currentSite().domain, u"old.com"_s);
    QCOMPARE(f.currentSite().keywords.size(), 1);
}

// AddKeyword trims surrounding whitespace but keeps inner spaces; look-ups and duplicate checks
// trim the same way, a leading tab included. Duplicates are checked per site only.
void TestRankDatabase::addKeywordStoresTrimmedAndRefusesDuplicates()
{
    TestDatabase f(Today);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s);
    const qint64 other = f.addSite(u"乙"_s, u"b.com"_s);

    const StoreResult added = f.database().AddKeyword(site, u"  关键词 排名  "_s);
    QVERIFY(added.isDone());
    const qint64 id = added.id;
    QVERIFY(id > 0);
    Recordset rs(f.connection(), u"SELECT site_id, \"key\" FROM t_key WHERE ID=?"_s, {id});
    QCOMPARE(rs.text(u"key"_s), u"关键词 排名"_s);
    QCOMPARE(rs.int64(u"site_id"_s), site);
    QCOMPARE(f.database().GetKeywordId(u" 关键词 排名"_s, site), id);

    for (const QString& again : {u"关键词 排名"_s, u"\t关键词 排名 "_s})
        QCOMPARE(f.database().AddKeyword(site, again).status, StoreResult::Status::Duplicate);
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_key"_s), 1);

    // Another site may have the same keyword.
    QVERIFY(f.database().AddKeyword(other, u"关键词 排名"_s).isDone());
}

void TestRankDatabase::deleteSiteRemovesOnlyThatSite()
{
    TestDatabase f(Today);
    const qint64 a = f.addSite(u"甲"_s, u"a.com"_s, {u"a1"_s, u"a2"_s});
    const qint64 b = f.addSite(u"乙"_s, u"b.com"_s, {u"b1"_s});
    // Each keyword gets a t_order row, so the test can see which rows a deletion removes.
    for (const auto& [site, keyword] : {std::pair{a, u"a1"_s}, {a, u"a2"_s}, {b, u"b1"_s}})
        QVERIFY(f.database().SaveGooglePosition(f.database().GetKeywordId(keyword, site), 3).isDone());

    // Deleting site a removes its keywords and their t_order rows; b's site, keyword and row stay.
    QVERIFY(f.database().DeleteSite(a).isDone());
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_site"_s), 1);
    QCOMPARE(f.scalar(u"SELECT ID FROM t_site"_s), b);
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_key"_s), 1);
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_order"_s), 1);
    QCOMPARE(f.scalar(u"SELECT key_id FROM t_order"_s), f.database().GetKeywordId(u"b1"_s, b));
}

// Keyword a1 gets rows on two days, with the clock moved one day between saves. Deleting it
// removes both rows and leaves a2's row and the site.
void TestRankDatabase::deleteKeywordRemovesOnlyThatKeyword()
{
    TestDatabase f(Today);
    const qint64 a = f.addSite(u"甲"_s, u"a.com"_s, {u"a1"_s, u"a2"_s});
    const qint64 a1 = f.database().GetKeywordId(u"a1"_s, a);
    const qint64 a2 = f.database().GetKeywordId(u"a2"_s, a);
    QVERIFY(f.database().SaveGooglePosition(a1, 1).isDone());
    f.clock().setToday(f.clock().today().addDays(1));
    QVERIFY(f.database().SaveBaiduPosition(a1, 2).isDone());
    QVERIFY(f.database().SaveBaiduPosition(a2, 5).isDone());

    QVERIFY(f.database().DeleteKeyword(a1).isDone());
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_key"_s), 1);
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_order"_s), 1);
    QCOMPARE(f.scalar(u"SELECT key_id FROM t_order"_s), a2);
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_site"_s), 1);
}

// Positions 0 to 99 print as digits; 100 and above, and any negative down to the int minimum,
// print "100+".
void TestRankDatabase::positionText_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << u"0"_s;
    QTest::newRow("1") << 1 << u"1"_s;
    QTest::newRow("99") << 99 << u"99"_s;
    QTest::newRow("100") << 100 << u"100+"_s;
    QTest::newRow("1000") << 1000 << u"100+"_s;
    QTest::newRow("-1") << -1 << u"100+"_s;
    QTest::newRow("min") << std::numeric_limits<int>::min() << u"100+"_s;
}

void TestRankDatabase::positionText()
{
    QFETCH(int, position);
    QFETCH(QString, text);
    QCOMPARE(RankDatabase::PositionText(position), text);
}

// The test runs with and without the unique index on keyword and day.
void TestRankDatabase::savesKeepOneRecordPerKeywordAndDay_data()
{
    QTest::addColumn<bool>("dayIndex");
    QTest::newRow("file made by this program") << true;
    // Files made by hand or by other tools may hold the three tables and nothing more.
    QTest::newRow("file without the one-record-a-day index") << false;
}

void TestRankDatabase::savesKeepOneRecordPerKeywordAndDay()
{
    QFETCH(bool, dayIndex);
    TestDatabase f(Today);
    // Without the index the store itself must still find and update the day's row instead of
    // inserting a second one.
    if (!dayIndex)
        f.exec(u"DROP INDEX ux_order_key_day"_s);
    const qint64 site = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    const qint64 key = f.database().GetKeywordId(u"k"_s, site);
    // Before any save there is no row for today: id 0 and an empty position text.
    QCOMPARE(f.database().GetTodayRecordId(key), 0);
    QCOMPARE(f.database().GetTodayGooglePosition(key), QString());

    QVERIFY(f.database().SaveGooglePosition(key, 7).isDone());
    const qint64 record = f.database().GetTodayRecordId(key);
    QVERIFY(record > 0);
    QCOMPARE(f.database().GetTodayGooglePosition(key), u"7"_s);
    // A google save leaves order_bd NULL.
    QCOMPARE(f.scalar(u"SELECT order_bd IS NULL FROM t_order"_s), 1);

    // A baidu save and a second google save update the same row: baidu 1000 reads back "100+" and
    // google 12 replaces 7.
    QVERIFY(f.database().SaveBaiduPosition(key, 1000).isDone());
    QVERIFY(f.database().SaveGooglePosition(key, 12).isDone());
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_order"_s), 1);
    QCOMPARE(f.database().GetTodayRecordId(key), record);
    QCOMPARE(f.database().GetTodayGooglePosition(key), u"12"_s);
    QCOMPARE(f.database().GetTodayBaiduPosition(key), u"100+"_s);

    Recordset rs(f.connection(), u"SELECT \"date\" FROM t_order"_s);
    QCOMPARE(rs.date(u"date"_s), QDate(2026, 12, 12));

    // Even a writer that does not look first cannot add a second record for the day.
    if (dayIndex)
        QVERIFY(!f.connection().execute(
            u"INSERT INTO t_order(key_id, \"date\") VALUES(?, '2026-12-12 23:59:00')"_s, {key}));
}

// Moving the clock one day hides yesterday's row from the today look-ups. The next save inserts a
// new row and leaves yesterday's order_gg of 3 as it was.
void TestRankDatabase::yesterdaysRecordIsNotToday()
{
    TestDatabase f(Today);
    const qint64 key = f.database().GetKeywordId(u"k"_s, f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s}));
    QVERIFY(f.database().SaveGooglePosition(key, 3).isDone());
    const qint64 yesterday = f.database().GetTodayRecordId(key);

    f.clock().setToday(QDate(2026, 12, 13));
    QCOMPARE(f.database().GetTodayRecordId(key), 0);
    QVERIFY(f.database().SaveGooglePosition(key, 4).isDone());
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_order"_s), 2);
    QCOMPARE(f.scalar(u"SELECT order_gg FROM t_order WHERE ID=?"_s, {yesterday}), 3);
    QCOMPARE(f.database().GetTodayGooglePosition(key), u"4"_s);
}

void TestRankDatabase::recordWithTimeOfDayIsStillToday()
{
    TestDatabase f(Today);
    const qint64 key = f.database().GetKeywordId(u"k"_s, f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s}));
    // A row written outside the store with a time of day: the store must read its google value as
    // today's and add baidu to it rather than insert.
    f.exec(u"INSERT INTO t_order(key_id, \"date\", order_gg) VALUES(?, '2026-12-12 08:30:00', '5')"_s, {key});
    const qint64 record = f.scalar(u"SELECT ID FROM t_order"_s);

    QCOMPARE(f.database().GetTodayRecordId(key), record);
    QCOMPARE(f.database().GetTodayGooglePosition(key), u"5"_s);
    QVERIFY(f.database().SaveBaiduPosition(key, 9).isDone());
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_order"_s), 1);
    QCOMPARE(f.database().GetTodayBaiduPosition(key), u"9"_s);
}

void TestRankDatabase::failedSaveIsReported()
{
    TestDatabase f(Today);
    const qint64 key = f.database().GetKeywordId(u"k"_s, f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s}));
    // Every t_order insert aborts with the message 'disk full'; the save must report Failed with
    // that text and leave no row.
    f.exec(
        u"CREATE TRIGGER full_disk BEFORE INSERT ON t_order BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s);
    const StoreResult saved = f.database().SaveGooglePosition(key, 1);
    QCOMPARE(saved.status, StoreResult::Status::Failed);
    QVERIFY2(saved.error.contains(u"disk full"_s), qPrintable(saved.error));
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_order"_s), 0);
}

void TestRankDatabase::positionOfADeletedKeywordIsNotStored()
{
    // Another copy of the program deleted the keyword while this one was ranking it: a record
    // for it would never be shown, nor ever deleted.
    TestDatabase f(Today);
    const qint64 key = f.database().GetKeywordId(u"k"_s, f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s}));
    f.exec(u"DELETE FROM t_key WHERE ID=?"_s, {key});

    // Saving for the deleted keyword returns NotFound and leaves t_order empty.
    QCOMPARE(f.database().SaveBaiduPosition(key, 4).status, StoreResult::Status::NotFound);
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_order"_s), 0);
}

void TestRankDatabase::failedReloadAfterSetCurrentSiteIsReported()
{
    TestDatabase f(Today);
    const qint64 a = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    // The change itself goes through; reading the new site's keywords back does not.
    f.exec(u"ALTER TABLE t_key RENAME TO t_key_elsewhere"_s);

    const StoreResult result = f.database().SetCurrentSite(a);
    QCOMPARE(result.status, StoreResult::Status::Failed);
    // The error text names the table whose read failed.
    QVERIFY2(result.error.contains(u"t_key"_s), qPrintable(result.error));
}

void TestRankDatabase::deletingASiteThatIsGoneSaysSo()
{
    TestDatabase f(Today);
    const qint64 a = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s});
    QVERIFY(f.database().DeleteSite(a).isDone());
    // Deleting the same site again returns NotFound rather than Done.
    QCOMPARE(f.database().DeleteSite(a).status, StoreResult::Status::NotFound);
}

void TestRankDatabase::aSitesEnginesAreKeptInOrder()
{
    TestDatabase f(Today);
    // With true as the fourth argument site a ends up focused, since LoadCurrentSite needs exactly
    // one focused site and succeeds here.
    const qint64 a = f.addSite(u"甲"_s, u"a.com"_s, {u"k"_s}, true);
    const qint64 b = f.addSite(u"乙"_s, u"b.com"_s);
    QVERIFY(f.database().LoadCurrentSite());
    QVERIFY(f.currentSite().engines.isEmpty()); // no choice made: the default engines

    // Engines are stored per site in the order given; b's list does not show up in a's.
    QVERIFY(SiteEngines::write(f.connection(), a, {u"so360"_s, u"baidu"_s, u"google"_s}).isDone());
    QVERIFY(SiteEngines::write(f.connection(), b, {u"bing-cn"_s}).isDone());
    QVERIFY(f.database().LoadCurrentSite());
    QCOMPARE(f.currentSite().engines, (QStringList{u"so360"_s, u"baidu"_s, u"google"_s}));

    // Taking an engine off keeps its history; the site's own records go with the site.
    f.addRank(f.keywordId(a, u"k"_s), Today, u"so360"_s, u"found"_s, 3);
    // Cutting a's list to baidu alone drops so360 from t_site_engine while its t_rank row stays.
    // Deleting b then removes only b's engine rows.
    QVERIFY(SiteEngines::write(f.connection(), a, {u"baidu"_s}).isDone());
    QCOMPARE(SiteEngines::read(f.connection(), a).engines, QStringList{u"baidu"_s});
    QCOMPARE(f.count(u"t_rank"_s), 1);
    QVERIFY(f.database().DeleteSite(b).isDone());
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_site_engine WHERE site_id=?"_s, {b}), 0);
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_site_engine WHERE site_id=?"_s, {a}), 1);
}

// Texts with quotes, backslashes, LIKE wildcards, an SQL comment, a statement break and non-ASCII
// letters.
void TestRankDatabase::hostileTextsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << u"O'Reilly's"_s;
    QTest::newRow("quotes") << u"\"quoted\" 'both'"_s;
    QTest::newRow("backslash") << u"C:\\seo\\"_s;
    QTest::newRow("wildcards") << u"100%_off"_s;
    QTest::newRow("comment") << u"a -- b"_s;
    QTest::newRow("injection") << u"x'); DROP TABLE t_site; --"_s;
    QTest::newRow("chinese") << u"北京 SEO 优化"_s;
}

void TestRankDatabase::hostileTextsRoundTrip()
{
    QFETCH(QString, text);
    TestDatabase f(Today);
    // Written by the store itself: the texts go in as well as out.
    QVERIFY(f.database().AddSite(text, text, {{0, text}}, true).isDone());
    const qint64 site = f.database().GetSiteIdByDomain(text);
    QVERIFY(site > 0);
    QVERIFY(f.database().SiteExists(text));
    const qint64 key = f.database().GetKeywordId(text, site);
    QVERIFY(key > 0);
    QVERIFY(f.database().KeywordExists(text, site));

    // Wildcards match only themselves.
    QVERIFY(!f.database().SiteExists(u"100xyoff"_s));

    // Making the site current reads the texts back through the load path as well. t_site still
    // holding one row shows the statement-break text dropped nothing.
    QVERIFY(f.database().SetCurrentSite(site).isDone());
    QCOMPARE(f.currentSite().siteName, text);
    QCOMPARE(f.currentSite().domain, text);
    QCOMPARE(f.currentSite().keywords, (KeywordList{{key, text}}));
    QCOMPARE(f.scalar(u"SELECT count(*) FROM t_site"_s), 1);
}

QTEST_GUILESS_MAIN(TestRankDatabase)
#include "tst_rankdatabase.moc"
