/*
 * Builds every result page of both engines once, as plain and as gzip bytes, then serves them from
 * a QThread. Its run() opens two FakeHttpServers and hands each request to answer(). startServing
 * blocks on a condition variable until run() has stored the ports or an error, so profiles(),
 * which reads the ports, belongs after it. answer() runs on the serving thread and only reads the
 * prebuilt pages and m_found, updating atomic counters that the caller's thread reads.
 */
#include "InstantSearchEngines.h"

#include "EngineProfiles.h"
#include "FakeSearchEngine.h"

#include <QStringDecoder>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <time.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The keyword shown in the cached pages' titles and forms. The client reads only the links, so
// one keyword serves every request.
const QString PageKeyword = u"鲜花速递"_s;

// Values stay percent-encoded here; complete only when both names appeared.
struct QueryParameters
{
    QByteArray keyword;
    QByteArray offset;
    bool complete = false;
};

// Pairs without '=' or with an empty name are skipped, and a repeated name keeps its last value.
// "q=a+b&start=10" with q and start gives keyword "a+b", offset "10", complete.
QueryParameters parametersOf(const QByteArray& query, QByteArrayView keywordName, QByteArrayView offsetName)
{
    QueryParameters found;
    bool hasKeyword = false;
    bool hasOffset = false;
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArrayView name = QByteArrayView(pair).first(equals);
        if (name == keywordName) {
            found.keyword = pair.mid(equals + 1);
            hasKeyword = true;
        } else if (name == offsetName) {
            found.offset = pair.mid(equals + 1);
            hasOffset = true;
        }
    }
    found.complete = hasKeyword && hasOffset;
    return found;
}

} // namespace

InstantSearchEngines::InstantSearchEngines(QHash<QString, bool> found, const QString& siteLink,
                                           qsizetype minimumPageBytes)
    : m_found(std::move(found))
{
    auto build = [&](FakeEngine engine, EnginePages& pages) {
        auto page = [&](int number, const QStringList& links) {
            Page built;
            built.plain = engine == FakeEngine::Google
                              ? FakeSearchEngine::googlePage(PageKeyword, number, links, minimumPageBytes)
                              : FakeSearchEngine::baiduPage(PageKeyword, number, links, minimumPageBytes);
            // Compressed here so that answer() only picks bytes.
            built.gzip = FakeHttpServer::compress(built.plain, FakeHttpServer::Encoding::Gzip);
            return built;
        };
        // Page 1's unrelated links with slot FoundPosition-1 (index 2 for position 3) replaced by
        // the site's link.
        QStringList links = FakeSearchEngine::unrelatedLinks(1);
        links[FoundPosition - 1] = siteLink;
        pages.found = page(1, links);
        for (int number = 1; number <= 10; ++number)
            pages.other[number - 1] = page(number, FakeSearchEngine::unrelatedLinks(number));
    };
    build(FakeEngine::Google, m_google);
    build(FakeEngine::Baidu, m_baidu);
}

InstantSearchEngines::~InstantSearchEngines()
{
    quit();
    wait();
}

bool InstantSearchEngines::startServing(QString* error)
{
    start();
    std::unique_lock lock(m_mutex);
    // The predicate covers a notify sent before this wait begins and spurious wakeups.
    m_started.wait(lock, [this] { return m_ready; });
    if (!m_error.isEmpty()) {
        if (error)
            *error = m_error;
        return false;
    }
    return true;
}

QList<EngineProfile> InstantSearchEngines::profiles(int requestTimeoutMs) const
{
    QList<EngineProfile> profiles = EngineProfiles::builtIn().select({u"google-2010"_s, u"baidu-2010"_s});
    const quint16 ports[] = {m_googlePort, m_baiduPort};
    // Pairs profiles[0] with the Google port and profiles[1] with Baidu's, in the order the names
    // were selected.
    for (int i = 0; i < 2; ++i) {
        QString& url = profiles[i].request.urlTemplate;
        url = u"http://127.0.0.1:%1"_s.arg(ports[i]) + url.mid(url.indexOf(u'/', url.indexOf(u"//"_s) + 2));
        profiles[i].request.timeoutMs = requestTimeoutMs;
    }
    return profiles;
}

void InstantSearchEngines::resetCounts()
{
    m_requests.store(0);
    m_unexpected.store(0);
    m_compressed.store(0);
}

