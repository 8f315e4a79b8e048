/*
 * Implements PageFetcher on top of HttpRequest. Each fetch disposes any earlier request, adds the
 * profile's cookies as one Cookie header, and sends a GET that leaves redirects to the caller.
 * onFinished copies status, content type, redirect target and body into a FetchResult, releases
 * the request, and then calls the stored callback once. HttpFetcherFactory gives each fetcher the
 * network manager for its proxy, creating one the first time a proxy is seen.
 */
#include "HttpFetcher.h"

#include "HttpRequest.h"
#include "ProxyAddress.h"

#include <QNetworkAccessManager>

using namespace Qt::StringLiterals;

HttpFetcher::HttpFetcher(QNetworkAccessManager& network, const EngineProfile& profile)
    : m_network(network), m_request(profile.request)
{
    // Kept only for wording failures as ProxyUnreachable; an engine without a proxy leaves it
    // empty.
    if (!m_request.proxy.isEmpty())
        m_proxyName = ProxyAddress::display(ProxyAddress::parse(m_request.proxy).proxy);
}

HttpFetcher::~HttpFetcher()
{
    release();
}

void HttpFetcher::fetch(const QUrl& url, Done done)
{
    release();
    m_url = url;
    m_done = std::move(done);

    HttpRequest::HeaderList headers = m_request.headers;
    if (!m_request.cookies.isEmpty()) {
        // Cookies {a,1} and {b,2} become the single header "a=1; b=2".
        QByteArray cookie;
        for (const auto& [name, value] : m_request.cookies) {
            if (!cookie.isEmpty())
                cookie += "; ";
            cookie += name + '=' + value;
        }
        headers.append({"Cookie", cookie});
    }

    // The request's QObject parent is the network manager; release() disposes it earlier.
    auto* request = new HttpRequest(m_network, m_request.timeoutMs);
    // The task follows redirects itself, looking at each one first.
    request->setRedirectMode(HttpRequest::RedirectMode::Manual);
    m_inFlight = request;
    connect(request, &HttpRequest::finished, this, &HttpFetcher::onFinished);
    request->open("GET", url, true, headers);
    request->send();
}

void HttpFetcher::cancel()
{
    release();
    m_done = nullptr;
}

// False when nothing is in flight; true only while a request exists that has not yet sent its
// bytes to the server.
bool HttpFetcher::waitingForConnection() const
{
    return m_inFlight && !m_inFlight->reachedServer();
}

void HttpFetcher::onFinished()
{
    HttpRequest* request = m_inFlight;
    if (!request)
        return;

    FetchResult result;
    result.page.url = m_url;
    result.page.status = request->status();
    result.page.contentType = request->responseHeader("Content-Type").toLatin1();
    result.page.location = request->location().toEncoded();
    result.page.body = request->responseBody();
    result.reachedServer = request->reachedServer();
    // Status, headers and body are copied above whether or not the request failed, so a failed
    // result still carries any partial answer.
    if (request->failed()) {
        result.failed = true;
        result.failure = request->failure();
        // Nothing reached the engine: the proxy in front of it is what could not be reached.
        if (!m_proxyName.isEmpty() && !result.reachedServer &&
            result.failure.kind == HttpFailure::Kind::Network) {
            result.failure.kind = HttpFailure::Kind::ProxyUnreachable;
            result.failure.detail = m_proxyName + u"："_s + result.failure.detail;
        }
    }
    // The page has been taken; the request and its connection need not wait for the next one.
    release();
    // m_done is cleared before the call, so a callback that calls fetch() again keeps the callback
    // it stores, and a cancel() beforehand means no call at all.
    if (Done done = std::exchange(m_done, nullptr))
        done(result);
}

void HttpFetcher::release()
{
    if (HttpRequest* request = m_inFlight) {
        m_inFlight = nullptr;
        // Disconnecting first keeps a disposed request from reaching onFinished.
        request->disconnect(this);
        request->dispose();
    }
}

HttpFetcherFactory::HttpFetcherFactory(QNetworkAccessManager& network) : m_network(network) {}

HttpFetcherFactory::~HttpFetcherFactory() = default;

std::unique_ptr<PageFetcher> HttpFetcherFactory::create(const EngineProfile& profile)
{
    return std::make_unique<HttpFetcher>(networkFor(profile.request.proxy), profile);
}

QNetworkAccessManager& HttpFetcherFactory::networkFor(const QString& proxy)
{
    if (proxy.isEmpty())
        return m_network;
    // The map's operator[] inserts an empty pointer for a new key; keys are the exact proxy text,
    // so two spellings of one proxy get two managers.
    std::unique_ptr<QNetworkAccessManager>& network = m_proxied[proxy];
    if (!network) {
        network = std::make_unique<QNetworkAccessManager>();
        network->setProxy(ProxyAddress::parse(proxy).proxy);
    }
    return *network;
}
