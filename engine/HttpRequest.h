#pragma once

#include "HttpFailure.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <utility>

class HttpExchange;
class QEventLoop;
class QNetworkAccessManager;
class RequestCallback;

// One HTTP exchange in the manner of the browsers' XMLHttpRequest: open, set headers, send, and
// follow the ready state through a callback: 1 opened (raised inside open()), 2 headers
// received, 3 body arriving, 4 done. State 4 is raised exactly once per exchange and always from
// the event loop, never inside send().
//
// Bounds: the whole exchange, redirects included, must finish within the time-out given at
// construction, counted from the moment it gets a connection (not while it waits for one of the
// few a server is given at once), a header section beyond HttpResponseParser's bounds (64 KiB,
// 200 lines) is refused at once, and a body larger than MaxBodyBytes is cut off; each ends it as
// failed. Accept-Encoding is "gzip, deflate" unless the caller sets another, and bodies so encoded
// are decoded here.
//
// The request speaks HTTP/1.1 itself (see HttpExchange): Qt's network manager buffers a header
// section without any limit. The manager still owns the requests, lends its proxy setting and
// cookie jar (cookies set by answers, redirects included, are sent with later requests to their
// site, as the manager did), and holds the connection slots its requests share.
//
// Redirects are followed unless the redirect mode says otherwise; a redirect from https to
// http is refused, and the Cookie and Authorization headers stay behind when a redirect leaves
// the host they were given for.
//
// The object is a child of the network manager, which must outlive every user of it. Get rid of
// it with dispose(), never with delete: a caller may be running inside its notification.
class HttpRequest final : public QObject
{
    Q_OBJECT

public:
    enum State
    {
        Unsent = 0,
        Opened = 1,
        HeadersReceived = 2,
        Loading = 3,
        Done = 4
    };
    static constexpr qsizetype MaxBodyBytes = 8 * 1024 * 1024;
    static constexpr int MaxRedirects = 10;

    enum class RedirectMode
    {
        Follow, // up to MaxRedirects, then the exchange fails
        Manual  // a 3xx answer ends the exchange as it came, not as a failure; see location()
    };

    HttpRequest(QNetworkAccessManager& network, int timeoutMs);
    ~HttpRequest() override;

    // Attaches the callback (AddRef) and detaches the previous one (Release). nullptr detaches.
    void setOnReadyStateChange(RequestCallback* callback);
    // For every exchange sent after the call; Follow until set.
    void setRedirectMode(RedirectMode mode) { m_redirectMode = mode; }
    RedirectMode redirectMode() const { return m_redirectMode; }

    using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

    // Starts a new exchange with these request headers; raises state 1 last, so a handler may
    // do anything, including disposing of the request. With async false, send() waits for the
    // answer in a local event loop.
    void open(const QByteArray& method, const QUrl& url, bool async, const HeaderList& headers = {});
    void setRequestHeader(const QByteArray& name, const QByteArray& value);
    void send(const QByteArray& body = {});
    // Cancels the exchange without a notification; the state goes back to 0.
    void abort();

    int readyState() const { return m_state; }
    // The final HTTP status after redirects; 0 before the headers arrive or without an answer.
    int status() const { return m_status; }
    // Where the answer came from: the address opened, or where followed redirects led.
    QUrl url() const { return m_answerUrl; }
    // The target of a 3xx answer's Location header, resolved against url(); empty for any other
    // answer, or a 3xx without one.
    QUrl location() const;
    // The body with its content encoding undone.
    QByteArray responseBody() const { return m_body; }
    // The body as text, in the charset the server names, UTF-8 when it names none.
    QString responseText() const;
    // "Name: value" lines, each ended by CR LF, as XMLHttpRequest gives them.
    QString allResponseHeaders() const;
    // Every header line of that name (compared without regard to case), values joined by ", ".
    QString responseHeader(const QByteArray& name) const;

    // After state 4: whether the exchange failed (transport error, time-out, oversized header
    // section or body, undecodable body, HTTP status 400 or above, 300 or above when redirects
    // are followed), and why. The first failure of an exchange is the one kept.
    bool failed() const { return m_failure.isFailure(); }
    const HttpFailure& failure() const { return m_failure; }
    // Whether the request went out over a connection to the server (of the last exchange).
    bool reachedServer() const { return m_reachedServer; }

    // Detaches the callback, cancels the exchange and deletes this object, later if it is
    // inside one of its own notifications or waiting in send().
    void dispose();

Q_SIGNALS:
    // State 4 was reached (after the callback, if any, has run).
    void finished();

private:
    void startHop(const QByteArray& method, const QUrl& url, const QByteArray& body);
    void onHeadersReceived();
    void onBodyReceived();
    void onHopFinished();
    void followRedirect(const QUrl& target);
    void startDeadline();
    void onDeadline();
    // Ends the exchange: the status and body are judged unless it failed already, then state 4.
    void complete();

    // Cookies the network manager's jar holds for url, added to the Cookie header.
    void addStoredCookies(HeaderList& headers, const QUrl& url) const;
    void storeCookies(const HeaderList& headers, const QUrl& url) const;
    void cancelExchange();
    void dropHop();
    void failWith(const HttpFailure& failure);
    QByteArray responseHeaderBytes(QByteArrayView name) const;
    // Undoes the content encoding; the reason when that failed.
    HttpFailure decodeBody();
    // Moves to state and tells the callback; false when the exchange ended or was replaced
    // meanwhile, so the caller must stop touching it.
    bool advanceTo(State state);
    void leaveBusy();

    QNetworkAccessManager& m_network;
    const int m_timeoutMs;
    RequestCallback* m_callback = nullptr;

    RedirectMode m_redirectMode = RedirectMode::Follow;

    QByteArray m_method;
    QUrl m_url;
    bool m_async = true;
    HeaderList m_requestHeaders;
    QByteArray m_requestBody;
    bool m_sent = false;

    // The exchange with the server under way: the first, or one of the redirects after it.
    QPointer<HttpExchange> m_hop;
    QUrl m_answerUrl;
    int m_redirects = 0;
    QTimer m_deadline;
    State m_state = Unsent;
    quint64 m_exchange = 0; // counts open(), abort() and dispose(), so callers can tell it was replaced
    int m_status = 0;
    HeaderList m_responseHeaders;
    QByteArray m_body;
    HttpFailure m_failure;
    bool m_reachedServer = false;

    int m_busy = 0; // notifications and synchronous sends under way
    QEventLoop* m_syncLoop = nullptr;
    bool m_disposed = false;
};