// Averages the ten pages without the site only, and the division truncates.
InstantSearchEngines::PageSizes InstantSearchEngines::pageSizes(FakeEngine engine) const
{
    const EnginePages& pages = engine == FakeEngine::Google ? m_google : m_baidu;
    PageSizes sizes;
    for (const Page& page : pages.other) {
        sizes.plain += page.plain.size();
        sizes.compressed += page.gzip.size();
    }
    sizes.plain /= 10;
    sizes.compressed /= 10;
    return sizes;
}

// Reads the serving thread's clock from another thread. Until run() has published the clock id,
// this returns -1.
qint64 InstantSearchEngines::cpuTimeNs() const
{
#ifdef Q_OS_LINUX
    timespec used{};
    if (m_hasCpuClock.load() && clock_gettime(static_cast<clockid_t>(m_cpuClock.load()), &used) == 0)
        return qint64(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
#endif
    return -1;
}

void InstantSearchEngines::run()
{
#ifdef Q_OS_LINUX
    // Taken inside run(), because pthread_self must be the serving thread.
    clockid_t clock{};
    if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
        m_cpuClock.store(static_cast<int>(clock));
        m_hasCpuClock.store(true);
    }
#endif
    FakeHttpServer google;
    FakeHttpServer baidu;
    // Stateless, so each keyword is decoded on its own with no partial bytes carried between
    // requests. Both handlers share it on this one thread.
    QStringDecoder fromGbk("GBK", QStringConverter::Flag::Stateless);
    // The servers' own log of requests would grow by thousands of entries per run and count as
    // the client's memory; nothing here reads it.
    google.setHandler([&](const FakeHttpServer::Request& request) {
        google.clearRequests();
        return answer(request, FakeEngine::Google, fromGbk);
    });
    baidu.setHandler([&](const FakeHttpServer::Request& request) {
        baidu.clearRequests();
        return answer(request, FakeEngine::Baidu, fromGbk);
    });

    // If Google's server cannot listen, Baidu's is never asked to.
    const bool listening = google.listen() && baidu.listen();
    {
        std::lock_guard lock(m_mutex);
        if (!listening)
            m_error = u"the fake engines cannot listen on 127.0.0.1"_s;
        m_googlePort = google.port();
        m_baiduPort = baidu.port();
        // Set under the mutex so startServing's predicate cannot miss it; the notify follows the
        // unlock.
        m_ready = true;
    }
    m_started.notify_all();
    // Without listening, run() returns and the thread ends, which leaves the destructor's quit and
    // wait harmless.
    if (listening)
        exec();
}

FakeHttpServer::Response InstantSearchEngines::answer(const FakeHttpServer::Request& request,
                                                      FakeEngine engine, QStringDecoder& fromGbk)
{
    // Counts every request, unexpected ones included.
    m_requests.fetch_add(1);
    const bool isGoogle = engine == FakeEngine::Google;
    const QueryParameters parameters =
        parametersOf(request.query(), isGoogle ? "q" : "wd", isGoogle ? "start" : "pn");
    QByteArray keywordBytes = parameters.keyword;
    // '+' becomes a space before percent-decoding, as in form encoding. Google's keyword is read
    // as UTF-8, Baidu's as GBK.
    keywordBytes = QByteArray::fromPercentEncoding(keywordBytes.replace('+', ' '));
    const QString keyword =
        isGoogle ? QString::fromUtf8(keywordBytes) : QString(fromGbk.decode(keywordBytes));
    bool isNumber = false;
    const int offset = parameters.offset.toInt(&isNumber);
    const auto found = m_found.constFind(keyword);

    // Only offsets 0, 10, … 90 pass, mapping to pages 1 to 10.
    if (request.path() != (isGoogle ? "/search" : "/s") || !parameters.complete ||
        found == m_found.constEnd() || !isNumber || offset < 0 || offset >= 100 || offset % 10 != 0) {
        m_unexpected.fetch_add(1);
        return FakeHttpServer::Response::withStatus(404);
    }

    // Offset 20 gives page 3, served from other[2]. Offset 0 for a keyword mapped to true gives
    // the page with the site.
    const int page = offset / 10 + 1;
    const EnginePages& pages = isGoogle ? m_google : m_baidu;
    const Page& served = *found && page == 1 ? pages.found : pages.other[page - 1];
    FakeHttpServer::Response response;
    response.headers.append({QByteArray("Content-Type"),
                             QByteArray(isGoogle ? "text/html; charset=UTF-8" : "text/html;charset=gb2312")});
    // Compressed once, up front; the server sends the body as it is given.
    if (request.header("Accept-Encoding").toLower().contains("gzip")) {
        response.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
        response.body = served.gzip;
        m_compressed.fetch_add(1);
    } else {
        response.body = served.plain;
    }
    return response;
}
