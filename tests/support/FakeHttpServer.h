#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <utility>

class QSslConfiguration;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests, on a port the system chooses. It runs in the
// thread that owns it, driven by that thread's event loop (QTRY_*, QSignalSpy::wait and the
// like keep it going). Every request is recorded as it arrived; the answer comes from a
// handler, 404 until one is set. Each answer closes its connection.
//
//     FakeHttpServer server;
//     QVERIFY(server.listen());
//     server.setHandler([](const FakeHttpServer::Request& r) {
//         return FakeHttpServer::Response::text("<html>" + r.path() + "</html>");
//     });
//     ... request server.baseUrl() + "/page?x=1" ...
//     QCOMPARE(server.requests().at(0).target, "/page?x=1");
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query, byte for byte as on the request line
        HeaderList headers;
        QByteArray body;

        QByteArray path() const;
        QByteArray query() const;
        // The first header of that name, compared without regard to case; empty when absent.
        QByteArray header(QByteArrayView name) const;
    };

    enum class Encoding
    {
        Identity,
        Gzip,
        Deflate,
        RawDeflate
    };

    struct Response
    {
        int status = 200;
        HeaderList headers;
        QByteArray body;
        // The body goes out compressed, with the matching Content-Encoding header.
        Encoding encoding = Encoding::Identity;
        // Sent with Transfer-Encoding: chunked instead of a Content-Length.
        bool chunked = false;
        // Wait this long before answering.
        int delayMs = 0;
        // When > 0, the answer goes out in pieces of this many bytes, chunkIntervalMs apart.
        int chunkBytes = 0;
        int chunkIntervalMs = 0;
        // When >= 0, the connection is cut after this many bytes of the answer (0: no answer).
        qsizetype dropAfterBytes = -1;
        // When not empty, these bytes go out instead of the answer composed from the fields above:
        // for what no well-behaved server would send.
        QByteArray raw;
        // When set, the answer (or raw) is followed by the pieces this makes, numbered from 0, each
        // sent once the previous one has left, until the client closes the connection or
        // floodLimit bytes of them have gone. What happened is in floods().
        std::function<QByteArray(qsizetype piece)> flood;
        qsizetype floodLimit = 256 * 1024 * 1024;

        static Response text(const QByteArray& body,
                             const QByteArray& contentType = "text/html; charset=utf-8");
        static Response withStatus(int status, const QByteArray& body = {});
        static Response redirect(const QByteArray& location, int status = 302);
        static Response dropped();
    };

    using Handler = std::function<Response(const Request&)>;

    // One flooding answer, as far as it got.
    struct Flood
    {
        qsizetype bytesSent = 0;  // handed to the system, head included
        bool cutByClient = false; // the client closed the connection before the limit was reached
        bool ended = false;
    };

    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    bool listen();
    // Listens for TLS connections, with this configuration's certificate and key.
    bool listenTls(const QSslConfiguration& configuration);
    quint16 port() const;
    // "http://127.0.0.1:<port>" ("https://" with TLS), without a trailing slash.
    QString baseUrl() const;

    void setHandler(Handler handler);
    // Answers every request with the same response.
    void respondWith(const Response& response);

    const QList<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Every flooding answer so far, oldest first.
    const QList<Flood>& floods() const { return m_floods; }

    // The body compressed as encoding would send it.
    static QByteArray compress(const QByteArray& body, Encoding encoding);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    void writeSlowly(QTcpSocket* socket, const QByteArray& data, qsizetype offset, const Response& response);
    void startFlood(QTcpSocket* socket, const QByteArray& head, const Response& response);

    std::unique_ptr<QTcpServer> m_server;
    Handler m_handler;
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Flood> m_floods;
};
