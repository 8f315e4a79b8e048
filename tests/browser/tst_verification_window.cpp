#include "BrowserTestMain.h"
#include "FakeScriptedGoogle.h"
#include "FakeSearchEngine.h"
#include "FetchModeRouter.h"
#include "HttpFetcher.h"
#include "MessageBox.h"
#include "ProgressWindow.h"
#include "TestDatabase.h"
#include "VerificationWindow.h"
#include "WebEngineBrowserModule.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Domain = u"www.flowers.example"_s;
const QString Link = u"http://www.flowers.example/shop.html"_s;
const QString CaptchaTitle = u"我们的系统检测到您的计算机网络中存在异常流量"_s;

// A run from the window: Google through the browser engine (its second keyword meets a captcha),
// Baidu over plain HTTP beside it.
struct VerificationFixture
{
    FakeScriptedGoogle google;
    FakeSearchEngine baidu;
    TestDatabase db;
    QNetworkAccessManager network;
    HttpFetcherFactory http{network};
    // The module the program loads from its plugin.
    WebEngineBrowserModule browserModule;
    std::unique_ptr<PageFetcherFactory> browser;
    FetchModeRouter fetchers{http, [this] { return browser.get(); }};
    RankingRun run{db.database(), fetchers};
    KeywordList keywords;
    std::unique_ptr<ProgressWindow> dialog;

    explicit VerificationFixture(const QString& storage)
        : browser(browserModule.createFetchers(BrowserOptions{storage, {}}))
    {
        if (!google.start() || !baidu.start())
            qFatal("fake engines did not start");
        keywords = db.addCurrentSite(u"花店"_s, Domain, {u"鲜花速递"_s, u"网上订花"_s, u"生日礼物"_s});
        google.requireCaptcha(u"网上订花"_s);
        google.placeLink(u"鲜花速递"_s, 4, Link);
        google.placeLink(u"网上订花"_s, 17, Link);
        for (const KeywordEntry& keyword : std::as_const(keywords))
            baidu.placeLink(FakeEngine::Baidu, keyword.text, 1, Link);

        EngineProfile googleProfile = google.profile(EngineProfile::FetchMode::Browser);
        googleProfile.request.maxPages = 2;
        const CurrentSite& site = db.currentSite();
        dialog = std::make_unique<ProgressWindow>(
            run, QList<RunSite>{{site.siteId, site.siteName, site.domain, site.keywords}},
            QList<EngineProfile>{googleProfile, baidu.profile(FakeEngine::Baidu, 3000)});
        dialog->setBrowserModule([this] { return &browserModule; });
    }

    QString stored(FakeEngine engine, int keyword)
    {
        const qint64 id = keywords.at(keyword).id;
        return engine == FakeEngine::Google ? db.database().GetTodayGooglePosition(id)
                                            : db.database().GetTodayBaiduPosition(id);
    }

    VerificationWindow* window() const
    {
        return qobject_cast<VerificationWindow*>(dialog->verificationWindow(u"google"_s));
    }
};

} // namespace

// "需要人工验证": a captcha on Google's live page, passed (or not) by the person at the desk while
// the run waits for Google alone.
class TestVerificationWindow : public QObject
{
    Q_OBJECT

public:
    explicit TestVerificationWindow(const QString& storage) : m_storage(storage) {}

private Q_SLOTS:
    void init()
    {
        MessageBox::setTestMode(true);
        MessageBox::reset();
    }

    void aSolvedCaptchaClosesTheWindowAndTheRunGoesOn();
    void doneTooEarlyAsksAgainAndSkipGivesTheEngineUp();
    void stoppingTheRunClosesTheWindow();

private:
    QString freshFolder() { return m_storage.filePath(u"run-%1"_s.arg(++m_folders)); }

    const QDir m_storage;
    int m_folders = 0;
};

