/*
 * Chooses a fetcher per profile: any non-browser mode goes to the HTTP factory. Browser mode calls
 * the browser callback. When there is no callback, or it returns null, NoBrowserFetcher is used
 * and fails each page asynchronously.
 */
#include "FetchModeRouter.h"

#include <QPointer>
#include <QTimer>

namespace {

// Stands in for the browser's fetcher where this process has no browser engine: every page
// fails, and says why.
class NoBrowserFetcher final : public PageFetcher
{
public:
    ~NoBrowserFetcher() override { cancel(); }

    void fetch(const QUrl& url, Done done) override
    {
        // A second fetch drops the first one's pending callback, so at most one done is
        // outstanding.
        cancel();
        m_timer = new QTimer;
        m_timer->setSingleShot(true);
        // The timer is the context object, so the connection dies with the timer.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this, url, done = std::move(done)] {
            m_timer->deleteLater();
            m_timer = nullptr;
            FetchResult result;
            result.page.url = url;
            result.failed = true;
            result.failure.kind = HttpFailure::Kind::BrowserUnavailable;
            done(result);
        });
        // From the event loop, never inside fetch().
        m_timer->start(0);
    }

    void cancel() override
    {
        if (m_timer) {
            // Disconnecting first ensures that a timeout already due cannot call done once the
            // fetch is cancelled.
            m_timer->disconnect();
            m_timer->deleteLater();
            m_timer = nullptr;
        }
    }

    bool waitingForConnection() const override { return false; }

private:
    // QPointer becomes null if the timer is deleted elsewhere, so cancel() never touches a
    // dangling timer.
    QPointer<QTimer> m_timer;
};

} // namespace

FetchModeRouter::FetchModeRouter(PageFetcherFactory& http, BrowserFactory browser)
    : m_http(http), m_browser(std::move(browser))
{}

std::unique_ptr<PageFetcher> FetchModeRouter::create(const EngineProfile& profile)
{
    if (profile.fetchMode != EngineProfile::FetchMode::Browser)
        return m_http.create(profile);
    // An empty callback and a callback returning null are treated the same.
    PageFetcherFactory* browser = m_browser ? m_browser() : nullptr;
    if (!browser)
        return std::make_unique<NoBrowserFetcher>();
    return browser->create(profile);
}
