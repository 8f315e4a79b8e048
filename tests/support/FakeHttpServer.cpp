/*
 * A local HTTP/1.1 server for tests that answers each connection with one response chosen by a
 * handler and records every request it parses. Each accepted socket gets its own byte buffer.
 * takeRequest cuts one whole request from that buffer, using the blank line and Content-Length.
 * answer builds the status line, headers and body, compressing with zlib and optionally chunking.
 * After delayMs, the bytes go to writeSlowly, which sends them in timed pieces and then closes, or
 * to startFlood, which streams generated pieces and counts how much the client takes. Fields such
 * as raw, dropAfterBytes, chunkBytes and flood shape broken or slow replies.
 */
#include "FakeHttpServer.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include <zlib.h>

namespace {

// Largest piece per chunk when a chunked body is written.
constexpr qsizetype ChunkSize = 16 * 1024;
// What a flooding answer keeps queued, in Qt and in the system. Small, so the bytes that have left
// tell how much the client has taken, give or take a few buffers.
constexpr qsizetype FloodBufferBytes = 64 * 1024;

// A status not listed still gets a reason phrase, the placeholder "Status", so the status line
// stays well formed.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// HTTP header names are compared without regard to case.
bool hasHeader(const FakeHttpServer::HeaderList& headers, QByteArrayView name)
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Parses one complete request from the front of buffer and removes it; false while incomplete.
bool takeRequest(QByteArray& buffer, FakeHttpServer::Request* request)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Lines are split on '\n' and trimmed later, which also strips the '\r' of each CRLF.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    FakeHttpServer::Request parsed;
    // value() yields an empty array for a missing part, so a short request line gives empty method
    // or target instead of failing.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    parsed.method = requestLine.value(0);
    parsed.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or a colon first, are skipped.
        if (colon > 0)
            parsed.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // A missing or non-numeric Content-Length reads as 0, so the request is taken with an empty
    // body.
    const qsizetype bodyLength = parsed.header("Content-Length").toLongLong();
    const qsizetype bodyStart = headerEnd + 4;
    // Only part of the body has arrived, so wait for more bytes.
    if (buffer.size() - bodyStart < bodyLength)
        return false;
    parsed.body = buffer.mid(bodyStart, bodyLength);
    buffer.remove(0, bodyStart + bodyLength);
    *request = std::move(parsed);
    return true;
}

} // namespace

QByteArray FakeHttpServer::Request::path() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

QByteArray FakeHttpServer::Request::query() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? QByteArray() : target.mid(question + 1);
}

