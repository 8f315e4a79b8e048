/*
 * Serves a Google whose result pages build their results only in script, through one
 * FakeHttpServer whose handler is answer(). Requests for /search may first be redirected to the
 * /consent or /sorry/index interstitial, depending on whether the keyword is in m_consent or
 * m_captcha and whether the request carries the matching cookie. An interstitial's button sets
 * that cookie and replaces the location with the continue address. Once a search gets through,
 * answer() records it in m_searches and builds ten links, putting a placed link in when its
 * position falls on the requested page. profile() copies a built-in profile and points it at this
 * server, so start() must succeed first for its port to mean anything.
 */
#include "FakeScriptedGoogle.h"

#include "EngineProfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Names the interstitial scripts set and hasCookie() looks for; only the name is checked, never
// the value.
const QByteArray CaptchaCookie = "fake_captcha_passed";
const QByteArray ConsentCookie = "fake_consent_given";

// Splits the Cookie header on ';' and matches "name=" at the start of each trimmed part, so
// another cookie that merely ends in the same name does not count; a missing header gives one
// empty part and so false.
bool hasCookie(const FakeHttpServer::Request& request, const QByteArray& name)
{
    for (const QByteArray& part : request.header("Cookie").split(';')) {
        if (part.trimmed().startsWith(QByteArray(name + '=')))
            return true;
    }
    return false;
}

// An interstitial whose button sets its cookie and goes on to where the search was asked.
QByteArray interstitial(const QString& title, const QString& form, const QString& buttonId,
                        const QString& button, const QByteArray& cookie, const QString& next)
{
    // The address as a JavaScript string literal: JSON's string syntax is JavaScript's.
    const QString nextLiteral =
        QString::fromUtf8(QJsonDocument(QJsonArray{next}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    // %1 and %3 each appear twice and arg() fills every occurrence; %6 is already a quoted
    // literal, so it goes into location.replace() bare.
    return uR"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>%1</title></head><body>
<div id="box"><p>%1</p>%2<button id="%3" type="button">%4</button></div>
<script>
document.getElementById('%3').onclick = function () {
    document.cookie = '%5=1; path=/; max-age=86400';
    location.replace(%6);
};
</script></body></html>)"_s.arg(title, form, buttonId, button, QString::fromLatin1(cookie), nextLiteral)
        .toUtf8();
}

} // namespace

FakeScriptedGoogle::FakeScriptedGoogle()
{
    // The handler captures this, and m_server is a member destroyed with it, so the server never
    // calls back into a dead object.
    m_server.setHandler([this](const FakeHttpServer::Request& request) { return answer(request); });
}

bool FakeScriptedGoogle::start()
{
    return m_server.listen();
}

EngineProfile FakeScriptedGoogle::profile(EngineProfile::FetchMode mode, int browserTimeoutMs) const
{
    // Browser mode takes "google"; any other mode takes "google-http".
    const QString id = mode == EngineProfile::FetchMode::Browser ? u"google"_s : u"google-http"_s;
    EngineProfile profile = *EngineProfiles::builtIn().find(id);
    QString& url = profile.request.urlTemplate;
    url = m_server.baseUrl() + url.mid(url.indexOf(u'/', url.indexOf(u"//"_s) + 2));
    profile.request.ownHosts = {u"127.0.0.1"_s};
    profile.request.timeoutMs = 5000;
    profile.browserTimeoutMs = browserTimeoutMs;
    // Zero pauses let successive page requests go out without waiting.
    profile.pacing.minPauseMs = 0;
    profile.pacing.maxPauseMs = 0;
    profile.pacing.retries = 0;
    // Google's consent page is on consent.google.com; this one is on the same host.
    EngineProfile::BlockRule consent;
    consent.kind = EngineProfile::BlockKind::Consent;
    // Matches "/consent?" in a redirect's location, the form answer() uses; prepending puts this
    // rule ahead of the profile's own block rules.
    consent.locationRegex = u"/consent\\?"_s;
    profile.blocked.prepend(consent);
    return profile;
}

void FakeScriptedGoogle::placeLink(const QString& keyword, int position, const QString& link)
{
    // A second placement for the same keyword replaces the first, so each keyword holds one link.
    m_placed.insert(keyword, {position, link});
}

