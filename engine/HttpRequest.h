#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <utility>

class QEventLoop;
class QNetworkAccessManager;
class RequestCallback;

// One HTTP exchange in the manner of the browsers' XMLHttpRequest: open, set headers, send, and
// follow the ready state through a callback: 1 opened (raised inside open()), 2 headers
// received, 3 body arriving, 4 done. State 4 is raised exactly once per exchange and always from
// the event loop, never inside send().
//
// Bounds: the whole exchange, redirects included, must finish within the time-out given at
// construction, counted from the moment it gets a connection (not while it waits in Qt's queue
// for one), and a body larger than MaxBodyBytes is cut off; either ends it as failed.
// Redirects are followed. Accept-Encoding is "gzip, deflate" unless the caller sets another,
// and bodies so encoded are decoded here (Qt leaves them alone when the header is not its own).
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

    HttpRequest(QNetworkAccessManager& network, int timeoutMs);
    ~HttpRequest() override;

    // Attaches the callback (AddRef) and detaches the previous one (Release). nullptr detaches.
    void setOnReadyStateChange(RequestCallback* callback);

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
    int status() const;
    // The body with its content encoding undone.
    QByteArray responseBody() const { return m_body; }
    // The body as text, in the charset the server names, UTF-8 when it names none.
    QString responseText() const;
    // "Name: value" lines, each ended by CR LF, as XMLHttpRequest gives them.
    QString allResponseHeaders() const;
    QString responseHeader(const QByteArray& name) const;

    // After state 4: whether the exchange failed (transport error, time-out, oversized or
    // undecodable body, HTTP status 300 or above), and why, in words the user can read.
    bool failed() const { return !m_failureReason.isEmpty(); }
    QString failureReason() const { return m_failureReason; }
    // Whether the request went out over a connection to the server (of the last exchange).
    bool reachedServer() const { return m_reachedServer; }

    // Detaches the callback, cancels the exchange and deletes this object, later if it is
    // inside one of its own notifications or waiting in send().
    void dispose();

Q_SIGNALS:
    // State 4 was reached (after the callback, if any, has run).
    void finished();

private:
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    void startDeadline();
    void onRequestSent();
    void onDeadline();

    void cancelExchange();
    void failWith(const QString& reason);
    QString transportFailure() const;
    // Undoes the content encoding; the reason when that failed.
    QString decodeBody();
    // Moves to state and tells the callback; false when the exchange ended or was replaced
    // meanwhile, so the caller must stop touching it.
    bool advanceTo(State state);
    void leaveBusy();

    QNetworkAccessManager& m_network;
    const int m_timeoutMs;
    RequestCallback* m_callback = nullptr;

    QByteArray m_method;
    QUrl m_url;
    bool m_async = true;
    HeaderList m_requestHeaders;

    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    State m_state = Unsent;
    quint64 m_exchange = 0;
    QByteArray m_body;
    QString m_failureReason;
    bool m_timedOut = false;
    bool m_reachedServer = false;

    int m_busy = 0; // notifications and synchronous sends under way
    QEventLoop* m_syncLoop = nullptr;
    bool m_disposed = false;
};
