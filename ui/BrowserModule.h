#pragma once

#include "BrowserOptions.h"
#include "PageFetcher.h"

#include <QString>
#include <QtPlugin>

#include <memory>

class QDialog;
class QObject;
class QWidget;

// What a real browser engine (Qt WebEngine) brings: the fetchers of browser-mode engines and the
// window in which a person passes a captcha or an engine's terms.
//
// Merely linking Qt WebEngine costs every start of the program some 30 MB and a good part of its
// start-up time, though most users never rank through a browser. So it lives in a plugin beside
// the executable ("keyrank-browser"), loaded the first time a browser-mode engine is used. Only
// this interface and plain data (EngineProfile, FetchResult) cross between the two; the plugin
// keeps its own copy of whatever of the core it uses.
class BrowserModule
{
public:
    virtual ~BrowserModule() = default;

    // Fetchers for browser-mode engines; null where this process cannot run a browser engine
    // (there is no QGuiApplication).
    virtual std::unique_ptr<PageFetcherFactory> createFetchers(const BrowserOptions& options) = 0;

    // "需要人工验证" for a live page of this module's fetchers (PageFetcher::livePage()); null when
    // page is not one. The window gives the page back when it closes. It is accepted when the
    // person says the page is done, rejected when they give the engine up or close it.
    // consent: the page asks to accept the engine's terms rather than to solve a captcha.
    virtual QDialog* createVerificationWindow(const QString& engineName, bool consent, QObject* page,
                                              QWidget* parent) = 0;
};

#define KeyRankBrowserModule_iid "org.keyrank.BrowserModule/1"
Q_DECLARE_INTERFACE(BrowserModule, KeyRankBrowserModule_iid)
