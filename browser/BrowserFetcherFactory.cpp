/*
 * Hands out off-screen browser pages, one QWebEngineProfile per engine key, set up on the first
 * takePage() for that engine and persisted under the storage folder. takePage() refuses, filling
 * in the failure, when there is no QGuiApplication, when the proxy cannot be used, or when the
 * engine started with a different proxy. Otherwise it reuses an idle page or makes one. givePage()
 * returns a page to the idle list, and the destructor deletes all pages before their profiles.
 */
#include "BrowserFetcherFactory.h"

#include "BrowserFetcher.h"
#include "BrowserPage.h"
#include "BrowserStartup.h"

#include <QDir>
#include <QGuiApplication>
#include <QNetworkCookie>
#include <QRegularExpression>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

using namespace Qt::StringLiterals;

namespace {

// 64 MiB of disk cache per engine's profile; as bytes it still fits the int that
// setHttpCacheMaximumSize takes.
constexpr qint64 CacheBytes = 64 * 1024 * 1024;

QByteArray header(const EngineProfile& profile, QByteArrayView name)
{
    // The first header whose name matches, ignoring case, wins; none gives an empty array, which
    // sessionFor takes as unset.
    for (const auto& [key, value] : profile.request.headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Qt WebEngine's own User-Agent names it ("QtWebEngine/6.4.2") beside the Chromium it is; sites
// treat unknown browsers as suspects, so the marker goes and the true Chromium version stays.
QString withoutEmbedderMarker(QString userAgent)
{
    static const QRegularExpression marker(u"QtWebEngine/\\S+\\s*"_s);
    return userAgent.remove(marker);
}

} // namespace

BrowserFetcherFactory::BrowserFetcherFactory(BrowserOptions options) : m_options(std::move(options)) {}

BrowserFetcherFactory::~BrowserFetcherFactory()
{
    // Pages before their profiles: Qt WebEngine keeps a profile's data until its last page is gone.
    for (auto& [engine, session] : m_sessions) {
        // Through QPointer, a page already deleted elsewhere reads as null, and deleting null does
        // nothing.
        for (const QPointer<BrowserPage>& page : std::as_const(session.pages))
            delete page.data();
        session.pages.clear();
        session.idle.clear();
    }
    m_sessions.clear();
}

bool BrowserFetcherFactory::available()
{
    // QApplication derives from QGuiApplication, so widget programs count; a bare QCoreApplication
    // does not.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

std::unique_ptr<PageFetcher> BrowserFetcherFactory::create(const EngineProfile& profile)
{
    return std::make_unique<BrowserFetcher>(*this, profile);
}

BrowserPage* BrowserFetcherFactory::takePage(const EngineProfile& profile, HttpFailure* failure)
{
    if (!available()) {
        *failure = {HttpFailure::Kind::BrowserUnavailable, {}};
        return nullptr;
    }
    const BrowserStartup::Proxy proxy = BrowserStartup::proxyOf(profile.request.proxy);
    // Checked before prepare(), so a proxy that cannot be used gets no further than here.
    if (!proxy.usable) {
        *failure = {HttpFailure::Kind::BrowserProxyUnsupported, proxy.display};
        return nullptr;
    }
    // The browser engine takes its proxy once, when it starts.
    const BrowserStartup::Proxy started =
        BrowserStartup::prepare(profile.request.proxy, m_options.extraSwitches);
    if (!started.sameAs(proxy)) {
        *failure = {HttpFailure::Kind::BrowserProxyFixed, started.display};
        return nullptr;
    }

    Session& session = sessionFor(profile);
    // The page given back last is taken first.
    if (!session.idle.isEmpty())
        return session.idle.takeLast();
    auto* page = new BrowserPage(session.profile.get(), proxy.user, proxy.password);
    session.pages.append(page);
    return page;
}

void BrowserFetcherFactory::givePage(BrowserPage* page)
{
    for (auto& [engine, session] : m_sessions) {
        // A page no session made, or one already idle, is left as it is, so giving a page back
        // twice still lists it idle once.
        if (session.pages.contains(page) && !session.idle.contains(page)) {
            session.idle.append(page);
            return;
        }
    }
}

BrowserFetcherFactory::Session& BrowserFetcherFactory::sessionFor(const EngineProfile& profile)
{
    // operator[] makes an empty Session for a new engine key; its null profile marks it as not yet
    // set up, so what follows runs once per key.
    Session& session = m_sessions[profile.engine];
    if (session.profile)
        return session;

    const QString folder = QDir(m_options.storageFolder).filePath(profile.engine);
    auto browserProfile = std::make_unique<QWebEngineProfile>(u"keyrank-"_s + profile.engine);
    browserProfile->setPersistentStoragePath(folder);
    browserProfile->setCachePath(QDir(folder).filePath(u"cache"_s));
    browserProfile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    browserProfile->setHttpCacheMaximumSize(int(CacheBytes));
    // A captcha passed or a consent given is worth keeping, session cookie or not.
    browserProfile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    const QByteArray userAgent = header(profile, "User-Agent");
    // A User-Agent the profile names is used as it stands; without one, the engine's default loses
    // its marker.
    browserProfile->setHttpUserAgent(userAgent.isEmpty()
                                         ? withoutEmbedderMarker(browserProfile->httpUserAgent())
                                         : QString::fromUtf8(userAgent));
    const QByteArray languages = header(profile, "Accept-Language");
    if (!languages.isEmpty())
        browserProfile->setHttpAcceptLanguage(QString::fromUtf8(languages));

    // The profile's cookies, for the host its addresses go to.
    const QUrl address(profile.request.urlTemplate);
    // The origin keeps only scheme, host and port; port() is -1 when the template names none.
    QUrl origin;
    origin.setScheme(address.scheme());
    origin.setHost(address.host());
    origin.setPort(address.port());
    for (const auto& [name, value] : profile.request.cookies) {
        QNetworkCookie cookie(name, value);
        // Path "/" sends each cookie with every path on that host.
        cookie.setPath(u"/"_s);
        browserProfile->cookieStore()->setCookie(cookie, origin);
    }
    session.profile = std::move(browserProfile);
    return session;
}
