// A long run as the progress window shows it: 5,000 keywords on Google and Baidu stand-ins that
// answer at once with 100 KB pages (half the keywords on the first page of both, half on none of
// the ten), 55,000 requests. Two bounds: the process's peak memory stays within 100 MB, and the UI
// thread never goes more than 50 ms without getting to a 10 ms timer (the longest gap between its
// ticks, over the whole run from the window opening to the completion message). The longest gap
// counts whatever else the machine is doing; the 99th percentile of the gaps and the UI thread's
// own CPU time per request say how much of it is the program's.
// Prints one line; exits with failure when the run goes wrong or does not end in time.

#include "HttpFetcher.h"
#include "InstantSearchEngines.h"
#include "MessageBox.h"
#include "ProcessMemory.h"
#include "ProgressWindow.h"
#include "RankingRun.h"
#include "TestDatabase.h"
#include "ThreadCpuTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int Keywords = 5000;
constexpr qsizetype PageBytes = 100 * 1024;
constexpr qint64 MemoryBoundKb = 100 * 1024;
constexpr qint64 GapBoundMs = 50;
constexpr int TickMs = 10;
constexpr std::chrono::seconds TimeLimit{600};
constexpr int RequestTimeoutMs = 30000;

const QString Domain = u"long-run-bench.example"_s;
const QString SiteLink = u"http://www.long-run-bench.example/index.html"_s;

void printLine(const QString& line)
{
    QTextStream(stdout) << "bench_long_run: " << line << Qt::endl;
}

[[noreturn]] void fail(const QString& why)
{
    printLine(u"FAILED: "_s + why);
    std::exit(EXIT_FAILURE);
}

QString mb(qint64 kb)
{
    return QString::number(double(kb) / 1024.0, 'f', 1);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The completion message must not wait for a click.
    MessageBox::setTestMode(true);
    // A stuck event loop cannot be trusted to end the benchmark itself.
    std::thread([] {
        std::this_thread::sleep_for(TimeLimit);
        std::printf("bench_long_run: FAILED: not finished within %lld s\n",
                    static_cast<long long>(TimeLimit.count()));
        std::fflush(stdout);
        std::_Exit(EXIT_FAILURE);
    }).detach();

    TestDatabase db;
    if (!db.isOpen())
        fail(u"no database: "_s + db.error());
    QStringList texts;
    QHash<QString, bool> found;
    for (int i = 0; i < Keywords; ++i) {
        texts.append(u"关键词 %1 号"_s.arg(i + 1));
        found.insert(texts.last(), i % 2 == 0);
    }
    if (db.addCurrentSite(u"长时间统计"_s, Domain, texts).size() != Keywords)
        fail(u"the site and its keywords could not be stored: "_s + db.connection().lastError());
    const CurrentSite& site = db.currentSite();

    InstantSearchEngines engines(found, SiteLink, PageBytes);
    QString error;
    if (!engines.startServing(&error))
        fail(error);
    const QList<EngineProfile> profiles = engines.profiles(RequestTimeoutMs);
    QNetworkAccessManager network;
    HttpFetcherFactory fetchers(network);
    RankingRun run(db.database(), fetchers);
    ProgressWindow dialog(run, {{site.siteId, site.siteName, site.domain, site.keywords}}, profiles);

    QElapsedTimer clock;
    qint64 lastTick = 0;
    QList<qint64> gaps;
    gaps.reserve(100'000);
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(TickMs);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        const qint64 now = clock.elapsed();
        gaps.append(now - lastTick);
        lastTick = now;
    });
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);

    ProcessMemory::resetPeak();
    const qint64 startKb = ProcessMemory::peakKb();
    const qint64 startCpuNs = ThreadCpuTime::nowNs();
    clock.start();
    ticker.start();
    dialog.show();
    loop.exec();
    ticker.stop();
    gaps.append(clock.elapsed() - lastTick);
    const qint64 cpuNs = startCpuNs >= 0 ? ThreadCpuTime::nowNs() - startCpuNs : -1;
    const double seconds = double(clock.elapsed()) / 1000.0;
    const qint64 peakKb = ProcessMemory::peakKb();

    // Every task ended with the position its pages hold, stored.
    const RunSummary& summary = run.summary();
    const qsizetype failures = summary.failures().size();
    const qint64 onFirstPage =
        db.scalar(u"SELECT count(*) FROM t_order WHERE order_gg = '3' AND order_bd = '3'"_s);
    const qint64 nowhere =
        db.scalar(u"SELECT count(*) FROM t_order WHERE order_gg = '100+' AND order_bd = '100+'"_s);
    if (summary.total != 2 * Keywords || failures != 0 || onFirstPage != Keywords / 2 ||
        nowhere != Keywords / 2)
        fail(u"%1 tasks, %2 failed; %3 keywords stored on the first page and %4 nowhere, of %5"_s
                 .arg(summary.total)
                 .arg(failures)
                 .arg(onFirstPage)
                 .arg(nowhere)
                 .arg(Keywords));
    if (MessageBox::shown().size() != 1)
        fail(u"the completion message was not shown once"_s);

    std::sort(gaps.begin(), gaps.end());
    const qint64 longestGap = gaps.last();
    const qint64 gap99 = gaps.at(gaps.size() * 99 / 100);
    const qint64 requests = engines.requests();
    const bool memoryOk = peakKb >= 0 && peakKb <= MemoryBoundKb;
    const bool gapOk = longestGap <= GapBoundMs;
    printLine(
        QString::number(Keywords) + u" keywords, "_s + QString::number(requests) + u" requests of "_s +
        QString::number(PageBytes / 1024) + u" KB pages in "_s + QString::number(seconds, 'f', 1) +
        u" s; peak memory "_s +
        (peakKb >= 0 ? mb(peakKb) + u" MB (VmHWM, "_s + mb(peakKb - startKb) + u" MB above the start)"_s
                     : u"n/a"_s) +
        u" (bound <= "_s + mb(MemoryBoundKb) + u" MB) "_s + (memoryOk ? u"ok"_s : u"ABOVE BOUND"_s) +
        u"; longest UI-thread gap between "_s + QString::number(TickMs) + u" ms ticks "_s +
        QString::number(longestGap) + u" ms (bound <= "_s + QString::number(GapBoundMs) + u" ms) "_s +
        (gapOk ? u"ok"_s : u"ABOVE BOUND"_s) + u", 99th percentile "_s + QString::number(gap99) +
        u" ms; UI-thread CPU per request "_s +
        (cpuNs >= 0 ? QString::number(double(cpuNs) / 1e6 / double(requests), 'f', 3) + u" ms"_s : u"n/a"_s));
    return EXIT_SUCCESS;
}
