#include "AppContext.h"
#include "BrowserModule.h"
#include "FakeScriptedGoogle.h"
#include "FixedClock.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 12, 13);
const QString Domain = u"www.flowers.example"_s;

// Whether Qt WebEngine is in this process; unknown (nullopt) where the platform does not tell.
std::optional<bool> webEngineLoaded()
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return std::nullopt;
    return maps.readAll().contains("libQt6WebEngineCore");
}

// The flower shop, ranked on Google through the browser engine, as the program ranks it: the
// context loads the browser module from the plugin it is given the first time a browser-mode
// engine asks for a page.
struct PluginFixture
{
    TestDatabase db{Today};
    KeywordList keywords;
    EngineProfile google;
    std::unique_ptr<AppContext> context;

    PluginFixture(const FakeScriptedGoogle& fake, const QString& plugin)
        : keywords(db.addCurrentSite(u"花店"_s, Domain, {u"鲜花速递"_s, u"网上订花"_s})),
          google(fake.profile(EngineProfile::FetchMode::Browser))
    {
        google.request.maxPages = 2;
        context = std::make_unique<AppContext>(db.path(), std::make_unique<FixedClock>(Today),
                                               QList<EngineProfile>{google}, plugin);
        if (!context->openDatabase().opened())
            qFatal("the context does not open the test database");
    }

    RunSummary rank()
    {
        RankingRun& run = context->newRun();
        QSignalSpy finished(&run, &RankingRun::finished);
        const CurrentSite& site = db.currentSite();
        run.start({{site.siteId, site.siteName, site.domain, site.keywords}}, {google});
        if (!finished.wait(60000) && finished.isEmpty())
            qWarning("the run did not finish");
        return run.summary();
    }

    QString stored(int keyword) { return db.database().GetTodayGooglePosition(keywords.at(keyword).id); }
};

} // namespace

// The program does not link Qt WebEngine: it loads the browser module from its plugin when a
// browser-mode engine is first used. This test links what the program links, not the browser.
class TestBrowserPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_google.start());
        m_google.placeLink(u"鲜花速递"_s, 4, u"http://www.flowers.example/"_s);
        m_google.placeLink(u"网上订花"_s, 15, u"http://www.flowers.example/shop.html"_s);
    }

    // Before any browser start: without its plugin, the engine's pages fail as "no browser
    // engine", nothing is stored, and the reason is kept for the log.
    void withoutThePluginTheEngineFailsAndNothingIsStored()
    {
        QTemporaryDir nowhere;
        PluginFixture f(m_google, nowhere.filePath(u"keyrank-browser"_s));
        const RunSummary summary = f.rank();

        // The first page fails; the engine's other task is then not run, for the same reason.
        QCOMPARE(summary.results.size(), 2);
        QCOMPARE(summary.failures().size(), 2);
        QCOMPARE(summary.results.at(0).outcome.kind, Outcome::Kind::NetworkError);
        for (const TaskResult& result : summary.results)
            QCOMPARE(result.outcome.http.kind, HttpFailure::Kind::BrowserUnavailable);
        QCOMPARE(f.stored(0), QString());
        QVERIFY(f.context->browserModule() == nullptr);
        QVERIFY(!f.context->browserModuleError().isEmpty());
        QVERIFY(m_google.searches().isEmpty());
        if (const std::optional<bool> loaded = webEngineLoaded())
            QVERIFY2(!*loaded, "Qt WebEngine is loaded although no browser was needed");
    }

    void theLoadedPluginRanksThroughTheBrowser()
    {
        PluginFixture f(m_google, QStringLiteral(KEYRANK_BROWSER_PLUGIN));
        const RunSummary summary = f.rank();

        QVERIFY2(f.context->browserModule(), qPrintable(f.context->browserModuleError()));
        QCOMPARE(summary.results.size(), 2);
        QCOMPARE(f.stored(0), u"4"_s);
        QCOMPARE(f.stored(1), u"15"_s);
        QCOMPARE(m_google.searches(), (QStringList{u"鲜花速递@0"_s, u"网上订花@0"_s, u"网上订花@10"_s}));
        if (const std::optional<bool> loaded = webEngineLoaded())
            QVERIFY(*loaded);
    }

private:
    FakeScriptedGoogle m_google;
};

// Started as the program starts its window.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TestBrowserPlugin test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_browser_plugin.moc"
