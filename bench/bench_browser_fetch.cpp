// Browser mode against plain HTTP: 200 keywords ranked on the same local Google-layout result
// pages (about 200 KB each, results in the HTML so that both modes can read them), the same
// profile but for its fetch mode, pauses off, one page at a time as Google's profile asks. Half
// the keywords are on page 1, half on neither of two pages: 300 pages each way.
//
// The page rate of each mode is compared twice. First with pages served at once, which shows
// what each mode costs by itself, beside the floor of the browser engine: a bare QWebEnginePage
// loading the same pages one after the other, reading nothing. Then, on 60 keywords, with every
// page answered after 250 ms, as a real engine answers from afar: the goal (browser mode at
// least 0.3 times plain HTTP's page rate) is about this, what a user's run sees.
//
// The memory of the browser run is watched: this process and the browser engine's processes
// (renderer, utilities), summed as proportional set size so that pages they share count once
// (goal: at most 400 MB at the peak). The browser engine is started and warmed on a few keywords
// before either mode is timed.
//
// Prints one line; exits with failure when a run goes wrong or takes longer than the time limit.

#include "BrowserFetcherFactory.h"
#include "EngineProfiles.h"
#include "FakeHttpServer.h"
#include "FetchModeRouter.h"
#include "HttpFetcher.h"
#include "ProcessMemory.h"
#include "RankingRun.h"
#include "TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int Keywords = 200;
constexpr int LatencyKeywords = 60;
constexpr int LatencyMs = 250;
constexpr int WarmUpKeywords = 6;
constexpr int FoundPosition = 3;
constexpr qsizetype PageBytes = 200 * 1024;
constexpr double RateGoal = 0.3;
constexpr double MemoryGoalMb = 400;
constexpr int RunLimitMs = 600'000;
const QString Domain = u"browser-bench.example"_s;
const QString SiteLink = u"https://www.browser-bench.example/products/"_s;

void printLine(const QString& line)
{
    QTextStream(stdout) << "bench_browser_fetch: " << line << Qt::endl;
}

[[noreturn]] void fail(const QString& why)
{
    printLine(u"FAILED: "_s + why);
    std::exit(EXIT_FAILURE);
}

// A Google result page as it is once rendered: #search/#rso, ten results, a next-page link, and
// inline script up to a realistic size.
QByteArray resultPage(int start, bool withSite)
{
    QString html = u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>bench - Google 搜索</title>"
                   u"</head><body><div id=\"search\"><div id=\"rso\">"_s;
    for (int i = 1; i <= 10; ++i) {
        const QString link =
            withSite && i == FoundPosition ? SiteLink : u"https://unrelated-%1.example/page"_s.arg(start + i);
        html += u"<div class=\"g\"><div><a href=\"%1\"><br><h3>结果 %2</h3><cite>%1</cite></a></div>"
                u"<div><span>这是第 %2 条结果的摘要，说明网页的内容。</span></div></div>"_s.arg(link)
                    .arg(start + i);
    }
    html += u"</div></div><a id=\"pnnext\" href=\"/search?start=%1\">下一页</a><script>"_s.arg(start + 10);
    for (int i = 0; html.size() < PageBytes; ++i)
        html += u"(function(){var e%1=document.getElementById('r%1');if(e%1){e%1.title='x';}})();\n"_s.arg(i);
    return (html + u"</script></body></html>"_s).toUtf8();
}

// Serves the pages from a thread of its own, so that neither mode waits on the server's turn of
// the event loop.
class PageServer final : public QThread
{
public:
    ~PageServer() override
    {
        quit();
        wait();
    }

    quint16 startServing()
    {
        start();
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_port != 0 || m_failed; });
        return m_port;
    }

    qint64 requests() const { return m_requests.load(); }
    // How long every result page waits before it is answered, from now on.
    void setLatencyMs(int ms) { m_latencyMs = ms; }

protected:
    void run() override
    {
        const QByteArray found = resultPage(0, true);
        const QByteArray page1 = resultPage(0, false);
        const QByteArray page2 = resultPage(10, false);
        FakeHttpServer server;
        server.setHandler([&](const FakeHttpServer::Request& request) {
            const QUrlQuery query(QString::fromUtf8(request.query()));
            const bool withSite = query.queryItemValue(u"q"_s, QUrl::FullyDecoded).endsWith(u" site"_s);
            const int start = query.queryItemValue(u"start"_s).toInt();
            // The browser asks for a favicon too; only result pages count.
            if (request.path() != "/search")
                return FakeHttpServer::Response::withStatus(404);
            ++m_requests;
            FakeHttpServer::Response response =
                FakeHttpServer::Response::text(start == 0 ? (withSite ? found : page1) : page2);
            response.delayMs = m_latencyMs.load();
            return response;
        });
        {
            std::lock_guard lock(m_mutex);
            if (server.listen())
                m_port = server.port();
            else
                m_failed = true;
        }
        m_ready.notify_all();
        exec();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    quint16 m_port = 0;
    bool m_failed = false;
    std::atomic<qint64> m_requests{0};
    std::atomic<int> m_latencyMs{0};
};

