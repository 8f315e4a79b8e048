#pragma once

#include "PageFetcher.h"
#include "PageReader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class BrowserFetcherFactory;
class BrowserPage;
class QWebEngineLoadingInfo;

// Fetches result pages through a browser engine page: the engine's scripts run and its cookies
// are kept, as in a person's browser. What the task reads is the rendered DOM (UTF-8, status
// 200 unless the engine answered with an error status), checked by the same profile rules as a
// page over HTTP.
//
// A page counts as loaded once the profile's rules recognise it: results or "nothing found"
// when the page has finished loading, or, once its document has arrived whole, on two readings
// in a row while something on it still loads; a block only once it has held for a second after the load (a
// JavaScript wall is what a browser gets past, by reloading). A page the rules never recognise is handed over
// as it is when the profile's browser time-out ends, if it loaded at all; else the fetch times out. Redirects
// are the browser's; an address it ends on that a block rule names (a captcha, a consent page) or that is not
// the engine's own comes back as a redirect to it, for the task to judge.
//
// After a block the page stays live for a person to pass (livePage()). Once the person has got
// it to the results of the very address the task asked for, the task's next fetch of that
// address is answered from the page as it stands: the engine is not asked twice for one page.
class BrowserFetcher final : public QObject, public PageFetcher
{
    Q_OBJECT

public:
    // How often the rendered page is read while the fetcher waits for it.
    static constexpr int PollIntervalMs = 150;
    // How long a block must hold after the load before it counts.
    static constexpr int BlockSettleMs = 1000;
    // How often a live page is looked at while a person works on it.
    static constexpr int WatchIntervalMs = 500;

    BrowserFetcher(BrowserFetcherFactory& factory, const EngineProfile& profile);
    ~BrowserFetcher() override;

    void fetch(const QUrl& url, Done done) override;
    void cancel() override;
    bool waitingForConnection() const override { return false; }
    QObject* livePage() const override;
    void watchLivePage(std::function<void()> resolved) override;

private:
    // What a reading of the rendered page came to.
    struct Reading
    {
        FetchedPage page;
        PageReading reading;
        QUrl at;             // where the browser is
        bool parsed = false; // the document has arrived whole (readyState past "loading")
    };

    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void readPage(std::function<void(const Reading&)> then);
    void poll();
    void judge(const Reading& reading);
    void onDeadline();
    void deliver(FetchResult result);
    void fail(HttpFailure failure, bool reachedServer);
    // Whether the browser ended up where the task should look first: a blocked or foreign address.
    bool leftTheEngine(const QUrl& at) const;
    void release();

    BrowserFetcherFactory& m_factory;
    const EngineProfile m_profile;
    const PageReader m_reader;
    QPointer<BrowserPage> m_page;
    QUrl m_url;
    Done m_done;
    std::function<void()> m_resolved;
    quint64 m_generation = 0; // of the fetch or watch in hand: older answers are dropped
    bool m_started = false;   // the fetch's navigation has begun
    bool m_loaded = false;    // the page's last navigation has finished
    int m_status = 200;
    bool m_live = false; // the last fetch was handed over with its page
    bool m_reading = false;
    std::optional<PageReading::Kind> m_lastKind;
    QStringList m_lastTargets;
    QElapsedTimer m_blockedSince;
    QTimer m_poll;
    QTimer m_deadline;
    std::optional<Reading> m_lastLoaded; // the last reading after the load
    std::optional<Reading> m_passed;     // the live page's results once a person got past the block
};
