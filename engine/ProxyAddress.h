#pragma once

#include <QNetworkProxy>
#include <QString>

// A proxy as the user writes it: "socks5://user:password@127.0.0.1:1080",
// "http://proxy.example:8080", or just "proxy.example:8080" (an HTTP proxy). Empty text means
// no proxy of the program's own: the system's proxy settings apply.
struct ProxyAddress
{
    enum class Problem
    {
        None,
        UnknownScheme, // not http, https or socks5
        NoHost,
        BadPort
    };

    Problem problem = Problem::None;
    QNetworkProxy proxy; // DefaultProxy for empty text

    bool ok() const { return problem == Problem::None; }

    static ProxyAddress parse(const QString& text);
    // "socks5://127.0.0.1:1080": where it is, without the password, for messages.
    static QString display(const QNetworkProxy& proxy);
};
