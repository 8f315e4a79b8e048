// A ranking run of 500 keywords against Google and Baidu stand-ins that answer at once: half the
// keywords are on the first result page of both engines, half on none of the ten pages, so the
// run makes 2 x (250 x 1 + 250 x 10) = 5,500 requests. The reference is a bare
// QNetworkAccessManager loop making the same requests in the same pattern: 1,000 chains started
// together, each asking for its next page only when the previous one has arrived, as a task
// does (the network layer runs six per engine at a time, the run's queues as many). Their request rates
// compare what the run adds to each request: the request wrapper, body decoding, link extraction and saving
// the positions. The database is a file in the system's temporary folder: where that lies on a disk, a save
// costs what it costs on the user's machine.
//
// The stand-ins serve pages built and compressed before the first request, from a thread of
// their own, so that neither measurement waits on them; the result line says how busy they were
// and how much CPU the UI thread spent per request on either side.
// Prints one line; exits with failure when the run goes wrong or exceeds the time limit.
//
// Usage: bench_ranking_run [--page-kb N]   (pad the result pages to at least N KB)

#include "HttpFetcher.h"
#include "InstantSearchEngines.h"
#include "ProcessMemory.h"
#include "RankingRun.h"
#include "TestDatabase.h"
#include "TextCodec.h"
#include "ThreadCpuTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Keywords = 500;
constexpr int Rounds = 3;
constexpr int WarmUpKeywords = 20;
constexpr double Target = 0.8;
constexpr std::chrono::seconds TimeLimit{240};
// Far beyond what a local answer takes, yet a stalled exchange still ends well within the limit.
constexpr int RequestTimeoutMs = 30000;

const QString Domain = u"rank-bench.example"_s;
const QString SiteLink = u"http://www.rank-bench.example/products/index.html"_s;

void printLine(const QString& line)
{
    QTextStream(stdout) << "bench_ranking_run: " << line << Qt::endl;
}

[[noreturn]] void fail(const QString& why)
{
    printLine(u"FAILED: "_s + why);
    std::exit(EXIT_FAILURE);
}

