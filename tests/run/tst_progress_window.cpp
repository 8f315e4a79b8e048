#include "FakeSearchEngine.h"
#include "HttpFetcher.h"
#include "MessageBox.h"
#include "ProgressWindow.h"
#include "TestDatabase.h"
#include "UserTexts.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString Domain = u"www.flowers.example"_s;
const QString Link = u"http://www.flowers.example/shop.html"_s;
const QString ConfirmStop = u"确定要停止统计吗？\n已经记录的排名会保留，其余的关键词不再查询。"_s;

// A run of one site's keywords against local fake engines, in the progress window.
struct WindowFixture
{
    FakeSearchEngine engines;
    TestDatabase db;
    QList<EngineProfile> profiles;
    QNetworkAccessManager network;
    HttpFetcherFactory fetchers{network};
    RankingRun run{db.database(), fetchers};
    KeywordList keywords;

    explicit WindowFixture(const QStringList& keywordTexts)
    {
        if (!engines.start())
            qFatal("fake engines did not start");
        profiles = engines.profiles(3000);
        keywords = db.addCurrentSite(u"花店"_s, Domain, keywordTexts);
    }

    std::unique_ptr<ProgressWindow> dialog()
    {
        const CurrentSite& site = db.currentSite();
        return std::make_unique<ProgressWindow>(
            run, QList<RunSite>{{site.siteId, site.siteName, site.domain, site.keywords}}, profiles);
    }

    // One request at a time, this long apart, reading at most two pages a keyword.
    void pace(int engine, int pauseMs)
    {
        EngineProfile& profile = profiles[engine];
        profile.pacing.concurrency = 1;
        profile.pacing.minPauseMs = pauseMs;
        profile.pacing.maxPauseMs = pauseMs;
        profile.request.maxPages = 2;
    }

    // Aims the engine at a port nobody listens on.
    void makeUnreachable(int engine)
    {
        QTcpServer closed;
        if (!closed.listen(QHostAddress::LocalHost))
            qFatal("no free port");
        profiles[engine].request.urlTemplate = u"http://127.0.0.1:%1/search?q={q}"_s.arg(closed.serverPort());
    }

    QString stored(FakeEngine engine, int keyword)
    {
        const qint64 id = keywords.at(keyword).id;
        return engine == FakeEngine::Google ? db.database().GetTodayGooglePosition(id)
                                            : db.database().GetTodayBaiduPosition(id);
    }
};

QString labelText(const ProgressWindow& dialog, const QString& name)
{
    const auto* label = dialog.findChild<QLabel*>(name);
    return label ? label->text() : u"<no label %1>"_s.arg(name);
}

// The counts of one engine's row: done/total, found, not found, failed.
QStringList counts(const ProgressWindow& dialog, const QString& engine)
{
    return {labelText(dialog, u"doneLabel_"_s + engine), labelText(dialog, u"foundLabel_"_s + engine),
            labelText(dialog, u"notFoundLabel_"_s + engine), labelText(dialog, u"failedLabel_"_s + engine)};
}

} // namespace

// The progress window of a long run: what it shows while the run goes on, and how the user ends
// it early.
class TestProgressWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        MessageBox::setTestMode(true);
        MessageBox::reset();
    }

    void countsAndTimeLeftFollowTheTasksUntilStopped();
    void completionIcon_data();
    void completionIcon();
    void timeLeftInWords_data();
    void timeLeftInWords();
};

