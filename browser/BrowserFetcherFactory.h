#pragma once

#include "BrowserOptions.h"
#include "PageFetcher.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>

class BrowserPage;
class QWebEngineProfile;

// Makes BrowserFetchers: result pages read through Qt WebEngine, the way a person's browser reads
// them (scripts run, cookies kept).
//
// Every engine has a browser profile of its own, persisted in options.storageFolder/<engine>:
// its cookies and storage (a consent given, a captcha passed) last between runs, and it speaks
// with the engine profile's User-Agent and Accept-Language, which Qt WebEngine sets per browser
// profile. The engine profile's cookies are set in it before its first page. Its pages are
// off-screen, one per task at work (one, with the concurrency of 1 browser engines are paced
// at), kept for the next task.
//
// The browser engine starts with the first page any factory asks for (see BrowserStartup). It
// needs a QGuiApplication; the platform may be offscreen. Pages and profiles go with the factory,
// which must outlive the fetchers it made.
class BrowserFetcherFactory final : public PageFetcherFactory
{
public:
    explicit BrowserFetcherFactory(BrowserOptions options);
    ~BrowserFetcherFactory() override;
    BrowserFetcherFactory(const BrowserFetcherFactory&) = delete;
    BrowserFetcherFactory& operator=(const BrowserFetcherFactory&) = delete;

    // Whether this process can run a browser engine: there is a QGuiApplication.
    static bool available();

    std::unique_ptr<PageFetcher> create(const EngineProfile& profile) override;

    // --- for the fetchers ---
    // An idle page of the engine's browser profile, made when there is none. Null when the
    // browser engine started with a different proxy than the profile names (see
    // HttpFailure::BrowserProxyFixed) or the proxy cannot be used: failure then says which.
    BrowserPage* takePage(const EngineProfile& profile, HttpFailure* failure);
    // The page is idle again.
    void givePage(BrowserPage* page);

private:
    struct Session
    {
        std::unique_ptr<QWebEngineProfile> profile;
        QList<QPointer<BrowserPage>> pages;
        QList<BrowserPage*> idle;
    };

    Session& sessionFor(const EngineProfile& profile);

    const BrowserOptions m_options;
    std::map<QString, Session> m_sessions; // by engine key
};
