/*
 * Renders an HttpFailure as one short English line: the kind's phrase, plus ": detail" for kinds
 * whose detail means something, or the status number for HttpStatus.
 */
#include "HttpFailure.h"

using namespace Qt::StringLiterals;

QString HttpFailure::technicalText() const
{
    // An empty detail gives the bare phrase; Network with detail "Connection refused" gives
    // "network: Connection refused".
    const auto with = [this](const QString& what) {
        return detail.isEmpty() ? what : what + u": "_s + detail;
    };
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Timeout:
        // The detail of a timeout is the time-out itself, so 30000 reads "timed out (ms): 30000".
        return with(u"timed out (ms)"_s);
    case Kind::InvalidRequest:
        return with(u"invalid request"_s);
    case Kind::Network:
        return with(u"network"_s);
    case Kind::ProxyUnreachable:
        return with(u"proxy unreachable"_s);
    case Kind::ClosedEarly:
        // These kinds ignore detail, even when one is set.
        return u"connection closed before the answer was whole"_s;
    case Kind::NoAnswer:
        return u"connection closed without an answer"_s;
    case Kind::HeaderTooLarge:
        return u"header section too large"_s;
    case Kind::Malformed:
        return u"not an HTTP answer"_s;
    case Kind::BodyTooLarge:
        return u"body too large"_s;
    case Kind::Corrupt:
        return u"compressed body damaged"_s;
    case Kind::UnsupportedEncoding:
        return with(u"unsupported content coding"_s);
    case Kind::TooManyCodings:
        return with(u"too many content codings"_s);
    case Kind::HttpStatus:
        return u"HTTP "_s + QString::number(status);
    case Kind::RedirectRefused:
        return with(u"redirect refused"_s);
    case Kind::InsecureRedirect:
        return with(u"redirect from https to http"_s);
    case Kind::TooManyRedirects:
        return u"too many redirects"_s;
    case Kind::Cancelled:
        return u"cancelled"_s;
    case Kind::BrowserProxyFixed:
        return with(u"browser started with another proxy"_s);
    case Kind::BrowserProxyUnsupported:
        return with(u"proxy not usable by the browser"_s);
    case Kind::BrowserCrashed:
        return with(u"browser page crashed"_s);
    case Kind::BrowserUnavailable:
        return u"no browser engine"_s;
    }
    // Reached only for a value outside the enum.
    return {};
}