// Ends the process with a clear message when the whole benchmark has not finished in time: a
// stuck event loop cannot be trusted to stop itself.
class Watchdog
{
public:
    Watchdog(std::chrono::seconds limit, const InstantSearchEngines& engines)
        : m_thread([this, limit, &engines] {
              std::unique_lock lock(m_mutex);
              if (m_stopped.wait_for(lock, limit, [this] { return m_done; }))
                  return;
              std::printf("bench_ranking_run: FAILED: not finished within the %lld s limit (%s: %lld of "
                          "%lld requests served)\n",
                          static_cast<long long>(limit.count()), m_phase.load(),
                          static_cast<long long>(engines.requests()),
                          static_cast<long long>(m_expected.load()));
              std::fflush(stdout);
              std::_Exit(EXIT_FAILURE);
          })
    {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_stopped.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // phase must be a string literal.
    void enter(const char* phase, qint64 expectedRequests)
    {
        m_phase.store(phase);
        m_expected.store(expectedRequests);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_done = false;
    std::atomic<const char*> m_phase{"setting up"};
    std::atomic<qint64> m_expected{0};
    std::thread m_thread; // last: it reads the members above
};

QString keywordText(int i)
{
    // Spaces, ASCII, punctuation and Chinese: what users type, and what each engine encodes its
    // own way.
    static const QStringList stems = {u"鲜花速递"_s, u"北京 租房"_s,   u"seo 优化 & 排名"_s,
                                      u"二手车"_s,   u"手机壳 定制"_s, u"英语培训 (周末)"_s};
    return stems[i % stems.size()] + u' ' + QString::number(i + 1);
}

bool isFound(int i)
{
    return i % 2 == 0;
}

// The URLs one task asks for, in order, built from the engine's URL template.
QList<QUrl> chainUrls(const EngineProfile& engine, const QString& keyword, bool found)
{
    const QByteArray encoded = engine.request.keywordEncoding == EngineProfile::KeywordEncoding::Gbk
                                   ? PercentEncodeBytes(TextToGbk(keyword))
                                   : EncodeUriComponent(keyword);
    QList<QUrl> urls;
    const int pages = found ? 1 : 10;
    for (int page = 1; page <= pages; ++page) {
        QString url = engine.request.urlTemplate;
        url.replace(u"{q}"_s, QString::fromLatin1(encoded));
        url.replace(u"{offset}"_s, QString::number((page - 1) * 10));
        urls.append(QUrl(url, QUrl::StrictMode));
    }
    return urls;
}

qint64 requestCount(qsizetype keywords)
{
    const qsizetype found = (keywords + 1) / 2;
    return 2 * (found * 1 + (keywords - found) * 10);
}

// The reference: QNetworkAccessManager alone, every chain asking for its next URL when the
// previous answer is in.
class BareLoop
{
public:
    BareLoop(QNetworkAccessManager& network, const QList<QList<QUrl>>& chains)
        : m_network(network), m_chains(chains)
    {}

    // false with the first error when an answer was not a page.
    bool run(QString* error)
    {
        m_next.assign(size_t(m_chains.size()), 0);
        m_open = m_chains.size();
        m_error.clear();
        for (qsizetype chain = 0; chain < m_chains.size(); ++chain)
            request(chain);
        if (m_open > 0)
            m_loop.exec();
        *error = m_error;
        return m_error.isEmpty();
    }

private:
    void request(qsizetype chain)
    {
        QNetworkReply* reply = m_network.get(QNetworkRequest(m_chains[chain][m_next[size_t(chain)]]));
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [this, reply, chain] { finished(reply, chain); });
    }

    void finished(QNetworkReply* reply, qsizetype chain)
    {
        const QByteArray body = reply->readAll();
        if (m_error.isEmpty() && (reply->error() != QNetworkReply::NoError || body.isEmpty()))
            m_error = u"%1: %2"_s.arg(reply->url().toString(), reply->errorString());
        reply->deleteLater();
        if (++m_next[size_t(chain)] < m_chains[chain].size())
            request(chain);
        else if (--m_open == 0)
            m_loop.quit();
    }

    QNetworkAccessManager& m_network;
    const QList<QList<QUrl>>& m_chains;
    std::vector<qsizetype> m_next;
    qsizetype m_open = 0;
    QString m_error;
    QEventLoop m_loop;
};

struct Timing
{
    double seconds = 0;
    qint64 uiCpuNs = -1;
    qint64 engineCpuNs = -1;
};

template <typename Work> Timing timed(const InstantSearchEngines& engines, Work work)
{
    const qint64 ui = ThreadCpuTime::nowNs();
    const qint64 server = engines.cpuTimeNs();
    QElapsedTimer timer;
    timer.start();
    work();
    Timing timing;
    timing.seconds = double(timer.nsecsElapsed()) / 1e9;
    if (ui >= 0)
        timing.uiCpuNs = ThreadCpuTime::nowNs() - ui;
    if (server >= 0)
        timing.engineCpuNs = engines.cpuTimeNs() - server;
    return timing;
}

// A whole run, from start to its finished signal.
RunSummary runToCompletion(RankDatabase& database, PageFetcherFactory& fetchers, const CurrentSite& site,
                           const QList<EngineProfile>& engines)
{
    RankingRun run(database, fetchers);
    QEventLoop loop;
    QObject::connect(&run, &RankingRun::finished, &loop, &QEventLoop::quit);
    run.start({{site.siteId, site.siteName, site.domain, site.keywords}}, engines);
    if (!run.isFinished())
        loop.exec();
    return run.summary();
}

// Empty when every task ended with the position its pages hold, stored in the database.
QString checkRun(const CurrentSite& site, RankDatabase& database, const RunSummary& summary)
{
    const QList<TaskResult> failures = summary.failures();
    if (!failures.isEmpty()) {
        const TaskResult& first = failures.first();
        return u"%1 of %2 tasks failed; the first: %3 \"%4\" page %5: %6"_s.arg(failures.size())
            .arg(summary.total)
            .arg(first.engineName, first.target.keyword.text)
            .arg(first.outcome.page)
            .arg(first.outcome.detail);
    }
    QHash<QString, int> positions; // engine key + keyword ID
    for (const TaskResult& result : summary.results)
        positions.insert(result.engineKey + QString::number(result.target.keyword.id),
                         result.outcome.kind == Outcome::Kind::Found ? result.outcome.position
                                                                     : RankingRun::NotFoundPosition);
    for (qsizetype i = 0; i < site.keywords.size(); ++i) {
        const bool found = isFound(int(i));
        const int expected = found ? InstantSearchEngines::FoundPosition : RankingRun::NotFoundPosition;
        const QString stored = found ? QString::number(expected) : u"100+"_s;
        const KeywordEntry& keyword = site.keywords[i];
        const int google = positions.value(u"google"_s + QString::number(keyword.id));
        const int baidu = positions.value(u"baidu"_s + QString::number(keyword.id));
        if (google != expected || baidu != expected ||
            database.GetTodayGooglePosition(keyword.id) != stored ||
            database.GetTodayBaiduPosition(keyword.id) != stored) {
            return u"\"%1\": positions %2 (Google) and %3 (Baidu), expected %4"_s.arg(keyword.text)
                .arg(google)
                .arg(baidu)
                .arg(expected);
        }
    }
    return {};
}

// Both sides must have made the same requests and received the same bytes.
void checkRequests(const InstantSearchEngines& engines, qint64 expected, const QString& phase)
{
    if (engines.unexpectedRequests() != 0 || engines.requests() != expected ||
        engines.compressedAnswers() != expected) {
        fail(u"%1 made %2 requests (%3 unexpected, %4 answered compressed), not %5"_s.arg(phase)
                 .arg(engines.requests())
                 .arg(engines.unexpectedRequests())
                 .arg(engines.compressedAnswers())
                 .arg(expected));
    }
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QString mb(qint64 kb)
{
    return QString::number(double(kb) / 1024.0, 'f', 1);
}

QString kb(qsizetype bytes)
{
    return QString::number(double(bytes) / 1024.0, 'f', 1);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    qsizetype minimumPageBytes = 0;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == u"--page-kb"_s) {
        bool ok = false;
        minimumPageBytes = arguments[2].toLongLong(&ok) * 1024;
        if (!ok || minimumPageBytes < 0)
            fail(u"--page-kb wants a number of KB"_s);
    } else if (arguments.size() != 1) {
        fail(u"usage: bench_ranking_run [--page-kb N]"_s);
    }

    TestDatabase db;
    if (!db.isOpen())
        fail(u"no database: "_s + db.error());
    QStringList texts;
    QHash<QString, bool> found;
    for (int i = 0; i < Keywords; ++i) {
        texts.append(keywordText(i));
        found.insert(texts.last(), isFound(i));
    }
    if (db.addCurrentSite(u"排名基准"_s, Domain, texts).size() != Keywords)
        fail(u"the site and its keywords could not be stored: "_s + db.connection().lastError());
    const CurrentSite& site = db.currentSite();

    InstantSearchEngines engines(found, SiteLink, minimumPageBytes);
    QString error;
    if (!engines.startServing(&error))
        fail(error);
    Watchdog watchdog(TimeLimit, engines);

    const QList<EngineProfile> profiles = engines.profiles(RequestTimeoutMs);
    QNetworkAccessManager network;
    HttpFetcherFactory fetchers(network);

    // Google then Baidu, keyword by keyword.
    QList<QList<QUrl>> chains;
    for (int i = 0; i < Keywords; ++i) {
        chains.append(chainUrls(profiles[0], texts[i], isFound(i)));
        chains.append(chainUrls(profiles[1], texts[i], isFound(i)));
    }
    const qint64 expected = requestCount(Keywords);

    // Plugins, code pages, the network thread and the allocator's pools are set up before
    // anything is timed.
    watchdog.enter("warming up", requestCount(WarmUpKeywords) * 2);
    {
        CurrentSite warmUp = site;
        warmUp.keywords = site.keywords.first(WarmUpKeywords);
        const RunSummary warmUpRun = runToCompletion(db.database(), fetchers, warmUp, profiles);
        const QList<QList<QUrl>> warmUpChains = chains.first(2 * WarmUpKeywords);
        BareLoop bare(network, warmUpChains);
        if (!bare.run(&error))
            fail(u"warming up: "_s + error);
        checkRequests(engines, requestCount(WarmUpKeywords) * 2, u"warming up"_s);
        if (const QString wrong = checkRun(warmUp, db.database(), warmUpRun); !wrong.isEmpty())
            fail(u"warming up: "_s + wrong);
    }

    QList<double> bareRates;
    QList<double> runRates;
    qint64 bareUiNs = 0;
    qint64 runUiNs = 0;
    bool cpuKnown = true;
    double engineBusy = -1;
    qint64 peakKb = -1;
    qint64 startKb = -1;
    for (int round = 0; round < Rounds; ++round) {
        watchdog.enter("bare QNetworkAccessManager loop", expected);
        engines.resetCounts();
        BareLoop bare(network, chains);
        bool bareOk = false;
        const Timing bareTiming = timed(engines, [&] { bareOk = bare.run(&error); });
        if (!bareOk)
            fail(u"bare loop: "_s + error);
        checkRequests(engines, expected, u"the bare loop"_s);

        ProcessMemory::resetPeak();
        if (round == 0)
            startKb = ProcessMemory::peakKb();
        watchdog.enter("ranking run", expected);
        engines.resetCounts();
        RunSummary summary;
        const Timing runTiming =
            timed(engines, [&] { summary = runToCompletion(db.database(), fetchers, site, profiles); });
        peakKb = std::max(peakKb, ProcessMemory::peakKb());
        if (const QString wrong = checkRun(site, db.database(), summary); !wrong.isEmpty())
            fail(u"ranking run: "_s + wrong);
        checkRequests(engines, expected, u"the ranking run"_s);

        bareRates.append(double(expected) / bareTiming.seconds);
        runRates.append(double(expected) / runTiming.seconds);
        cpuKnown = cpuKnown && bareTiming.uiCpuNs >= 0 && runTiming.uiCpuNs >= 0;
        bareUiNs += bareTiming.uiCpuNs;
        runUiNs += runTiming.uiCpuNs;
        for (const Timing& timing : {bareTiming, runTiming}) {
            if (timing.engineCpuNs >= 0)
                engineBusy = std::max(engineBusy, double(timing.engineCpuNs) / 1e9 / timing.seconds);
        }
    }

    const double bareRate = median(bareRates);
    const double runRate = median(runRates);
    const double ratio = runRate / bareRate;
    const auto google = engines.pageSizes(FakeEngine::Google);
    const auto baidu = engines.pageSizes(FakeEngine::Baidu);
    auto perRequestMs = [&](qint64 ns) -> QString {
        return QString::number(double(ns) / 1e6 / double(expected * Rounds), 'f', 3) + u" ms"_s;
    };
    printLine(
        QString::number(Keywords) + u" keywords, "_s + QString::number(expected) + u" requests, "_s +
        QString::number(chains.size()) + u" chains in flight: run "_s + QString::number(runRate, 'f', 0) +
        u" req/s, bare QNetworkAccessManager loop "_s + QString::number(bareRate, 'f', 0) +
        u" req/s, ratio "_s + QString::number(ratio, 'f', 2) + u" (target >= "_s +
        QString::number(Target, 'f', 2) + u") "_s + (ratio >= Target ? u"ok"_s : u"BELOW TARGET"_s) +
        u"; peak memory "_s +
        (peakKb >= 0 ? mb(peakKb) + u" MB (VmHWM; "_s + mb(peakKb - startKb) + u" MB above the run's start)"_s
                     : u"n/a"_s) +
        u"; UI-thread CPU per request "_s +
        (cpuKnown ? perRequestMs(runUiNs) + u" (run) vs "_s + perRequestMs(bareUiNs) + u" (bare)"_s
                  : u"n/a"_s) +
        u"; fake engines' thread busy at most "_s +
        (engineBusy >= 0 ? QString::number(engineBusy * 100.0, 'f', 0) + u'%' : u"n/a"_s) + u"; pages "_s +
        kb(google.plain) + u'/' + kb(baidu.plain) + u" KB, gzip "_s + kb(google.compressed) + u'/' +
        kb(baidu.compressed) + u" KB (Google/Baidu); median of "_s + QString::number(Rounds) + u" rounds"_s);
    return EXIT_SUCCESS;
}
