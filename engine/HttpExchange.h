#pragma once

#include "HttpResponseParser.h"

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <utility>

class ConnectionSlots;
class QTcpSocket;

// One HTTP/1.1 request and its answer, over a connection of its own (plain, or TLS for https)
// that is closed afterwards. Qt's network manager keeps whatever a server sends before the end
// of its header section, without limit; here the answer is read through HttpResponseParser, so a
// hostile server costs at most its bounds, and the connection is dropped the moment it passes
// one.
//
// Everything after start() is told through the signals, from the event loop. abort() ends the
// exchange without a signal.
class HttpExchange final : public QObject
{
    Q_OBJECT

public:
    using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

    enum class Failure
    {
        None,
        InvalidRequest, // an address or header that cannot be sent
        Network,        // no connection, or it broke (networkError() says how)
        ClosedEarly,    // the server closed the connection before its answer was whole
        HeaderTooLarge,
        Malformed,
        BodyTooLarge
    };

    HttpExchange(ConnectionSlots& slots, const QNetworkProxy& proxy, qsizetype maxBodyBytes,
                 QObject* parent = nullptr);
    ~HttpExchange() override;

    // Waits for a connection slot to the server, then connects and sends. Headers named Host,
    // Connection, Content-Length or Transfer-Encoding are the exchange's own and not taken.
    void start(const QByteArray& method, const QUrl& url, const HeaderList& headers, const QByteArray& body);
    void abort();

    const HttpResponseParser& response() const { return m_response; }
    // The body bytes that arrived since the last call.
    QByteArray takeBody() { return m_response.takeBody(); }
    Failure failure() const { return m_failure; }
    // What the network said, for Failure::Network and InvalidRequest.
    QString networkError() const { return m_networkError; }
    // Whether any byte of an answer arrived.
    bool answered() const { return m_response.receivedAnything(); }

Q_SIGNALS:
    // Got its turn and is opening the connection.
    void connecting();
    // The request went out over an open connection.
    void requestSent();
    void headersReceived();
    void bodyReceived();
    void finished();

private:
    void connectNow();
    void onConnected();
    void onReadyRead();
    void onClosed();
    void onSocketError();
    // Tells what the last bytes brought; false once the exchange has ended.
    bool tellProgress();
    void finish(Failure failure, const QString& networkError = {});
    void finishLater(Failure failure, const QString& networkError);
    void releaseConnection();

    QPointer<ConnectionSlots> m_slots;
    const QNetworkProxy m_proxy;
    const qsizetype m_maxBodyBytes;
    QUrl m_url;
    QByteArray m_request;
    bool m_https = false;

    QTcpSocket* m_socket = nullptr;
    HttpResponseParser m_response;
    bool m_headersTold = false;
    bool m_finished = false;
    Failure m_failure = Failure::None;
    QString m_networkError;
};