// When a header repeats, the first match wins.
QByteArray FakeHttpServer::Request::header(QByteArrayView name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

FakeHttpServer::Response FakeHttpServer::Response::text(const QByteArray& body, const QByteArray& contentType)
{
    Response response;
    response.headers.append({"Content-Type", contentType});
    response.body = body;
    return response;
}

FakeHttpServer::Response FakeHttpServer::Response::withStatus(int status, const QByteArray& body)
{
    // An empty body becomes a small page naming the reason, so withStatus(404) sends
    // "<html><body>Not Found</body></html>".
    Response response =
        text(body.isEmpty() ? "<html><body>" + reasonPhrase(status) + "</body></html>" : body);
    response.status = status;
    return response;
}

FakeHttpServer::Response FakeHttpServer::Response::redirect(const QByteArray& location, int status)
{
    Response response = withStatus(status);
    response.headers.append({"Location", location});
    return response;
}

FakeHttpServer::Response FakeHttpServer::Response::dropped()
{
    Response response;
    // Truncating to 0 bytes means the connection closes before a single byte is sent.
    response.dropAfterBytes = 0;
    return response;
}

FakeHttpServer::FakeHttpServer(QObject* parent) : QObject(parent)
{
    // Every request gets 404 until a test sets a handler or response.
    respondWith(Response::withStatus(404));
    m_server = std::make_unique<QTcpServer>();
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer()
{
    m_server->close();
    // Connections still open would report their end to a half-destroyed server.
    const QList<QTcpSocket*> sockets = m_server->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        delete socket;
    }
}

bool FakeHttpServer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool FakeHttpServer::listenTls(const QSslConfiguration& configuration)
{
    // This replaces the plain server and the connection made in the constructor, so it must be
    // called instead of listen, before any client connects.
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    // A connection is pending once its handshake is done.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, &FakeHttpServer::onNewConnection);
    m_server = std::move(server);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeHttpServer::port() const
{
    return m_server->serverPort();
}

QString FakeHttpServer::baseUrl() const
{
    // The scheme follows the kind of server in use, not a stored flag.
    const bool tls = qobject_cast<const QSslServer*>(m_server.get()) != nullptr;
    return (tls ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(port());
}

void FakeHttpServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void FakeHttpServer::respondWith(const Response& response)
{
    // The response is copied into the handler, so every later request gets this same answer.
    m_handler = [response](const Request&) { return response; };
}

QByteArray FakeHttpServer::compress(const QByteArray& body, Encoding encoding)
{
    // zlib picks the wrapper from windowBits: 16 added means gzip, a positive value means zlib,
    // and a negative value means raw deflate.
    int windowBits = MAX_WBITS;
    switch (encoding) {
    case Encoding::Identity:
        return body;
    case Encoding::Gzip:
        windowBits = 16 + MAX_WBITS;
        break;
    case Encoding::Deflate:
        windowBits = MAX_WBITS;
        break;
    case Encoding::RawDeflate:
        windowBits = -MAX_WBITS;
        break;
    }
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the largest possible output, so one Z_FINISH call can finish the stream.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(body.size()))),
                   Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    // An empty array signals failure.
    return done ? out : QByteArray();
}

void FakeHttpServer::onNewConnection()
{
    // Drains every pending connection, not just one per signal.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket* socket)
{
    auto buffer = m_buffers.find(socket);
    if (buffer == m_buffers.end())
        return;
    buffer->append(socket->readAll());
    Request request;
    // One request per connection: every answer closes it.
    if (!takeRequest(*buffer, &request))
        return;
    // Dropping the buffer makes later bytes on this socket be ignored, since the lookup above then
    // fails.
    m_buffers.remove(socket);
    // The request is recorded before the handler runs.
    m_requests.append(request);
    answer(socket, request);
}

void FakeHttpServer::answer(QTcpSocket* socket, const Request& request)
{
    const Response response = m_handler(request);
    // Compression comes before chunking, so chunk sizes count compressed bytes.
    QByteArray body = compress(response.body, response.encoding);
    if (response.chunked) {
        QByteArray chunks;
        for (qsizetype at = 0; at < body.size(); at += ChunkSize) {
            const QByteArray chunk = body.mid(at, ChunkSize);
            // Sizes are hex: a 40000-byte body becomes chunks of 4000, 4000 and 1C40.
            chunks += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        // The zero-length chunk marks the end of the body.
        body = chunks + "0\r\n\r\n";
    }

    QByteArray data =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        data += name + ": " + value + "\r\n";
    // Deflate and RawDeflate are both labelled "deflate".
    if (response.encoding != Encoding::Identity)
        data += response.encoding == Encoding::Gzip ? "Content-Encoding: gzip\r\n"
                                                    : "Content-Encoding: deflate\r\n";
    if (response.chunked)
        data += "Transfer-Encoding: chunked\r\n";
    else if (!hasHeader(response.headers, "Content-Length"))
        data += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    data += "Connection: close\r\n\r\n" + body;
    // Raw bytes replace everything built above, but dropAfterBytes still cuts them.
    if (!response.raw.isEmpty())
        data = response.raw;
    if (response.dropAfterBytes >= 0)
        data.truncate(response.dropAfterBytes);

    // With the socket as context, the timer does nothing if the socket is gone first.
    QTimer::singleShot(response.delayMs, socket, [this, socket, data, response] {
        if (response.flood)
            startFlood(socket, data, response);
        else
            writeSlowly(socket, data, 0, response);
    });
}

// head is the whole reply built by answer, and the generated pieces follow it.
void FakeHttpServer::startFlood(QTcpSocket* socket, const QByteArray& head, const Response& response)
{
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, FloodBufferBytes);
    // The Flood record is found by its index, which stays valid because records are only appended.
    const qsizetype index = m_floods.size();
    m_floods.append(Flood());
    // The counters are shared because connect keeps its own copies of refill.
    auto queued = std::make_shared<qsizetype>(0);
    auto pieces = std::make_shared<qsizetype>(0);

    // Runs only once. An end caused by the client leaves the socket alone, while hitting
    // floodLimit closes it from this side.
    const auto end = [this, index, socket](bool cutByClient) {
        Flood& flood = m_floods[index];
        if (flood.ended)
            return;
        flood.ended = true;
        flood.cutByClient = cutByClient;
        if (!cutByClient)
            socket->disconnectFromHost();
    };
    // Over TLS what waits is the encrypted bytes, not the plain ones handed over.
    auto* tls = qobject_cast<QSslSocket*>(socket);
    const auto waiting = [socket, tls] {
        return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
    };
    const auto refill = [this, index, socket, response, queued, pieces, end, waiting] {
        // Writing stops once about FloodBufferBytes are waiting, so new pieces go out only as the
        // client reads.
        while (!m_floods[index].ended && waiting() < FloodBufferBytes) {
            if (*queued >= response.floodLimit) {
                end(false);
                return;
            }
            // The generator gets the piece number 0, 1, 2 and so on, and the limit counts queued
            // bytes, not bytes sent.
            const QByteArray piece = response.flood((*pieces)++);
            *queued += piece.size();
            socket->write(piece);
        }
    };
    // The socket is the context: these go with it.
    connect(socket, &QTcpSocket::bytesWritten, socket, [this, index, refill](qint64 written) {
        // bytesSent counts only what the socket reports as written.
        m_floods[index].bytesSent += written;
        refill();
    });
    if (tls)
        connect(tls, &QSslSocket::encryptedBytesWritten, socket, refill);
    connect(socket, &QTcpSocket::errorOccurred, socket, [end] { end(true); });
    connect(socket, &QTcpSocket::disconnected, socket, [end] { end(true); });
    // The head goes first, then refill queues pieces until the buffer is full.
    socket->write(head);
    refill();
}

void FakeHttpServer::writeSlowly(QTcpSocket* socket, const QByteArray& data, qsizetype offset,
                                 const Response& response)
{
    // A chunkBytes of 0 or less sends everything in one write. A 10-byte reply with chunkBytes 4
    // goes out as 4, 4 and 2 bytes.
    const qsizetype piece = response.chunkBytes > 0 ? response.chunkBytes : data.size();
    socket->write(data.mid(offset, piece));
    offset += piece;
    if (offset < data.size()) {
        // The remaining pieces follow one timer interval apart, and the timer is dropped if the
        // socket is destroyed.
        QTimer::singleShot(response.chunkIntervalMs, socket, [this, socket, data, offset, response] {
            writeSlowly(socket, data, offset, response);
        });
        return;
    }
    // Also how a dropped connection ends: the client sees the close before the answer is whole.
    socket->disconnectFromHost();
}
