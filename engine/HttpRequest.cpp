#include "HttpRequest.h"

#include "ContentDecoding.h"
#include "RequestCallback.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxRedirects = 10;

QString tooLargeReason()
{
    return u"响应内容超过 %1 MB，已放弃"_s.arg(HttpRequest::MaxBodyBytes / (1024 * 1024));
}

QByteArray charsetOf(const QByteArray& contentType)
{
    for (const QByteArray& parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("charset="))
            return trimmed.mid(8).trimmed().replace('"', QByteArray());
    }
    return {};
}

} // namespace

HttpRequest::HttpRequest(QNetworkAccessManager& network, int timeoutMs)
    : QObject(&network), m_network(network), m_timeoutMs(timeoutMs)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &HttpRequest::onDeadline);
}

HttpRequest::~HttpRequest()
{
    setOnReadyStateChange(nullptr);
    cancelExchange();
}

void HttpRequest::setOnReadyStateChange(RequestCallback* callback)
{
    if (callback == m_callback)
        return;
    if (callback)
        callback->AddRef();
    RequestCallback* previous = std::exchange(m_callback, callback);
    if (previous)
        previous->Release();
}

void HttpRequest::open(const QByteArray& method, const QUrl& url, bool async, const HeaderList& headers)
{
    cancelExchange();
    m_method = method.toUpper();
    m_url = url;
    m_async = async;
    m_requestHeaders = headers;
    m_body.clear();
    m_failureReason.clear();
    m_timedOut = false;
    m_reachedServer = false;
    advanceTo(Opened);
}

void HttpRequest::setRequestHeader(const QByteArray& name, const QByteArray& value)
{
    if (m_state != Opened || m_reply)
        return;
    m_requestHeaders.append({name, value});
}

void HttpRequest::send(const QByteArray& body)
{
    if (m_state != Opened || m_reply)
        return;

    QNetworkRequest request(m_url);
    for (const auto& [name, value] : std::as_const(m_requestHeaders))
        request.setRawHeader(name, value);
    // Left to itself Qt would announce and undo compression on its own; with the header always
    // ours, bodies are decoded in one place, here, whoever the caller.
    if (!request.hasRawHeader("Accept-Encoding"))
        request.setRawHeader("Accept-Encoding", "gzip, deflate");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);

    m_reply =
        m_method == "GET" ? m_network.get(request) : m_network.sendCustomRequest(request, m_method, body);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpRequest::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpRequest::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpRequest::onFinished);
    // A ranking run sends hundreds of requests at once and Qt opens only a few connections per
    // host; the rest wait in Qt's queue. The time-out must not count that wait, or every request
    // late in the queue would fail unsent. Qt's own transfer time-out starts counting at once,
    // so it is not used: the deadline starts when this request gets a connection, and bounds
    // the whole exchange from there on, however slowly its bytes trickle in.
    connect(m_reply, &QNetworkReply::socketStartedConnecting, this, &HttpRequest::startDeadline);
    connect(m_reply, &QNetworkReply::requestSent, this, &HttpRequest::onRequestSent);

    if (!m_async && m_state != Done) {
        QEventLoop loop;
        m_syncLoop = &loop;
        ++m_busy;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_syncLoop = nullptr;
        leaveBusy();
    }
}

void HttpRequest::abort()
{
    cancelExchange();
    m_body.clear();
    m_state = Unsent;
    m_failureReason = u"请求已取消"_s;
}

int HttpRequest::status() const
{
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

QString HttpRequest::responseText() const
{
    const QByteArray charset = m_reply ? charsetOf(m_reply->rawHeader("Content-Type")) : QByteArray();
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
        if (decoder.isValid())
            return decoder.decode(m_body);
    }
    return QString::fromUtf8(m_body);
}

QString HttpRequest::allResponseHeaders() const
{
    QString headers;
    if (!m_reply)
        return headers;
    for (const auto& [name, value] : m_reply->rawHeaderPairs())
        headers += QString::fromLatin1(name) + u": "_s + QString::fromLatin1(value) + u"\r\n"_s;
    return headers;
}

QString HttpRequest::responseHeader(const QByteArray& name) const
{
    return m_reply ? QString::fromLatin1(m_reply->rawHeader(name)) : QString();
}

