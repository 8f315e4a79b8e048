#pragma once

#include "EngineProfile.h"
#include "HttpFailure.h"
#include "Outcome.h"
#include "PageReader.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

// What came of asking for one result page.
struct FetchResult
{
    FetchedPage page;
    bool failed = false;
    HttpFailure failure; // why, when failed
    // Whether the request got as far as the server. A failure before that means the engine
    // (or the proxy in front of it) cannot be reached at all.
    bool reachedServer = false;
};

// Fetches the result pages of one ranking task, one at a time: over HTTP, through a browser
// engine or from a search API, as the engine's profile says.
class PageFetcher
{
public:
    using Done = std::function<void(const FetchResult&)>;

    virtual ~PageFetcher() = default;

    // Asks for a page. done is called exactly once, from the event loop and never inside fetch(),
    // unless cancel() comes first or the fetcher is destroyed.
    virtual void fetch(const QUrl& url, Done done) = 0;
    virtual void cancel() = 0;
    // Whether the page asked for is still waiting for a connection to the server.
    virtual bool waitingForConnection() const = 0;

    // The page last fetched, live, where a person can act on it (solve a captcha, accept the
    // terms): a browser engine's page, as an opaque object the windows know how to show. Null
    // for fetchers without one, and while a fetch is under way.
    virtual QObject* livePage() const { return nullptr; }
    // Calls resolved once, from the event loop, when the live page has become a page of results
    // (or "nothing found") by the engine's rules, however the person got it there. Ends with
    // fetch(), cancel() or the fetcher. Does nothing without a live page.
    virtual void watchLivePage(std::function<void()> resolved) { Q_UNUSED(resolved); }
};

// Makes the fetcher a task of the given engine uses.
class PageFetcherFactory
{
public:
    virtual ~PageFetcherFactory() = default;
    virtual std::unique_ptr<PageFetcher> create(const EngineProfile& profile) = 0;
};