#ifdef Q_OS_LINUX
// Proportional set size of a process in KB, from smaps_rollup; 0 when it is gone.
qint64 pssKb(const QString& pid)
{
    QFile file(u"/proc/%1/smaps_rollup"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// This process and every process below it (the browser engine's zygote, renderers, utilities).
QStringList processTree()
{
    QHash<QString, QStringList> children;
    for (const QString& pid : QDir(u"/proc"_s).entryList({u"[0-9]*"_s}, QDir::Dirs)) {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        children[QString::fromLatin1(fields.value(1))].append(pid);
    }
    QStringList tree{QString::number(getpid())};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.value(tree.at(i));
    return tree;
}
#endif

// The memory of this process and its browser engine, sampled while a run goes on.
class MemoryWatch
{
public:
    MemoryWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { sample(); });
        m_timer.start(200);
    }

    void sample()
    {
#ifdef Q_OS_LINUX
        qint64 total = 0;
        const QStringList tree = processTree();
        for (const QString& pid : tree)
            total += pssKb(pid);
        m_peakKb = std::max(m_peakKb, total);
        m_processes = std::max(m_processes, int(tree.size()));
#endif
    }
    qint64 peakKb() const
    {
        return m_peakKb;
    }
    int processes() const
    {
        return m_processes;
    }

private:
    QTimer m_timer;
    qint64 m_peakKb = -1;
    int m_processes = 0;
};

struct Measured
{
    double seconds = 0;
    qint64 pages = 0;
    RunSummary summary;
};

