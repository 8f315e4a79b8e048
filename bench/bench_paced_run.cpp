// A paced ranking run as the program makes it every morning, against local engines that answer
// after 50 ms with 100 KB pages in today's shapes: 200 keywords on two engines side by side, each
// engine one request at a time with a fixed pause between requests. A polite run can take no less
// than the pauses its engines require; the result line compares the wall time with that sum (the
// slower engine's, since engines run side by side). Also the run's peak memory.
// Prints one line; exits with failure when the run goes wrong.

#include "BaiduResultPage.h"
#include "EngineProfiles.h"
#include "FakeHttpServer.h"
#include "GoogleResultPage.h"
#include "HttpFetcher.h"
#include "ProcessMemory.h"
#include "RankingRun.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTextStream>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr int Keywords = 200;
constexpr int PauseMs = 100;
constexpr int LatencyMs = 50;
constexpr double TimeTarget = 1.05;
constexpr double MemoryTargetMb = 100;
const QString Domain = u"paced-bench.example"_s;
const QString SiteLink = u"https://www.paced-bench.example/shop/index.html"_s;

void printLine(const QString& line)
{
    QTextStream(stdout) << "bench_paced_run: " << line << Qt::endl;
}

[[noreturn]] void fail(const QString& why)
{
    printLine(u"FAILED: "_s + why);
    std::exit(EXIT_FAILURE);
}

// The built-in profile of today's pages, aimed at the local server, paced by a fixed pause.
EngineProfile paced(const QString& id, const QString& baseUrl)
{
    EngineProfile profile = *EngineProfiles::builtIn().find(id);
    QString& url = profile.request.urlTemplate;
    url = baseUrl + url.mid(url.indexOf(u'/', url.indexOf(u"//"_s) + 2));
    // The bench measures pacing, not a browser: the pages are served as a browser would see them.
    profile.fetchMode = EngineProfile::FetchMode::Http;
    profile.pacing.concurrency = 1;
    profile.pacing.minPauseMs = PauseMs;
    profile.pacing.maxPauseMs = PauseMs;
    profile.pacing.retries = 0;
    return profile;
}

// Compressed once, here: the local engines share the run's thread, and compressing every answer
// would count their work as the run's.
FakeHttpServer::Response page(const QByteArray& html)
{
    FakeHttpServer::Response response =
        FakeHttpServer::Response::text(FakeHttpServer::compress(html, FakeHttpServer::Encoding::Gzip));
    response.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
    response.delayMs = LatencyMs;
    return response;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);

    // Every keyword finds the site first on page 1: each task is one request, so the run is the
    // engines' pacing and little else.
    const FakeHttpServer::Response baiduPage =
        page(BaiduResultPage(u"鲜花"_s)
                 .ad(BaiduResultPage::AdMark::DataTuiguang, u"https://ad.example.cn/"_s)
                 .organic(SiteLink)
                 .organic(u"https://other.example.cn/"_s)
                 .html(100 * 1024));
    const FakeHttpServer::Response googlePage = page(
        GoogleResultPage(u"鲜花"_s).topAd(u"https://ad.example.com/"_s).organic(SiteLink).html(100 * 1024));
    FakeHttpServer baidu;
    FakeHttpServer google;
    if (!baidu.listen() || !google.listen())
        fail(u"the local engines did not start"_s);
    baidu.respondWith(baiduPage);
    google.respondWith(googlePage);

    TestDatabase db;
    QStringList keywords;
    for (int i = 1; i <= Keywords; ++i)
        keywords.append(u"关键词 %1"_s.arg(i));
    if (db.addCurrentSite(u"基准"_s, Domain, keywords).size() != Keywords)
        fail(u"the site could not be stored"_s);
    const CurrentSite& site = db.currentSite();

    const QList<EngineProfile> engines{paced(u"baidu"_s, baidu.baseUrl()),
                                       paced(u"google"_s, google.baseUrl())};
    QNetworkAccessManager network;
    HttpFetcherFactory fetchers(network);
    RankingRun run(db.database(), fetchers);
    QEventLoop loop;
    QObject::connect(&run, &RankingRun::finished, &loop, &QEventLoop::quit);

    QElapsedTimer clock;
    clock.start();
    run.start({{site.siteId, site.siteName, site.domain, site.keywords}}, engines);
    if (!run.isFinished())
        loop.exec();
    const double wallSeconds = double(clock.nsecsElapsed()) / 1e9;

    const RunSummary& summary = run.summary();
    for (const TaskResult& result : summary.results) {
        if (result.outcome.kind != Outcome::Kind::Found || result.outcome.position != 1)
            fail(u"%1 \"%2\" did not end found at 1"_s.arg(result.engineName, result.target.keyword.text));
    }
    // The first request of each engine waits for nothing; every later one waits its pause.
    const double requiredSeconds = double(Keywords - 1) * PauseMs / 1000.0;
    const double ratio = wallSeconds / requiredSeconds;
    const double peakMb = double(ProcessMemory::peakKb()) / 1024.0;
    printLine(u"%1 keywords x 2 engines, %2 requests, pause %3 ms, latency %4 ms, 100 KB pages: wall %5 s, "
              u"pauses required %6 s, ratio %7 (target <= %8) %9; peak memory %10 MB (target <= %11) %12"_s
                  .arg(Keywords)
                  .arg(summary.results.size())
                  .arg(PauseMs)
                  .arg(LatencyMs)
                  .arg(wallSeconds, 0, 'f', 2)
                  .arg(requiredSeconds, 0, 'f', 2)
                  .arg(ratio, 0, 'f', 3)
                  .arg(TimeTarget, 0, 'f', 2)
                  .arg(ratio <= TimeTarget ? u"ok"_s : u"ABOVE TARGET"_s)
                  .arg(peakMb, 0, 'f', 1)
                  .arg(MemoryTargetMb, 0, 'f', 0)
                  .arg(peakMb <= MemoryTargetMb ? u"ok"_s : u"ABOVE TARGET"_s));
    return EXIT_SUCCESS;
}
