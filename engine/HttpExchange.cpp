/*
 * Carries one HTTP/1.1 request over a socket of its own. start checks the address, method and
 * headers, builds the raw request bytes, and queues for a ConnectionSlots turn. When the turn
 * comes, connectNow opens a plain or TLS socket on a later event-loop pass, and onConnected writes
 * the request. onReadyRead feeds chunks to HttpResponseParser, and tellProgress turns the parser's
 * state into signals. finish is the single end: it records the failure once, frees the socket and
 * the slot, and emits finished. Every handler rechecks m_finished after each emit, because a
 * listener may abort the exchange from inside the signal.
 */
#include "HttpExchange.h"

#include "ConnectionSlots.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// What the socket reads ahead of the parser, and what one read hands it.
constexpr qsizetype ReadBufferBytes = 64 * 1024;
constexpr qsizetype ReadChunkBytes = 16 * 1024;

// The token characters of HTTP: letters, digits and the listed symbols; a space, colon or slash
// makes a name unusable.
bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// An empty method or header name is refused as well.
bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// A value holding a line break would end the header early and smuggle in lines of its own.
bool isHeaderValue(QByteArrayView value)
{
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

// Case-insensitive, so a caller's "content-length" is dropped just like "Content-Length"; the
// exchange writes these four itself.
bool isOwnHeader(QByteArrayView name)
{
    for (const QByteArrayView own : {"Host", "Connection", "Content-Length", "Transfer-Encoding"}) {
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Both header bounds surface as HeaderTooLarge, and a truncated answer as ClosedEarly; the return
// after the switch covers values outside the enum.
HttpExchange::Failure failureOf(HttpResponseParser::Error error)
{
    switch (error) {
    case HttpResponseParser::Error::None:
        return HttpExchange::Failure::None;
    case HttpResponseParser::Error::HeaderTooLarge:
    case HttpResponseParser::Error::TooManyHeaderLines:
        return HttpExchange::Failure::HeaderTooLarge;
    case HttpResponseParser::Error::Malformed:
        return HttpExchange::Failure::Malformed;
    case HttpResponseParser::Error::BodyTooLarge:
        return HttpExchange::Failure::BodyTooLarge;
    case HttpResponseParser::Error::Truncated:
        return HttpExchange::Failure::ClosedEarly;
    }
    return HttpExchange::Failure::Malformed;
}

} // namespace

HttpExchange::HttpExchange(ConnectionSlots& slots, const QNetworkProxy& proxy, qsizetype maxBodyBytes,
                           QObject* parent)
    : QObject(parent), m_slots(&slots), m_proxy(proxy), m_maxBodyBytes(maxBodyBytes), m_response(maxBodyBytes)
{}

HttpExchange::~HttpExchange()
{
    releaseConnection();
}

void HttpExchange::start(const QByteArray& method, const QUrl& url, const HeaderList& headers,
                         const QByteArray& body)
{
    m_url = url;
    m_https = url.scheme() == u"https"_s;
    // A new parser for every start, built with its second argument false only for HEAD.
    m_response = HttpResponseParser(m_maxBodyBytes, method != "HEAD");

    const QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // Fails on an invalid URL, on any scheme but http or https, and on an empty host; the detail
    // is the address as displayed.
    if (!url.isValid() || (!m_https && url.scheme() != u"http"_s) || host.isEmpty()) {
        finishLater(Failure::InvalidRequest, url.toDisplayString());
        return;
    }
    if (m_https && !QSslSocket::supportsSsl()) {
        finishLater(Failure::Network, u"HTTPS is not available in this build of Qt"_s);
        return;
    }
    const int defaultPort = m_https ? 443 : 80;
    const int port = url.port(defaultPort);

    // The request target is the encoded path, or "/" when empty, plus the query; a URL with no
    // path and query q=a gives "/?q=a".
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal contains ':' and gets brackets; the port is added only when it differs from
    // the scheme's default, so port 8080 over http gives "host:8080".
    QByteArray hostHeader = host.contains(':') ? '[' + host + ']' : host;
    if (port != defaultPort)
        hostHeader += ':' + QByteArray::number(port);

    if (!isToken(method)) {
        finishLater(Failure::InvalidRequest, u"method"_s);
        return;
    }
    m_request = method + ' ' + target + " HTTP/1.1\r\nHost: " + hostHeader + "\r\n";
    for (const auto& [name, value] : headers) {
        if (!isToken(name) || !isHeaderValue(value)) {
            finishLater(Failure::InvalidRequest, u"header "_s + QString::fromLatin1(name));
            return;
        }
        if (!isOwnHeader(name))
            m_request += name + ": " + value + "\r\n";
    }
    // Any non-empty body gets a Content-Length, and POST, PUT and PATCH get one even when empty
    // ("Content-Length: 0").
    if (!body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH")
        m_request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // One exchange per connection: the answer ends at the latest when the connection does.
    m_request += "Connection: close\r\n\r\n" + body;

    // m_slots is a QPointer, so it reads null once the ConnectionSlots object has been destroyed.
    if (!m_slots) {
        finishLater(Failure::Network, u"the connection was closed"_s);
        return;
    }
    // The key under which ConnectionSlots counts connections: scheme, Host value and port
    // together.
    const QString server =
        url.scheme() + u"://"_s + QString::fromLatin1(hostHeader) + u':' + QString::number(port);
    // Connecting waits for the event loop, so nothing is told from inside start().
    m_slots->wait(server, this, [this] { QTimer::singleShot(0, this, &HttpExchange::connectNow); });
}

// Marking finished first makes every later socket handler and queued finishLater call return at
// once, so no signal follows an abort.
void HttpExchange::abort()
{
    m_finished = true;
    releaseConnection();
}

// Runs queued from the slot grant; an exchange aborted while it waited stops here.
void HttpExchange::connectNow()
{
    if (m_finished)
        return;
    const QString host = m_url.host(QUrl::FullyEncoded);
    const auto port = static_cast<quint16>(m_url.port(m_https ? 443 : 80));
    // Sockets are children of this object and go with it; for TLS the request waits for
    // encrypted(), so nothing is written before the handshake ends.
    QSslSocket* tls = m_https ? new QSslSocket(this) : nullptr;
    m_socket = tls ? tls : new QTcpSocket(this);
    m_socket->setProxy(m_proxy);
    m_socket->setReadBufferSize(ReadBufferBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpExchange::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpExchange::onClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpExchange::onSocketError);
    if (tls)
        connect(tls, &QSslSocket::encrypted, this, &HttpExchange::onConnected);
    else
        connect(m_socket, &QTcpSocket::connected, this, &HttpExchange::onConnected);

    // A listener may abort the exchange from this signal, hence the check before connecting.
    Q_EMIT connecting();
    if (m_finished)
        return;
    if (tls)
        tls->connectToHostEncrypted(host, port);
    else
        m_socket->connectToHost(host, port);
}

void HttpExchange::onConnected()
{
    if (m_finished)
        return;
    // The request bytes are needed only once, so they are dropped after writing.
    m_socket->write(m_request);
    m_request.clear();
    Q_EMIT requestSent();
}

void HttpExchange::onReadyRead()
{
    // Reads 16 KiB at a time until the socket is empty, the exchange has ended, a read fails, or
    // tellProgress reports the end.
    std::array<char, ReadChunkBytes> buffer;
    while (!m_finished && m_socket->bytesAvailable() > 0) {
        const qint64 read = m_socket->read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (read <= 0)
            return;
        m_response.feed(QByteArrayView(buffer.data(), static_cast<qsizetype>(read)));
        if (!tellProgress())
            return;
    }
}

bool HttpExchange::tellProgress()
{
    // Parser errors come first, then the headers exactly once, then body news on each read that
    // brought some, then the end; each emit may end the exchange, and false tells onReadyRead to
    // stop.
    if (const Failure failure = failureOf(m_response.error()); failure != Failure::None) {
        finish(failure);
        return false;
    }
    if (m_response.headersComplete() && !m_headersTold) {
        m_headersTold = true;
        Q_EMIT headersReceived();
        if (m_finished)
            return false;
    }
    if (m_response.hasBody()) {
        Q_EMIT bodyReceived();
        if (m_finished)
            return false;
    }
    if (m_response.isDone()) {
        finish(Failure::None);
        return false;
    }
    return true;
}

// Bytes still buffered are parsed before the parser hears of the close, so a body that ends with
// the connection completes, and a cut one becomes ClosedEarly.
void HttpExchange::onClosed()
{
    if (m_finished)
        return;
    onReadyRead(); // what arrived before the close
    if (m_finished)
        return;
    m_response.connectionClosed();
    tellProgress();
}

void HttpExchange::onSocketError()
{
    if (m_finished)
        return;
    // Since every request asks for Connection: close, the server closing is an ordinary end and
    // goes the same way as disconnected().
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        onClosed();
    else
        finish(Failure::Network, m_socket->errorString());
}

// The guard makes the first outcome final; the connection is freed before finished() so listeners
// never meet a live socket.
void HttpExchange::finish(Failure failure, const QString& networkError)
{
    if (m_finished)
        return;
    m_finished = true;
    m_failure = failure;
    m_networkError = networkError;
    releaseConnection();
    Q_EMIT finished();
}

void HttpExchange::finishLater(Failure failure, const QString& networkError)
{
    // Queued with this as context, so it never runs on a deleted exchange, and finish's guard
    // drops it after an abort.
    QTimer::singleShot(0, this, [this, failure, networkError] { finish(failure, networkError); });
}

void HttpExchange::releaseConnection()
{
    if (m_socket) {
        // Disconnecting first keeps the signals that abort() itself raises from re-entering the
        // handlers; leaving the slot lets the next waiter for the server connect.
        m_socket->disconnect(this);
        // At once, and without reading on: a server past a bound gets a reset, not more time.
        m_socket->abort();
    }
    if (m_slots)
        m_slots->leave(this);
}
