#include "ProxyAddress.h"

#include <QUrl>

using namespace Qt::StringLiterals;

ProxyAddress ProxyAddress::parse(const QString& text)
{
    ProxyAddress address;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return address; // the system's settings
    const QUrl url = QUrl::fromUserInput(trimmed.contains(u"://"_s) ? trimmed : u"http://"_s + trimmed);
    const QString scheme = url.scheme().toLower();
    QNetworkProxy::ProxyType type = QNetworkProxy::HttpProxy;
    if (scheme == u"socks5"_s || scheme == u"socks5h"_s)
        type = QNetworkProxy::Socks5Proxy;
    else if (scheme != u"http"_s && scheme != u"https"_s)
        return {Problem::UnknownScheme, {}};
    if (url.host().isEmpty())
        return {Problem::NoHost, {}};
    const int port = url.port(type == QNetworkProxy::Socks5Proxy ? 1080 : 8080);
    if (port <= 0 || port > 65535)
        return {Problem::BadPort, {}};
    address.proxy = QNetworkProxy(type, url.host(), quint16(port), url.userName(), url.password());
    return address;
}

QString ProxyAddress::display(const QNetworkProxy& proxy)
{
    switch (proxy.type()) {
    case QNetworkProxy::Socks5Proxy:
        return u"socks5://%1:%2"_s.arg(proxy.hostName()).arg(proxy.port());
    case QNetworkProxy::HttpProxy:
        return u"http://%1:%2"_s.arg(proxy.hostName()).arg(proxy.port());
    default:
        return {};
    }
}
