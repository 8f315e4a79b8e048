#include "BrowserFetcher.h"

#include "BrowserFetcherFactory.h"
#include "BrowserPage.h"
#include "BrowserStartup.h"
#include "RankTask.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace {

// Marks the document on show before a navigation: until a new one replaces it, readings are of
// the old page and must not be taken for the new one. Run in the application's own world, where
// the page's scripts can neither see nor change it.
const QString MarkStale = u"document.keyrankStale = true;"_s;
const QString ReadDom = uR"js((function () {
    if (document.keyrankStale)
        return null;
    return [document.documentElement ? document.documentElement.outerHTML : '', location.href,
            document.readyState];
})())js"_s;

// Chromium's network errors that mean no connection to the server was made at all.
bool neverReachedServer(int error)
{
    switch (error) {
    case -102: // ERR_CONNECTION_REFUSED
    case -104: // ERR_CONNECTION_FAILED
    case -105: // ERR_NAME_NOT_RESOLVED
    case -106: // ERR_INTERNET_DISCONNECTED
    case -109: // ERR_ADDRESS_UNREACHABLE
    case -111: // ERR_TUNNEL_CONNECTION_FAILED
    case -118: // ERR_CONNECTION_TIMED_OUT
    case -130: // ERR_PROXY_CONNECTION_FAILED
    case -137: // ERR_NAME_RESOLUTION_FAILED
        return true;
    default:
        return false;
    }
}

bool proxyFailed(int error)
{
    return error == -130 || error == -111;
}

constexpr int Aborted = -3; // ERR_ABORTED: a navigation replaced or stopped

} // namespace

BrowserFetcher::BrowserFetcher(BrowserFetcherFactory& factory, const EngineProfile& profile)
    : m_factory(factory), m_profile(profile), m_reader(m_profile)
{
    m_poll.setInterval(PollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &BrowserFetcher::poll);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &BrowserFetcher::onDeadline);
}

BrowserFetcher::~BrowserFetcher()
{
    cancel();
}

void BrowserFetcher::fetch(const QUrl& url, Done done)
{
    std::optional<Reading> passed = std::exchange(m_passed, std::nullopt);
    ++m_generation;
    m_poll.stop();
    m_deadline.stop();
    m_resolved = nullptr;
    m_url = url;
    m_done = std::move(done);
    m_live = false;
    m_loaded = false;
    m_started = false;
    m_status = 200;
    m_reading = false;
    m_lastKind.reset();
    m_lastTargets.clear();
    m_lastLoaded.reset();
    m_blockedSince.invalidate();

    if (!m_page) {
        HttpFailure failure;
        m_page = m_factory.takePage(m_profile, &failure);
        if (!m_page) {
            // From the event loop, never inside fetch().
            QTimer::singleShot(0, this, [this, generation = m_generation, failure] {
                if (generation == m_generation)
                    fail(failure, false);
            });
            return;
        }
        connect(m_page.data(), &QWebEnginePage::loadingChanged, this, &BrowserFetcher::onLoadingChanged);
        connect(m_page.data(), &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus, int exitCode) {
                    if (m_done)
                        fail({HttpFailure::Kind::BrowserCrashed, QString::number(exitCode)}, true);
                });
    }
    if (passed && passed->at.adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment)) {
        // The person's browser has just read this very page.
        QTimer::singleShot(0, this, [this, generation = m_generation, passed = *passed] {
            if (generation != m_generation)
                return;
            FetchResult result;
            result.page = passed.page;
            result.page.url = m_url;
            result.reachedServer = true;
            deliver(result);
        });
        return;
    }
    m_page->runJavaScript(MarkStale, QWebEngineScript::ApplicationWorld);
    m_deadline.start(m_profile.browserTimeoutMs);
    m_page->load(url);
}

void BrowserFetcher::cancel()
{
    m_passed.reset();
    ++m_generation;
    m_done = nullptr;
    m_resolved = nullptr;
    m_live = false;
    m_poll.stop();
    m_deadline.stop();
    release();
}

QObject* BrowserFetcher::livePage() const
{
    return m_live && !m_done ? m_page.data() : nullptr;
}

void BrowserFetcher::watchLivePage(std::function<void()> resolved)
{
    if (!livePage())
        return;
    ++m_generation;
    m_resolved = std::move(resolved);
    m_reading = false;
    m_poll.start(WatchIntervalMs);
}

void BrowserFetcher::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    if (!m_done && !m_resolved)
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_started = true;
        m_loaded = false;
        m_blockedSince.invalidate();
        if (m_done && !m_poll.isActive())
            m_poll.start(PollIntervalMs);
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    // The end of a navigation this fetch did not start (the one it replaced) says nothing of it.
    if (!m_started ||
        (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() == Aborted))
        return;
    m_loaded = true;
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        m_status = info.errorCode();
    } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && m_done) {
        // No page came: the browser shows its own error page, which is not the engine's.
        const int error = info.errorCode();
        const BrowserStartup::Proxy started =
            BrowserStartup::preparedProxy().value_or(BrowserStartup::Proxy());
        if (proxyFailed(error) && !started.display.isEmpty())
            fail({HttpFailure::Kind::ProxyUnreachable, started.display + u"："_s + info.errorString()},
                 false);
        else
            fail({HttpFailure::Kind::Network, info.errorString()}, !neverReachedServer(error));
        return;
    }
    if (m_done)
        poll();
}

