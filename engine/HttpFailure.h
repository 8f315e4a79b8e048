#pragma once

#include <QString>

// Why an HTTP exchange failed, as a kind the front ends word for their users, with the technical
// detail (the network's own message, the status, an address) beside it.
struct HttpFailure
{
    enum class Kind
    {
        None,
        Timeout,             // not done within the time-out
        InvalidRequest,      // an address or header that cannot be sent; detail: which
        Network,             // no connection, or it broke; detail: the network's words
        ProxyUnreachable,    // the proxy in front of the engine did not answer; detail: which, why
        ClosedEarly,         // the server closed the connection before its answer was whole
        NoAnswer,            // the server closed the connection without answering at all
        HeaderTooLarge,      // the header section passed its bound
        Malformed,           // not an HTTP answer
        BodyTooLarge,        // the body passed its bound
        Corrupt,             // the compressed body is damaged
        UnsupportedEncoding, // detail: the coding
        TooManyCodings,      // more content codings than are ever needed
        HttpStatus,          // an error status; status says which
        RedirectRefused,     // a redirect to an address that cannot be followed; detail: where
        InsecureRedirect,    // from https to http
        TooManyRedirects,
        Cancelled,
        // Browser mode. The browser engine takes one proxy for all its pages, when it starts: an
        // engine that names another one cannot be asked through it; detail: the proxy in use,
        // empty for none.
        BrowserProxyFixed,
        BrowserProxyUnsupported, // a proxy the browser engine cannot use (SOCKS5 with a password)
        BrowserCrashed,          // the page's renderer process ended; detail: how
        BrowserUnavailable       // this process cannot run a browser engine (no GUI application)
    };

    Kind kind = Kind::None;
    QString detail;
    int status = 0;

    bool isFailure() const { return kind != Kind::None; }
    // A short technical account, for logs and stored records: "HTTP 503", "network: Connection
    // refused". Users read the front ends' own words for the kind.
    QString technicalText() const;
};
