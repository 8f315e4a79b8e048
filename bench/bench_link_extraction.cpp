// How fast a result page turns into its list of result links: the bytes decoded to text (UTF-8
// for Google, GBK for Baidu) and the engine's link pattern run over them, as a query does for
// every page it fetches. The reference is a memchr scan of the same bytes, the least any pass
// over them can cost.

#include "FakeSearchEngine.h"
#include "ResultLinks.h"
#include "TextCodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype PageBytes = 100 * 1024;
constexpr int PagesPerEngine = 8;
constexpr qint64 MinimumRunNs = 1'000'000'000;

// Where the results go, so that the compiler cannot drop the work.
volatile qsizetype g_sink = 0;

struct Pages
{
    QList<QByteArray> bytes;
    qsizetype total = 0;
};

Pages makePages(FakeEngine engine)
{
    static const QStringList keywords = {u"鲜花速递"_s, u"北京 租房"_s, u"seo 优化 & 排名"_s, u"二手车"_s};
    Pages pages;
    for (int i = 0; i < PagesPerEngine; ++i) {
        const int page = i % 10 + 1;
        const QString keyword = keywords[i % keywords.size()];
        const QStringList links = FakeSearchEngine::unrelatedLinks(page);
        pages.bytes.append(engine == FakeEngine::Google
                               ? FakeSearchEngine::googlePage(keyword, page, links, PageBytes)
                               : FakeSearchEngine::baiduPage(keyword, page, links, PageBytes));
        pages.total += pages.bytes.last().size();
    }
    return pages;
}

// Runs pass over all pages until at least MinimumRunNs have gone by; returns MB/s.
double throughput(const Pages& pages, const std::function<qsizetype(const QByteArray&)>& pass)
{
    QElapsedTimer timer;
    timer.start();
    qint64 bytes = 0;
    do {
        for (const QByteArray& page : pages.bytes)
            g_sink = g_sink + pass(page);
        bytes += pages.total;
    } while (timer.nsecsElapsed() < MinimumRunNs);
    return static_cast<double>(bytes) / 1e6 / (static_cast<double>(timer.nsecsElapsed()) / 1e9);
}

qsizetype memchrScan(const QByteArray& page)
{
    qsizetype found = 0;
    const char* at = page.constData();
    const char* const end = at + page.size();
    while ((at = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end - at)))) != nullptr) {
        ++found;
        ++at;
    }
    return found;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Pages google = makePages(FakeEngine::Google);
    const Pages baidu = makePages(FakeEngine::Baidu);

    auto googleLinks = [](const QByteArray& page) {
        return ResultLinks::google(QString::fromUtf8(page)).size();
    };
    auto baiduLinks = [](const QByteArray& page) { return ResultLinks::baidu(GbkToText(page)).size(); };
    // A benchmark of a broken extraction would measure nothing.
    for (const QByteArray& page : google.bytes) {
        if (googleLinks(page) != 10) {
            std::fprintf(stderr, "bench_link_extraction: Google page yields %lld links, not 10\n",
                         static_cast<long long>(googleLinks(page)));
            return 1;
        }
    }
    for (const QByteArray& page : baidu.bytes) {
        if (baiduLinks(page) != 10) {
            std::fprintf(stderr, "bench_link_extraction: Baidu page yields %lld links, not 10\n",
                         static_cast<long long>(baiduLinks(page)));
            return 1;
        }
    }

    const double googleRate = throughput(google, googleLinks);
    const double baiduRate = throughput(baidu, baiduLinks);
    Pages all = google;
    all.bytes += baidu.bytes;
    all.total += baidu.total;
    const double memchrRate = throughput(all, memchrScan);

    std::printf("bench_link_extraction: Google %.1f MB/s, Baidu %.1f MB/s over %lld KB result pages; "
                "memchr scan %.0f MB/s (Google at %.2f%%, Baidu at %.2f%% of it)\n",
                googleRate, baiduRate, static_cast<long long>(google.total / PagesPerEngine / 1024),
                memchrRate, 100.0 * googleRate / memchrRate, 100.0 * baiduRate / memchrRate);
    return 0;
}