Measured rank(PageFetcherFactory& fetchers, const EngineProfile& profile, int keywords, PageServer& server)
{
    TestDatabase db;
    QStringList texts;
    for (int i = 0; i < keywords; ++i)
        texts.append(u"关键词 %1%2"_s.arg(i).arg(i % 2 == 0 ? u" site"_s : QString()));
    const KeywordList list = db.addCurrentSite(u"基准"_s, Domain, texts);
    RankingRun run(db.database(), fetchers);
    QEventLoop loop;
    QObject::connect(&run, &RankingRun::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(RunLimitMs, &loop,
                       [] { fail(u"a run did not finish within %1 s"_s.arg(RunLimitMs / 1000)); });
    const qint64 before = server.requests();
    QElapsedTimer clock;
    clock.start();
    run.start({{db.currentSite().siteId, u"基准"_s, Domain, list}}, {profile});
    if (!run.isFinished())
        loop.exec();
    Measured measured;
    measured.seconds = double(clock.nsecsElapsed()) / 1e9;
    measured.pages = server.requests() - before;
    measured.summary = run.summary();
    for (const TaskResult& result : measured.summary.results) {
        const bool site = result.target.keyword.text.endsWith(u" site"_s);
        const bool right =
            site ? result.outcome.kind == Outcome::Kind::Found && result.outcome.position == FoundPosition
                 : result.outcome.kind == Outcome::Kind::NotFound;
        if (!right)
            fail(u"「%1」 came out as kind %2 (%3)"_s.arg(result.target.keyword.text)
                     .arg(int(result.outcome.kind))
                     .arg(result.outcome.http.technicalText()));
    }
    return measured;
}

// The browser engine alone: the same pages loaded one after the other in a page of its own,
// each as soon as the previous one has loaded. Returns pages per second.
double bareBrowserRate(quint16 port, int keywords)
{
    QWebEngineProfile profile; // off the record
    QWebEnginePage page(&profile);
    QStringList urls;
    for (int i = 0; i < keywords; ++i) {
        const QString base = u"http://127.0.0.1:%1/search?q=bare%2%3"_s.arg(port).arg(i).arg(
            i % 2 == 0 ? u"%20site"_s : QString());
        urls.append(base + u"&start=0"_s);
        if (i % 2 != 0)
            urls.append(base + u"&start=10"_s);
    }
    QEventLoop loop;
    qsizetype next = 0;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&] {
        if (next == urls.size())
            loop.quit();
        else
            page.load(QUrl(urls.at(next++)));
    });
    QElapsedTimer clock;
    clock.start();
    page.load(QUrl(urls.at(next++)));
    loop.exec();
    return double(urls.size()) / (double(clock.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char* argv[])
{
    // The browser engine writes to its folder until it shuts down with the application.
    QTemporaryDir storage;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);

    PageServer server;
    const quint16 port = server.startServing();
    if (port == 0)
        fail(u"the page server did not start"_s);

    EngineProfile browserProfile = *EngineProfiles::builtIn().find(u"google"_s);
    browserProfile.request.urlTemplate = u"http://127.0.0.1:%1/search?q={q}&start={offset}"_s.arg(port);
    browserProfile.request.ownHosts = {u"127.0.0.1"_s};
    browserProfile.request.maxPages = 2;
    browserProfile.pacing.minPauseMs = 0;
    browserProfile.pacing.maxPauseMs = 0;
    browserProfile.pacing.retries = 0;
    EngineProfile httpProfile = browserProfile;
    httpProfile.fetchMode = EngineProfile::FetchMode::Http;

    QNetworkAccessManager network;
    HttpFetcherFactory http(network);
    BrowserFetcherFactory browser(BrowserOptions{storage.path(), {}});
    FetchModeRouter fetchers(http, [&browser] { return &browser; });

    // The browser engine starts, and both modes have their connections and caches warm.
    rank(fetchers, browserProfile, WarmUpKeywords, server);
    rank(fetchers, httpProfile, WarmUpKeywords, server);

    bareBrowserRate(port, WarmUpKeywords);
    const double bareRate = bareBrowserRate(port, Keywords);
    const Measured plain = rank(fetchers, httpProfile, Keywords, server);
    ProcessMemory::resetPeak();
    MemoryWatch memory;
    const Measured rendered = rank(fetchers, browserProfile, Keywords, server);
    memory.sample();

    server.setLatencyMs(LatencyMs);
    const Measured plainFar = rank(fetchers, httpProfile, LatencyKeywords, server);
    const Measured renderedFar = rank(fetchers, browserProfile, LatencyKeywords, server);

    const double plainRate = double(plain.pages) / plain.seconds;
    const double browserRate = double(rendered.pages) / rendered.seconds;
    const double plainFarRate = double(plainFar.pages) / plainFar.seconds;
    const double browserFarRate = double(renderedFar.pages) / renderedFar.seconds;
    const double ratio = browserFarRate / plainFarRate;
    const double peakMb = double(memory.peakKb()) / 1024.0;
    const bool rateOk = ratio >= RateGoal;
    const bool memoryOk = memory.peakKb() >= 0 && peakMb <= MemoryGoalMb;
    printLine(
        u"%1 keywords, %2 pages each way (%3 KB) served at once: http %4 pages/s, browser %5 pages/s, "
        u"ratio %6, bare Qt WebEngine loads %7 pages/s; "_s.arg(
            QString::number(Keywords), QString::number(rendered.pages), QString::number(PageBytes / 1024),
            QString::number(plainRate, 'f', 1), QString::number(browserRate, 'f', 1),
            QString::number(browserRate / plainRate, 'f', 2), QString::number(bareRate, 'f', 1)) +
        u"%1 keywords, %2 pages each way answered after %3 ms: http %4 pages/s, browser %5 pages/s, "
        u"ratio %6 (goal >= %7) %8; "_s.arg(
            QString::number(LatencyKeywords), QString::number(renderedFar.pages), QString::number(LatencyMs),
            QString::number(plainFarRate, 'f', 2), QString::number(browserFarRate, 'f', 2),
            QString::number(ratio, 'f', 2), QString::number(RateGoal, 'f', 1),
            rateOk ? u"ok"_s : u"BELOW GOAL"_s) +
        u"peak memory of the browser run %1 MB PSS over %2 processes (goal <= %3 MB) %4, this process's "
        u"VmHWM %5 MB"_s.arg(memory.peakKb() >= 0 ? QString::number(peakMb, 'f', 0) : u"n/a"_s)
            .arg(memory.processes())
            .arg(MemoryGoalMb, 0, 'f', 0)
            .arg(memoryOk ? u"ok"_s : u"ABOVE GOAL"_s)
            .arg(QString::number(double(ProcessMemory::peakKb()) / 1024.0, 'f', 0)));
    if (plain.pages != rendered.pages || plainFar.pages != renderedFar.pages)
        fail(u"the modes asked for different pages: %1 and %2 over HTTP, %3 and %4 in the browser"_s
                 .arg(plain.pages)
                 .arg(plainFar.pages)
                 .arg(rendered.pages)
                 .arg(renderedFar.pages));
    return EXIT_SUCCESS;
}