QByteArray FakeScriptedGoogle::resultPage(const QString& keyword, int start, const QStringList& links,
                                          qsizetype minimumBytes)
{
    // The JSON array text doubles as a JavaScript array literal in the page's script, which adds a
    // next-page link only while start < 90.
    QJsonArray list;
    for (const QString& link : links)
        list.append(link);
    QString padding;
    // Adds one ASCII line at a time until the padding's length reaches minimumBytes, so characters
    // and UTF-8 bytes agree; a minimum of 0 adds nothing.
    for (int i = 0; padding.size() < minimumBytes; ++i)
        padding += u"var pad%1 = {id: %1, text: \"result page script of a realistic size\"};\n"_s.arg(i);
    // The results exist only once the script has run, after the load: what a browser sees.
    return uR"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>%1 - Google 搜索</title>
<noscript><meta content="0;url=/httpservice/retry/enablejs?sei=fake" http-equiv="refresh"></noscript>
</head><body><div id="main"></div>
<noscript><div>请启用 JavaScript。<a href="/httpservice/retry/enablejs?sei=fake">继续</a></div></noscript>
<script>
%4
var links = %2;
var start = %3;
window.addEventListener('load', function () {
    setTimeout(function () {
        var html = '<div id="search"><div id="rso">';
        for (var i = 0; i < links.length; ++i)
            html += '<div class="g"><a href="' + links[i] + '"><h3>结果 ' + (start + i + 1) + '</h3></a></div>';
        html += '</div></div>';
        if (start < 90)
            html += '<a id="pnnext" href="/search?start=' + (start + 10) + '">下一页</a>';
        document.getElementById('main').innerHTML = html;
    }, 300);
});
</script></body></html>)"_s
        .arg(keyword.toHtmlEscaped(), QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)),
             QString::number(start), padding)
        .toUtf8();
}

FakeHttpServer::Response FakeScriptedGoogle::answer(const FakeHttpServer::Request& request)
{
    // Interstitial requests carry the absolute address in continue; it is fully decoded here and
    // handed back to interstitial().
    const QUrlQuery query(QString::fromUtf8(request.query()));
    const QString next = query.queryItemValue(u"continue"_s, QUrl::FullyDecoded);
    // Every serving is counted, including reloads of the same interstitial.
    if (request.path() == "/sorry/index") {
        ++m_captchasShown;
        return FakeHttpServer::Response::text(interstitial(
            u"我们的系统检测到您的计算机网络中存在异常流量"_s,
            uR"(<form id="captcha-form" action="/sorry/index"><div data-sitekey="fake"></div></form>)"_s,
            u"solve"_s, u"我不是机器人"_s, CaptchaCookie, next));
    }
    if (request.path() == "/consent") {
        ++m_consentsShown;
        return FakeHttpServer::Response::text(interstitial(u"在您继续访问 Google 之前"_s, QString(),
                                                           u"accept"_s, u"全部接受"_s, ConsentCookie, next));
    }
    // Any other path, the enablejs address in the page's noscript included, gets 404.
    if (request.path() != "/search")
        return FakeHttpServer::Response::withStatus(404);

    const QString keyword = query.queryItemValue(u"q"_s, QUrl::FullyDecoded);
    // A missing or non-numeric start gives 0, the first page.
    const int start = query.queryItemValue(u"start"_s).toInt();
    const QByteArray here = QUrl::toPercentEncoding(m_server.baseUrl() + QString::fromUtf8(request.target));
    // Consent is checked before captcha, so a keyword needing both shows consent first and the
    // captcha only after the consent cookie is set.
    if (m_consent.contains(keyword) && !hasCookie(request, ConsentCookie))
        return FakeHttpServer::Response::redirect("/consent?continue=" + here);
    if (m_captcha.contains(keyword) && !hasCookie(request, CaptchaCookie))
        return FakeHttpServer::Response::redirect("/sorry/index?continue=" + here);

    // Only searches that get past both interstitials are recorded.
    m_searches.append(keyword + u'@' + QString::number(start));
    QStringList links;
    // The default links are numbered by absolute rank, start + 1 to start + 10.
    for (int i = 1; i <= 10; ++i)
        links.append(u"https://unrelated-%1.example/page"_s.arg(start + i));
    const auto placed = m_placed.constFind(keyword);
    // Positions count from 1 across pages: position 13 with start 10 passes 13 > 10 and 13 <= 20
    // and replaces links[2], the third result.
    if (placed != m_placed.cend() && placed->first > start && placed->first <= start + 10)
        links[placed->first - start - 1] = placed->second;
    return FakeHttpServer::Response::text(resultPage(keyword, start, links, m_pageBytes));
}
