/*
 * Gives HttpRequest the shape of the browsers' XMLHttpRequest for a subclass. Open disposes any
 * held request, creates a fresh one and opens it. Each other call forwards to the held request, or
 * answers 0 or empty when there is none. ReadyStateCallback is attached only for async requests,
 * and it routes every state change to the subclass's OnReadyStateChange. releaseRequest clears the
 * pointer before disposing, so nothing called during that disposal reaches the old request.
 */
#include "HttpClient.h"

#include "HttpRequest.h"

#include <QUrl>

namespace {

// Engines serve their ordinary result pages only to browsers they recognise.
constexpr char UserAgent[] =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 "
    "Safari/537.36";

} // namespace

// HttpRequest invokes this from advanceTo on each state change, so the owner hears Opened,
// HeadersReceived, Loading and Done in that order.
void ReadyStateCallback::Invoke()
{
    m_owner.OnReadyStateChange();
}

HttpClient::HttpClient(QNetworkAccessManager& network, std::atomic<int>& callbackRefCount, int timeoutMs)
    : callback(*this, callbackRefCount), m_network(network), m_timeoutMs(timeoutMs)
{}

HttpClient::~HttpClient()
{
    releaseRequest();
}

void HttpClient::Open(const QString& method, const QString& url, bool async)
{
    // dispose() defers deletion while the old request is inside a notification, so replacing it
    // from that notification is allowed.
    releaseRequest();
    auto* fresh = new HttpRequest(m_network, m_timeoutMs);
    // Stored before open() so that a handler running for state 1 already sees this request through
    // ReadyState and the other getters.
    request = fresh;
    if (async)
        fresh->setOnReadyStateChange(&callback);
    // The state-1 notification comes last: its handler may open another request, or even
    // destroy this object.
    fresh->open(
        method.toLatin1(), QUrl(url, QUrl::StrictMode), async,
        {{"Accept-Language", "zh-cn"}, {"Accept-Encoding", "gzip, deflate"}, {"User-Agent", UserAgent}});
}

void HttpClient::SetRequestHeader(const QString& name, const QString& value)
{
    if (request)
        request->setRequestHeader(name.toLatin1(), value.toUtf8());
}

void HttpClient::Send(const QString& body)
{
    if (request)
        request->send(body.toUtf8());
}

QString HttpClient::ResponseText() const
{
    return request ? request->responseText() : QString();
}

QByteArray HttpClient::ResponseBody() const
{
    return request ? request->responseBody() : QByteArray();
}

int HttpClient::Status() const
{
    return request ? request->status() : 0;
}

void HttpClient::Abort()
{
    if (request)
        request->abort();
}

QString HttpClient::GetAllResponseHeaders() const
{
    return request ? request->allResponseHeaders() : QString();
}

QString HttpClient::GetResponseHeader(const QString& name) const
{
    return request ? request->responseHeader(name.toLatin1()) : QString();
}

int HttpClient::ReadyState() const
{
    return request ? request->readyState() : 0;
}

void HttpClient::releaseRequest()
{
    // The member is nulled first, so any call made while dispose() runs finds no request; being a
    // QPointer, it also reads null if the request was deleted some other way.
    if (HttpRequest* old = request) {
        request = nullptr;
        old->dispose();
    }
}