void BrowserFetcher::readPage(std::function<void(const Reading&)> then)
{
    if (!m_page || m_reading)
        return;
    m_reading = true;
    m_page->runJavaScript(
        ReadDom, QWebEngineScript::ApplicationWorld,
        [self = QPointer(this), generation = m_generation, then = std::move(then)](const QVariant& value) {
            if (!self || self->m_generation != generation)
                return;
            self->m_reading = false;
            const QVariantList dom = value.toList();
            // Still the page before: the navigation has not replaced it yet.
            if (dom.size() != 3)
                return;
            Reading reading;
            reading.page.url = self->m_url;
            reading.page.status = self->m_status;
            reading.page.contentType = "text/html; charset=utf-8";
            reading.page.body = dom.at(0).toString().toUtf8();
            reading.page.rendered = true;
            reading.at = QUrl(dom.at(1).toString());
            reading.parsed = dom.at(2).toString() != u"loading"_s;
            reading.reading = self->m_reader.read(reading.page);
            then(reading);
        });
}

void BrowserFetcher::poll()
{
    if (m_done) {
        if (m_started)
            readPage([this](const Reading& reading) { judge(reading); });
        return;
    }
    if (!m_resolved || !m_loaded)
        return;
    // A person is at work on the page: it is done once the rules see results on it.
    readPage([this](const Reading& reading) {
        const PageReading::Kind kind = reading.reading.kind;
        if (!m_loaded || leftTheEngine(reading.at) ||
            (kind != PageReading::Kind::Results && kind != PageReading::Kind::Empty))
            return;
        m_poll.stop();
        ++m_generation;
        m_passed = reading;
        if (std::function<void()> resolved = std::exchange(m_resolved, nullptr))
            resolved();
    });
}

bool BrowserFetcher::leftTheEngine(const QUrl& at) const
{
    // Only web addresses lead anywhere: not about:blank, nor the browser's own pages.
    if (at.scheme() != u"http"_s && at.scheme() != u"https"_s)
        return false;
    if (at.adjusted(QUrl::RemoveFragment) == m_url.adjusted(QUrl::RemoveFragment))
        return false;
    return m_reader.blockedRedirect(302, at) || !RankTask::isOwnHost(m_profile.request, at.host());
}

void BrowserFetcher::judge(const Reading& reading)
{
    if (m_loaded)
        m_lastLoaded = reading;
    if (leftTheEngine(reading.at)) {
        // The browser followed the redirect already; the task judges where it led.
        if (!m_loaded)
            return;
        FetchResult result;
        result.page = reading.page;
        result.page.status = 302;
        result.page.location = reading.at.toEncoded();
        result.reachedServer = true;
        deliver(result);
        return;
    }
    if (m_loaded && m_status >= 400) {
        // An error status, as over HTTP: the task asks the block rules what it means.
        FetchResult result;
        result.page = reading.page;
        result.failed = true;
        result.failure = {HttpFailure::Kind::HttpStatus, QString::number(m_status), m_status};
        result.reachedServer = true;
        deliver(result);
        return;
    }

    const PageReading::Kind kind = reading.reading.kind;
    const bool sameAsBefore = m_lastKind == kind && m_lastTargets == reading.reading.targets;
    m_lastKind = kind;
    m_lastTargets = reading.reading.targets;
    switch (kind) {
    case PageReading::Kind::Results:
    case PageReading::Kind::Empty:
        // While something still loads (an image, a script's request), a page whose document has
        // arrived whole and read the same twice is complete enough; one still arriving is not:
        // its first results are not all of them.
        if (m_loaded || (reading.parsed && sameAsBefore)) {
            FetchResult result;
            result.page = reading.page;
            result.reachedServer = true;
            deliver(result);
        }
        return;
    case PageReading::Kind::Blocked:
        if (!m_loaded)
            return;
        if (!m_blockedSince.isValid() || !sameAsBefore) {
            m_blockedSince.start();
            return;
        }
        if (m_blockedSince.elapsed() >= BlockSettleMs) {
            FetchResult result;
            result.page = reading.page;
            result.reachedServer = true;
            deliver(result);
        }
        return;
    case PageReading::Kind::Unparseable:
        m_blockedSince.invalidate();
        return;
    }
}

void BrowserFetcher::onDeadline()
{
    if (!m_done)
        return;
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Stop);
    // A page that loaded but never became one the rules know is handed over as it is: the task
    // tells a changed layout from a block by the same rules.
    if (m_lastLoaded) {
        FetchResult result;
        result.page = m_lastLoaded->page;
        result.reachedServer = true;
        if (m_status >= 400) {
            result.failed = true;
            result.failure = {HttpFailure::Kind::HttpStatus, QString::number(m_status), m_status};
        }
        deliver(result);
        return;
    }
    fail({HttpFailure::Kind::Timeout, QString::number(m_profile.browserTimeoutMs)}, m_started);
}

void BrowserFetcher::deliver(FetchResult result)
{
    ++m_generation;
    m_poll.stop();
    m_deadline.stop();
    m_reading = false;
    m_live = !result.failed || result.failure.kind == HttpFailure::Kind::HttpStatus;
    if (Done done = std::exchange(m_done, nullptr))
        done(result);
}

void BrowserFetcher::fail(HttpFailure failure, bool reachedServer)
{
    FetchResult result;
    result.page.url = m_url;
    result.failed = true;
    result.failure = std::move(failure);
    result.reachedServer = reachedServer;
    deliver(result);
}

void BrowserFetcher::release()
{
    if (!m_page)
        return;
    BrowserPage* page = m_page;
    m_page = nullptr;
    page->disconnect(this);
    page->triggerAction(QWebEnginePage::Stop);
    m_factory.givePage(page);
}
