#pragma once

#include "PageFetcher.h"

#include <functional>
#include <memory>

// The fetcher factory of a ranking run: each engine gets the fetcher its profile's fetch mode
// names. Plain HTTP and search APIs go through the HTTP fetchers (an API's JSON answer is read
// by PageReader); browser-mode engines through the browser engine's fetchers, which live in a
// library of their own so that the core never links a browser engine.
//
// The browser's factory is asked for only when a browser-mode engine is first used: starting a
// browser engine costs a process and a few hundred milliseconds a run without one need not
// spend. Where there is none (null), a browser-mode engine's every page fails as
// BrowserUnavailable.
class FetchModeRouter final : public PageFetcherFactory
{
public:
    using BrowserFactory = std::function<PageFetcherFactory*()>;

    explicit FetchModeRouter(PageFetcherFactory& http, BrowserFactory browser = {});

    std::unique_ptr<PageFetcher> create(const EngineProfile& profile) override;

private:
    PageFetcherFactory& m_http;
    BrowserFactory m_browser;
};
