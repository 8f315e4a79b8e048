#pragma once

#include "EngineProfile.h"
#include "FakeHttpServer.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// Today's Google as far as a browser can tell, on a FakeHttpServer: the result page's HTML holds
// no results, only a JavaScript wall in <noscript> (pointing at /httpservice/retry/enablejs) and a
// script that, once the page has loaded, writes #search/#rso with ten results and a next-page
// link. A plain HTTP client sees the wall; a browser sees the results.
//
// A keyword may be scripted to meet a captcha (a redirect to /sorry/index?continue=..., a page
// with <form id="captcha-form"> whose button #solve sets a cookie and goes on to the result page)
// or a consent interstitial (/consent?continue=..., whose button #accept does the same). Either
// comes back for every request without its cookie.
//
//     FakeScriptedGoogle google;
//     QVERIFY(google.start());
//     google.placeLink(u"鲜花"_s, 13, u"http://www.example.com/"_s);
//     google.requireCaptcha(u"鲜花"_s);
//     EngineProfile browser = google.profile(EngineProfile::FetchMode::Browser);
class FakeScriptedGoogle
{
public:
    FakeScriptedGoogle();

    bool start();
    FakeHttpServer& server() { return m_server; }
    QString baseUrl() const { return m_server.baseUrl(); }

    // The built-in "google" profile (fetch browser) or "google-http" (fetch http), aimed here:
    // the consent page is told by its address, pacing is off, the browser waits at most
    // browserTimeoutMs for a page.
    EngineProfile profile(EngineProfile::FetchMode mode, int browserTimeoutMs = 15000) const;

    void placeLink(const QString& keyword, int position, const QString& link);
    void requireCaptcha(const QString& keyword) { m_captcha.insert(keyword); }
    void requireConsent(const QString& keyword) { m_consent.insert(keyword); }
    // Pads each result page's script to at least this many bytes, as real result pages are.
    void setPageBytes(qsizetype bytes) { m_pageBytes = bytes; }

    // The searches asked for ("<keyword>@<start>"), and the interstitials served, in order.
    const QStringList& searches() const { return m_searches; }
    int captchasShown() const { return m_captchasShown; }
    int consentsShown() const { return m_consentsShown; }

    static QByteArray resultPage(const QString& keyword, int start, const QStringList& links,
                                 qsizetype minimumBytes);
    // How it answers a request (path and query in request.target): for a proxy in front of it.
    FakeHttpServer::Response answer(const FakeHttpServer::Request& request);

private:
    FakeHttpServer m_server;
    QHash<QString, std::pair<int, QString>> m_placed;
    QSet<QString> m_captcha;
    QSet<QString> m_consent;
    qsizetype m_pageBytes = 0;
    QStringList m_searches;
    int m_captchasShown = 0;
    int m_consentsShown = 0;
};