void TestProgressWindow::countsAndTimeLeftFollowTheTasksUntilStopped()
{
    WindowFixture f({u"鲜花"_s, u"玫瑰"_s, u"百合"_s});
    // Google gets through its three keywords at once; Baidu answers its first and then, a
    // minute per request, would keep the run going for two more minutes.
    f.pace(0, 20);
    f.pace(1, 60'000);
    f.engines.placeLink(FakeEngine::Google, u"鲜花"_s, 3, Link);
    f.engines.failPage(FakeEngine::Google, u"百合"_s, 1, FakeHttpServer::Response::withStatus(503));
    f.engines.placeLink(FakeEngine::Baidu, u"鲜花"_s, 1, Link);

    const std::unique_ptr<ProgressWindow> dialog = f.dialog();
    // The bar keeps its place; the dialog grows below it for the counts and "停止".
    QCOMPARE(dialog->width(), 428);
    QCOMPARE(dialog->progressBar()->geometry(), QRect(32, 32, 368, 24));
    QCOMPARE(dialog->findChild<QTimer*>(u"时钟1"_s)->interval(), 500);
    QPushButton* stop = dialog->stopButton();
    QCOMPARE(stop->text(), u"停止"_s);
    QVERIFY(stop->geometry().translated(stop->parentWidget()->pos()).top() > 56);
    QVERIFY(dialog->rect().contains(stop->geometry().translated(stop->parentWidget()->pos())));

    dialog->show();
    QTRY_COMPARE(counts(*dialog, u"google"_s), (QStringList{u"3/3"_s, u"1"_s, u"1"_s, u"1"_s}));
    QTRY_COMPARE(counts(*dialog, u"baidu"_s), (QStringList{u"1/3"_s, u"1"_s, u"0"_s, u"0"_s}));
    QCOMPARE(dialog->progressBar()->value(), 66); // four tasks of six, truncated
    // Two Baidu keywords of one page each, a minute apart.
    QTRY_COMPARE(labelText(*dialog, u"timeLeftLabel"_s), u"剩余时间：约 2 分钟"_s);

    // Answering no leaves the run alone.
    MessageBox::setNextAnswer(QMessageBox::No);
    QTest::mouseClick(stop, Qt::LeftButton);
    QCOMPARE(MessageBox::shownTexts(), QStringList{ConfirmStop});
    QCOMPARE(MessageBox::shown().at(0).icon, QMessageBox::Question);
    QVERIFY(!f.run.isFinished());
    QVERIFY(dialog->isVisible());

    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(f.run.isFinished());
    QVERIFY(f.run.summary().stopped);
    QTRY_VERIFY(!dialog->isVisible());
    const qsizetype asked = f.engines.queries().size();

    // One question per click, then the completion message naming what was not ranked.
    QCOMPARE(MessageBox::shownTexts(),
             (QStringList{ConfirmStop, ConfirmStop,
                          u"统计已停止。请点击确定继续。\n其中 1 项查询失败，未记录排名：\n"
                          u"Google：服务器返回 HTTP 503\n"
                          u"其中 2 项因停止而没有统计，未记录排名；可以稍后点击“重试失败项”补上。"_s}));
    const MessageBox::Shown& done = MessageBox::shown().last();
    QCOMPARE(done.icon, QMessageBox::Information);
    QVERIFY2(done.details.contains(u"百度「玫瑰」：统计已停止，未查询"_s), qPrintable(done.details));
    QVERIFY2(done.details.contains(u"百度「百合」：统计已停止，未查询"_s), qPrintable(done.details));
    QVERIFY2(done.details.contains(u"Google「百合」第 1 页"_s), qPrintable(done.details));

    // What was stored stays; nothing more is asked or stored.
    QCOMPARE(f.stored(FakeEngine::Google, 0), u"3"_s);
    QCOMPARE(f.stored(FakeEngine::Google, 1), u"100+"_s);
    QCOMPARE(f.stored(FakeEngine::Baidu, 0), u"1"_s);
    QCOMPARE(f.stored(FakeEngine::Baidu, 1), QString());
    QCOMPARE(f.stored(FakeEngine::Baidu, 2), QString());
    QTest::qWait(300);
    QCOMPARE(f.engines.queries().size(), asked);
    QCOMPARE(f.db.count(u"t_order"_s), 2);
}

void TestProgressWindow::completionIcon_data()
{
    QTest::addColumn<bool>("googleReachable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");

    QTest::newRow("every task failed")
        << false << u"操作完成。请点击确定继续。\n全部 2 项查询都失败了，没有记录任何排名。\n"_s
        << int(QMessageBox::Warning);
    QTest::newRow("one engine failed")
        << true << u"操作完成。请点击确定继续。\n其中 1 项查询失败，未记录排名：\n百度：网络错误"_s
        << int(QMessageBox::Information);
}

void TestProgressWindow::completionIcon()
{
    QFETCH(bool, googleReachable);
    QFETCH(QString, text);
    QFETCH(int, icon);

    WindowFixture f({u"鲜花"_s});
    f.engines.placeLink(FakeEngine::Google, u"鲜花"_s, 2, Link);
    if (!googleReachable)
        f.makeUnreachable(0);
    f.makeUnreachable(1);

    const std::unique_ptr<ProgressWindow> dialog = f.dialog();
    dialog->show();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 5000);
    // Then a line per engine that failed, in the network's own words.
    QCOMPARE(MessageBox::shownTexts().size(), 1);
    QVERIFY2(MessageBox::shownTexts().at(0).startsWith(text), qPrintable(MessageBox::shownTexts().at(0)));
    QCOMPARE(int(MessageBox::shown().at(0).icon), icon);
    QCOMPARE(MessageBox::shown().at(0).title, u"温馨提示"_s);
}

void TestProgressWindow::timeLeftInWords_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");

    QTest::newRow("no estimate yet") << qint64(-1) << u"剩余时间：正在估算…"_s;
    QTest::newRow("seconds") << qint64(59'999) << u"剩余时间：不到 1 分钟"_s;
    QTest::newRow("one minute") << qint64(60'000) << u"剩余时间：约 1 分钟"_s;
    QTest::newRow("a started minute counts") << qint64(60'001) << u"剩余时间：约 2 分钟"_s;
    QTest::newRow("whole hours") << qint64(2 * 3'600'000) << u"剩余时间：约 2 小时"_s;
    QTest::newRow("hours and minutes")
        << qint64(3'600'000 + 29 * 60'000 + 1) << u"剩余时间：约 1 小时 30 分钟"_s;
}

void TestProgressWindow::timeLeftInWords()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(UserTexts::timeLeft(ms), text);
}

QTEST_MAIN(TestProgressWindow)
#include "tst_progress_window.moc"
