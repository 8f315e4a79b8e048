/*
 * Builds the browser engine's proxy and Chromium switches once per process, and hands them to Qt
 * WebEngine through the QTWEBENGINE_CHROMIUM_FLAGS environment variable. prepare() turns the proxy
 * text into a Proxy with proxyOf(), builds the switch list with switches(), and appends it to
 * whatever flags the environment already holds. It keeps the Proxy in a function-local static,
 * which preparedProxy() reads back. A later prepare() returns that stored Proxy and ignores its
 * own arguments, so the first call decides.
 */
#include "BrowserStartup.h"

#include "ProxyAddress.h"

#include <QByteArray>
#include <QLoggingCategory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

std::optional<BrowserStartup::Proxy>& prepared()
{
    // Empty until the first prepare(); nothing here ever resets it.
    static std::optional<BrowserStartup::Proxy> proxy;
    return proxy;
}

bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    // This checks the effective user id, so a setuid run counts as root.
    return geteuid() == 0;
#else
    return false;
#endif
}

} // namespace

BrowserStartup::Proxy BrowserStartup::proxyOf(const QString& proxyText)
{
    Proxy proxy;
    // Blank or whitespace-only text gives a default Proxy: empty server and usable. That means no
    // --proxy-server switch is added.
    if (proxyText.trimmed().isEmpty())
        return proxy;
    const QNetworkProxy parsed = ProxyAddress::parse(proxyText).proxy;
    proxy.display = ProxyAddress::display(parsed);
    const QString hostPort = parsed.hostName() + u':' + QString::number(parsed.port());
    if (parsed.type() == QNetworkProxy::Socks5Proxy) {
        proxy.server = u"socks5://"_s + hostPort;
        // A SOCKS5 proxy with only a user name is also unusable, and switches() then leaves out
        // --proxy-server.
        proxy.usable = parsed.user().isEmpty() && parsed.password().isEmpty();
    } else {
        proxy.server = u"http://"_s + hostPort;
        proxy.user = parsed.user();
        proxy.password = parsed.password();
    }
    return proxy;
}

QStringList BrowserStartup::switches(const Proxy& proxy, const QStringList& extraSwitches, bool asRoot)
{
    QStringList list{u"--disable-gpu"_s,
                     u"--disable-background-networking"_s,
                     u"--disable-component-update"_s,
                     u"--disable-domain-reliability"_s,
                     u"--disable-sync"_s,
                     u"--no-pings"_s,
                     u"--disable-background-timer-throttling"_s,
                     u"--disable-renderer-backgrounding"_s,
                     u"--disable-backgrounding-occluded-windows"_s};
    if (asRoot)
        list.append(u"--no-sandbox"_s);
    // An unusable proxy or an empty server adds no switch.
    if (proxy.usable && !proxy.server.isEmpty())
        list.append(u"--proxy-server="_s + proxy.server);
    list += extraSwitches;
    return list;
}

BrowserStartup::Proxy BrowserStartup::prepare(const QString& proxyText, const QStringList& extraSwitches)
{
    if (prepared())
        return *prepared();
    prepared() = proxyOf(proxyText);
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const QString& item : switches(*prepared(), extraSwitches, runningAsRoot())) {
        // The new switches are joined with spaces. For example, existing flags "--foo" become
        // "--foo --disable-gpu ...".
        if (!flags.isEmpty())
            flags += ' ';
        flags += item.toUtf8();
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // Qt WebEngine describes its graphics set-up at every start, to no one's use here (the pages
    // are read off-screen); in a scheduled run's log it would only bury the ranking lines.
    QLoggingCategory::setFilterRules(u"qt.webenginecontext.info=false"_s);
    // The caller gets a copy of the stored Proxy.
    return *prepared();
}

std::optional<BrowserStartup::Proxy> BrowserStartup::preparedProxy()
{
    return prepared();
}
