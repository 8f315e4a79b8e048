#pragma once

#include <QNetworkProxy>
#include <QString>
#include <QStringList>

#include <optional>

// The browser engine's start, once per process: Qt WebEngine reads its Chromium switches when the
// first browser profile is made and never again, and its proxy is one for every page it shows.
//
// The switches: no GPU (pages are read off-screen, and the verification window draws fine in
// software), no background networking, component updates or pings of Chromium's own (nothing but
// the engines' pages leaves the machine), no throttling of pages nobody looks at (their timers
// must run at full speed), and no sandbox when running as root, where Chromium refuses to start
// with one. Elsewhere the sandbox stays unless QTWEBENGINE_DISABLE_SANDBOX is set, as containers
// without user namespaces need.
namespace BrowserStartup {

// What a proxy is to the browser engine: "socks5://host:port" or "http://host:port" for Chromium's
// --proxy-server, the credentials it asks for separately, or why it cannot be used. Empty text:
// the system's settings, as for HTTP requests.
struct Proxy
{
    QString server; // empty: no switch, the system's settings apply
    QString user;   // for an HTTP proxy that asks
    QString password;
    bool usable = true; // false: SOCKS5 with a password, which Chromium cannot send
    QString display;    // where it is, without the password, for messages

    // Whether the engine, started with this proxy, asks through other.
    bool sameAs(const Proxy& other) const
    {
        return server == other.server && user == other.user && password == other.password;
    }
};
Proxy proxyOf(const QString& proxyText);

// The Chromium switches for a start with this proxy.
QStringList switches(const Proxy& proxy, const QStringList& extraSwitches, bool runningAsRoot);

// Sets the switches for the engine's start (through QTWEBENGINE_CHROMIUM_FLAGS, which Qt splits
// at spaces: no switch may hold one), unless it has been prepared already. Returns the proxy the
// engine starts (or started) with.
Proxy prepare(const QString& proxyText, const QStringList& extraSwitches);
// The proxy of the prepared start; nullopt before prepare().
std::optional<Proxy> preparedProxy();

} // namespace BrowserStartup