void HttpRequest::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    setOnReadyStateChange(nullptr);
    cancelExchange();
    // Inside a notification or a synchronous send the caller's frames still use this object;
    // leaveBusy() schedules the deletion once they have unwound.
    if (m_busy == 0)
        delete this;
}

void HttpRequest::onMetaDataChanged()
{
    // A body announced beyond the bound is refused before it is downloaded.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > MaxBodyBytes) {
        failWith(tooLargeReason());
        m_reply->abort(); // finishes the exchange at once, through onFinished()
        return;
    }
    if (m_state < HeadersReceived)
        advanceTo(HeadersReceived);
}

void HttpRequest::onReadyRead()
{
    m_body += m_reply->readAll();
    if (m_body.size() > MaxBodyBytes) {
        m_body.truncate(MaxBodyBytes);
        failWith(tooLargeReason());
        m_reply->abort();
        return;
    }
    if (m_state < HeadersReceived && !advanceTo(HeadersReceived))
        return;
    if (m_state < Loading)
        advanceTo(Loading);
}

void HttpRequest::onFinished()
{
    m_deadline.stop();
    if (m_state == Done)
        return;

    if (!failed()) {
        if (m_reply->isOpen())
            m_body += m_reply->readAll();
        if (m_body.size() > MaxBodyBytes)
            failWith(tooLargeReason());
        else
            failWith(transportFailure());
        // Error pages are decoded too, so responseText() shows what the server said; a body
        // cut short stays as it came.
        failWith(decodeBody());
    }

    if (!advanceTo(Done))
        return;
    ++m_busy;
    Q_EMIT finished();
    if (m_syncLoop)
        m_syncLoop->quit();
    leaveBusy();
}

void HttpRequest::onRequestSent()
{
    m_reachedServer = true;
    startDeadline();
}

void HttpRequest::startDeadline()
{
    if (m_timeoutMs > 0 && !m_deadline.isActive())
        m_deadline.start(m_timeoutMs);
}

void HttpRequest::onDeadline()
{
    m_timedOut = true;
    if (m_reply)
        m_reply->abort();
}

void HttpRequest::cancelExchange()
{
    ++m_exchange;
    m_deadline.stop();
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_syncLoop)
        m_syncLoop->quit();
}

void HttpRequest::failWith(const QString& reason)
{
    if (m_failureReason.isEmpty())
        m_failureReason = reason;
}

QString HttpRequest::decodeBody()
{
    if (m_body.size() > MaxBodyBytes)
        return {};
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding");
    QByteArray decoded;
    switch (ContentDecoding::decode(encoding, m_body, MaxBodyBytes, &decoded)) {
    case ContentDecoding::Result::Ok:
        m_body = std::move(decoded);
        return {};
    case ContentDecoding::Result::TooLarge:
        return tooLargeReason();
    case ContentDecoding::Result::Corrupt:
        return u"响应内容已损坏，无法解压"_s;
    case ContentDecoding::Result::UnsupportedEncoding:
        return u"响应使用了不支持的压缩方式：%1"_s.arg(QString::fromLatin1(encoding));
    }
    return {};
}

QString HttpRequest::transportFailure() const
{
    const QNetworkReply::NetworkError error = m_reply->error();
    // The deadline ends an exchange by aborting it, which Qt reports as a cancellation; we never
    // cancel a reply we still listen to otherwise, so a cancellation seen here is a time-out.
    if (m_timedOut || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        return u"请求超时（%1 毫秒内未完成）"_s.arg(m_timeoutMs);
    // After redirects have been followed, anything but a 2xx answer is not the page asked for.
    if (const int code = status(); code >= 300)
        return u"服务器返回 HTTP %1"_s.arg(code);
    if (error != QNetworkReply::NoError)
        return u"网络错误：%1"_s.arg(m_reply->errorString());
    return {};
}

bool HttpRequest::advanceTo(State state)
{
    m_state = state;
    if (!m_callback)
        return true;
    const quint64 exchange = m_exchange;
    ++m_busy;
    m_callback->Invoke();
    leaveBusy();
    return !m_disposed && exchange == m_exchange;
}

void HttpRequest::leaveBusy()
{
    if (--m_busy == 0 && m_disposed)
        deleteLater();
}