void TestVerificationWindow::aSolvedCaptchaClosesTheWindowAndTheRunGoesOn()
{
    VerificationFixture f(freshFolder());
    f.dialog->show();

    QTRY_VERIFY_WITH_TIMEOUT(f.window() && f.window()->isVisible(), 30000);
    VerificationWindow* window = f.window();
    QVERIFY(window->windowTitle().startsWith(u"需要人工验证"_s));
    const QString prompt = window->findChild<QLabel*>(u"verificationPrompt"_s)->text();
    QVERIFY2(prompt.startsWith(u"Google 要求人工验证"_s), qPrintable(prompt));
    QCOMPARE(window->doneButton()->text(), u"完成"_s);
    QCOMPARE(window->skipButton()->text(), u"跳过此引擎"_s);
    // The live page, captcha and all, is what the person sees.
    QWebEnginePage* page = window->view()->page();
    QTRY_COMPARE(page->title(), CaptchaTitle);

    // Baidu goes on while Google waits; Google asks nothing more.
    QTRY_COMPARE_WITH_TIMEOUT(f.run.engineProgress().at(1).done, 3, 10000);
    QCOMPARE(f.stored(FakeEngine::Baidu, 2), u"1"_s);
    QCOMPARE(f.run.engineProgress().at(0).done, 1);
    QCOMPARE(f.google.searches(), QStringList{u"鲜花速递@0"_s});

    page->runJavaScript(u"document.getElementById('solve').click();"_s);

    // Once the page shows results, the window goes by itself and Google goes on from the keyword
    // that met the captcha.
    QTRY_VERIFY_WITH_TIMEOUT(!f.window(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(f.run.isFinished(), 30000);
    QCOMPARE(f.stored(FakeEngine::Google, 0), u"4"_s);
    QCOMPARE(f.stored(FakeEngine::Google, 1), u"17"_s);
    QCOMPARE(f.stored(FakeEngine::Google, 2), u"100+"_s);
    QCOMPARE(f.google.captchasShown(), 1);
    QCOMPARE(f.google.searches(), (QStringList{u"鲜花速递@0"_s, u"网上订花@0"_s, u"网上订花@10"_s,
                                               u"生日礼物@0"_s, u"生日礼物@10"_s}));
    QVERIFY(f.run.summary().failures().isEmpty());
    QTRY_VERIFY(!f.dialog->isVisible());
}

void TestVerificationWindow::doneTooEarlyAsksAgainAndSkipGivesTheEngineUp()
{
    VerificationFixture f(freshFolder());
    f.dialog->show();
    QTRY_VERIFY_WITH_TIMEOUT(f.window() && f.window()->isVisible(), 30000);
    QPointer<VerificationWindow> first = f.window();

    // "完成" while the captcha is still there: Google asks for the page again, meets the captcha
    // again, and the window comes back.
    QTest::mouseClick(first->doneButton(), Qt::LeftButton);
    QTRY_VERIFY(!first);
    QTRY_VERIFY_WITH_TIMEOUT(f.window() && f.window()->isVisible(), 30000);
    QCOMPARE(f.google.captchasShown(), 2);

    QTest::mouseClick(f.window()->skipButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.run.isFinished(), 30000);
    QVERIFY(!f.window());

    const QList<TaskResult>& results = f.run.summary().results;
    const auto google = [&](int keyword) {
        for (const TaskResult& result : results) {
            if (result.engineKey == u"google"_s && result.target.keyword == f.keywords.at(keyword))
                return result.outcome;
        }
        return Outcome();
    };
    QCOMPARE(google(0).kind, Outcome::Kind::Found);
    QCOMPARE(google(1).kind, Outcome::Kind::Blocked);
    QCOMPARE(google(1).reason, Outcome::Reason::None);
    QCOMPARE(google(2).kind, Outcome::Kind::Blocked);
    QCOMPARE(google(2).reason, Outcome::Reason::EngineSkipped);
    QCOMPARE(f.stored(FakeEngine::Google, 1), QString());
    for (int k = 0; k < 3; ++k)
        QCOMPARE(f.stored(FakeEngine::Baidu, k), u"1"_s);
    QCOMPARE(f.google.searches(), QStringList{u"鲜花速递@0"_s});

    // The report says what happened to Google, in one line per cause.
    QTRY_VERIFY(!f.dialog->isVisible());
    const QString message = MessageBox::shown().constLast().text;
    QVERIFY2(message.contains(u"Google：需要人工验证（验证码）\nGoogle：已跳过此引擎，1 个关键词未统计"_s),
             qPrintable(message));
}

void TestVerificationWindow::stoppingTheRunClosesTheWindow()
{
    VerificationFixture f(freshFolder());
    f.dialog->show();
    QTRY_VERIFY_WITH_TIMEOUT(f.window() && f.window()->isVisible(), 30000);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(f.dialog->stopButton(), Qt::LeftButton);
    QVERIFY(f.run.isFinished());
    QTRY_VERIFY(!f.window());
    // The keyword that waited for the person was not asked again, nor the one after it.
    for (const TaskResult& result : f.run.summary().results) {
        if (result.engineKey == u"google"_s && result.target.keyword != f.keywords.at(0))
            QCOMPARE(result.outcome.reason, Outcome::Reason::Stopped);
    }
    QCOMPARE(f.google.searches(), QStringList{u"鲜花速递@0"_s});
    QTRY_VERIFY(!f.dialog->isVisible());
}

KEYRANK_BROWSER_TEST_MAIN(TestVerificationWindow, QApplication)
#include "tst_verification_window.moc"
