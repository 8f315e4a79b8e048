/*
 * Implements the XMLHttpRequest-like request. open resets all answer state and enters Opened, and
 * send starts the first HttpExchange hop. Hop signals then supply the status, headers and body; in
 * Follow mode a redirect drops the hop and starts another with an adjusted method and headers.
 * complete adds status and decoding failures, moves to Done and emits finished. m_busy counts
 * frames inside a callback, finished or a synchronous send, and dispose defers deletion until it
 * is zero. cancelExchange bumps m_exchange, so advanceTo can tell that its callback reopened or
 * cancelled the request.
 */
#include "HttpRequest.h"

#include "ConnectionSlots.h"
#include "ContentDecoding.h"
#include "HttpExchange.h"
#include "HttpResponseParser.h"
#include "RequestCallback.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Finds the charset parameter case-insensitively and strips quotes: "text/html; charset=\"utf-8\""
// gives utf-8; none gives empty.
QByteArray charsetOf(const QByteArray& contentType)
{
    for (const QByteArray& parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("charset="))
            return trimmed.mid(8).trimmed().replace('"', QByteArray());
    }
    return {};
}

// 300 and 304 are not followed; they stay the answer.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool hasHeader(const HttpRequest::HeaderList& headers, QByteArrayView name)
{
    return std::any_of(headers.cbegin(), headers.cend(), [name](const auto& header) {
        return name.compare(header.first, Qt::CaseInsensitive) == 0;
    });
}

// ClosedEarly is split by whether any byte of an answer came: a silent close becomes NoAnswer.
HttpFailure hopFailure(const HttpExchange& hop)
{
    using Kind = HttpFailure::Kind;
    switch (hop.failure()) {
    case HttpExchange::Failure::None:
        return {};
    case HttpExchange::Failure::InvalidRequest:
        return {Kind::InvalidRequest, hop.networkError()};
    case HttpExchange::Failure::Network:
        return {Kind::Network, hop.networkError()};
    case HttpExchange::Failure::ClosedEarly:
        return {hop.answered() ? Kind::ClosedEarly : Kind::NoAnswer, {}};
    case HttpExchange::Failure::HeaderTooLarge:
        return {Kind::HeaderTooLarge, {}};
    case HttpExchange::Failure::Malformed:
        return {Kind::Malformed, {}};
    case HttpExchange::Failure::BodyTooLarge:
        return {Kind::BodyTooLarge, {}};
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

// AddRef on the new callback before Release on the old; passing the one already held changes no
// counts.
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
    // Any hop in flight is cancelled, and every answer field is reset before the Opened
    // notification, whose handler may call back in.
    cancelExchange();
    m_method = method.toUpper();
    m_url = url;
    m_answerUrl = url;
    m_async = async;
    m_requestHeaders = headers;
    m_requestBody.clear();
    m_sent = false;
    m_status = 0;
    m_responseHeaders.clear();
    m_body.clear();
    m_failure = {};
    m_reachedServer = false;
    advanceTo(Opened);
}

void HttpRequest::setRequestHeader(const QByteArray& name, const QByteArray& value)
{
    // Headers are taken only between open and send.
    if (m_state != Opened || m_sent)
        return;
    m_requestHeaders.append({name, value});
}

void HttpRequest::send(const QByteArray& body)
{
    if (m_state != Opened || m_sent)
        return;
    m_sent = true;
    // Compression is always announced by us, so bodies are decoded in one place, here, whoever
    // the caller.
    if (!hasHeader(m_requestHeaders, "Accept-Encoding"))
        m_requestHeaders.append(std::pair<QByteArray, QByteArray>("Accept-Encoding", "gzip, deflate"));
    m_requestBody = body;
    m_redirects = 0;
    startHop(m_method, m_url, body);

    // A synchronous send spins a local loop, without user input, until complete() or
    // cancelExchange() quits it; m_busy keeps a dispose() made during the loop from deleting this
    // under the loop.
    if (!m_async && m_state != Done) {
        QEventLoop loop;
        m_syncLoop = &loop;
        ++m_busy;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_syncLoop = nullptr;
        leaveBusy();
    }
}

// Ends the request without finished or a state notification; the state drops straight to Unsent,
// and the failure reads Cancelled.
void HttpRequest::abort()
{
    cancelExchange();
    m_body.clear();
    m_state = Unsent;
    m_failure = {HttpFailure::Kind::Cancelled, {}};
}

QUrl HttpRequest::location() const
{
    // Only 3xx answers have a target; a relative Location resolves against the URL of the hop that
    // answered, not the first one.
    if (m_status < 300 || m_status > 399)
        return {};
    const QByteArray value = responseHeaderBytes("Location").trimmed();
    return value.isEmpty() ? QUrl() : m_answerUrl.resolved(QUrl::fromEncoded(value));
}

QString HttpRequest::responseText() const
{
    const QByteArray charset = charsetOf(responseHeaderBytes("Content-Type"));
    if (!charset.isEmpty()) {
        // An unknown charset makes the decoder invalid, and the body is read as UTF-8 instead.
        QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
        if (decoder.isValid())
            return decoder.decode(m_body);
    }
    return QString::fromUtf8(m_body);
}

QString HttpRequest::allResponseHeaders() const
{
    QString headers;
    for (const auto& [name, value] : m_responseHeaders)
        headers += QString::fromLatin1(name) + u": "_s + QString::fromLatin1(value) + u"\r\n"_s;
    return headers;
}

QString HttpRequest::responseHeader(const QByteArray& name) const
{
    return QString::fromLatin1(responseHeaderBytes(name));
}

// Repeated fields are joined with ", " in the order received; an absent field gives empty.
QByteArray HttpRequest::responseHeaderBytes(QByteArrayView name) const
{
    QByteArray joined;
    for (const auto& [field, value] : m_responseHeaders) {
        if (name.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (!joined.isEmpty())
            joined += ", ";
        joined += value;
    }
    return joined;
}

// A second call does nothing; the callback is detached before cancelling, so disposal sends no
// notification.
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

void HttpRequest::startHop(const QByteArray& method, const QUrl& url, const QByteArray& body)
{
    HeaderList headers = m_requestHeaders;
    // Credentials given for one host are not handed to another that a redirect names.
    if (url.host().compare(m_url.host(), Qt::CaseInsensitive) != 0) {
        headers.removeIf([](const auto& header) {
            return QByteArrayView(header.first).compare("Cookie", Qt::CaseInsensitive) == 0 ||
                   QByteArrayView(header.first).compare("Authorization", Qt::CaseInsensitive) == 0;
        });
    }
    addStoredCookies(headers, url);
    m_answerUrl = url;
    // Each hop is a child of this request, bounded by MaxBodyBytes, and goes through the network
    // manager's proxy.
    auto* hop = new HttpExchange(ConnectionSlots::of(m_network), m_network.proxy(), MaxBodyBytes, this);
    m_hop = hop;
    // Requests wait for one of the few connections a server is given at once; the time-out must
    // not count that wait, or every request late in the queue would fail unsent. It starts when
    // this request gets its connection and bounds the whole exchange from there on, redirects
    // included, however slowly the bytes trickle in.
    connect(hop, &HttpExchange::connecting, this, &HttpRequest::startDeadline);
    // Set on the first hop whose request bytes went out, and kept through later hops.
    connect(hop, &HttpExchange::requestSent, this, [this] { m_reachedServer = true; });
    connect(hop, &HttpExchange::headersReceived, this, &HttpRequest::onHeadersReceived);
    connect(hop, &HttpExchange::bodyReceived, this, &HttpRequest::onBodyReceived);
    connect(hop, &HttpExchange::finished, this, &HttpRequest::onHopFinished);
    hop->start(method, url, headers, body);
}

void HttpRequest::addStoredCookies(HeaderList& headers, const QUrl& url) const
{
    QNetworkCookieJar* jar = m_network.cookieJar();
    const QList<QNetworkCookie> stored = jar ? jar->cookiesForUrl(url) : QList<QNetworkCookie>();
    if (stored.isEmpty())
        return;
    // Stored cookies are added to the caller's Cookie header, creating it when absent, and a name
    // the caller gave is not added again: caller "a=1" with stored a=2 and b=3 sends "a=1; b=3".
    auto given = std::find_if(headers.begin(), headers.end(), [](const auto& header) {
        return QByteArrayView(header.first).compare("Cookie", Qt::CaseInsensitive) == 0;
    });
    if (given == headers.end())
        given = headers.insert(headers.end(), {"Cookie", QByteArray()});
    // A cookie the caller gives by name is the one sent.
    QByteArray& value = given->second;
    QList<QByteArray> givenNames;
    for (const QByteArray& pair : value.split(';'))
        givenNames.append(pair.left(pair.indexOf('=')).trimmed());
    for (const QNetworkCookie& cookie : stored) {
        if (givenNames.contains(cookie.name()))
            continue;
        if (!value.isEmpty())
            value += "; ";
        value += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
}

void HttpRequest::storeCookies(const HeaderList& headers, const QUrl& url) const
{
    QNetworkCookieJar* jar = m_network.cookieJar();
    if (!jar)
        return;
    // Every Set-Cookie field is stored against the URL that answered.
    for (const auto& [name, value] : headers) {
        if (QByteArrayView(name).compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            jar->setCookiesFromUrl(QNetworkCookie::parseCookies(value), url);
    }
}

void HttpRequest::onHeadersReceived()
{
    // Taken from every hop, redirects included, so a failing redirect still reports its own
    // status.
    m_status = m_hop->response().status();
    m_responseHeaders = m_hop->response().headers();
    // Redirects set cookies too; the next hop may need them.
    storeCookies(m_responseHeaders, m_answerUrl);
    if (m_redirectMode == RedirectMode::Follow && isRedirect(m_status)) {
        // A redirect without a target is the answer itself (and fails as a 3xx).
        if (const QUrl target = location(); !target.isEmpty()) {
            followRedirect(target);
            return;
        }
    }
    // A followed redirect has returned above, so only the final answer advances the state, and
    // only once.
    if (m_state < HeadersReceived)
        advanceTo(HeadersReceived);
}

void HttpRequest::followRedirect(const QUrl& target)
{
    HttpFailure problem;
    // Checked in order: a scheme other than http or https, then a downgrade from https, then the
    // count, which is raised only when the first two pass; with MaxRedirects N, redirect N+1
    // fails.
    if (!target.isValid() || (target.scheme() != u"http"_s && target.scheme() != u"https"_s))
        problem = {HttpFailure::Kind::RedirectRefused, target.toDisplayString()};
    else if (m_answerUrl.scheme() == u"https"_s && target.scheme() == u"http"_s)
        problem = {HttpFailure::Kind::InsecureRedirect, target.toDisplayString()};
    else if (++m_redirects > MaxRedirects)
        problem = {HttpFailure::Kind::TooManyRedirects, QString::number(MaxRedirects)};
    if (problem.isFailure()) {
        // The redirect's failure ends the whole request: the hop is dropped and complete() moves
        // to Done.
        failWith(problem);
        dropHop();
        complete();
        return;
    }
    // As browsers do: 303 always, and 301 and 302 after a POST, go on with a GET.
    QByteArray method = m_method;
    QByteArray body = m_requestBody;
    // A POST answered with 302 goes on as a GET with no body; 307 and 308 keep method and body,
    // and HEAD stays HEAD even after 303.
    if ((m_status == 303 && method != "HEAD") || (method == "POST" && (m_status == 301 || m_status == 302))) {
        method = "GET";
        body.clear();
    }
    // Stored so that a further redirect starts from the changed method and body.
    m_method = method;
    m_requestBody = body;
    m_status = 0;
    m_responseHeaders.clear();
    dropHop();
    startHop(method, target, body);
}

void HttpRequest::onBodyReceived()
{
    // A body can arrive before onHeadersReceived has advanced the state; if that callback disposes
    // or reopens this request, nothing more is done.
    m_body += m_hop->takeBody();
    if (m_state < HeadersReceived && !advanceTo(HeadersReceived))
        return;
    if (m_state < Loading)
        advanceTo(Loading);
}

void HttpRequest::onHopFinished()
{
    HttpExchange* hop = m_hop;
    // An answer refused as soon as its headers were read (a body announced too large) still
    // tells its status.
    if (m_status == 0 && hop->response().headersComplete()) {
        m_status = hop->response().status();
        m_responseHeaders = hop->response().headers();
    }
    // The last body bytes are kept even on failure; failWith leaves an earlier failure in place.
    m_body += hop->takeBody();
    failWith(hopFailure(*hop));
    dropHop();
    complete();
}

void HttpRequest::complete()
{
    m_deadline.stop();
    // Done already reached means a second completion does nothing beyond stopping the timer.
    if (m_state == Done)
        return;

    if (!failed()) {
        const bool redirectIsAnswer = m_redirectMode == RedirectMode::Manual;
        // In Manual mode a 3xx is the answer; otherwise a 3xx reaching here had no usable target
        // and fails, like any status of 400 and above: 404 gives HttpStatus with detail "404".
        if (m_status >= 400 || (m_status >= 300 && !redirectIsAnswer))
            failWith({HttpFailure::Kind::HttpStatus, QString::number(m_status), m_status});
        // Error pages are decoded too, so responseText() shows what the server said; a body
        // cut short stays as it came.
        failWith(decodeBody());
    }

    // A state callback that disposed or reopened this request suppresses finished().
    if (!advanceTo(Done))
        return;
    // Held across finished() so a slot that disposes this request only schedules its deletion, and
    // the synchronous loop is quit after the signal.
    ++m_busy;
    Q_EMIT finished();
    if (m_syncLoop)
        m_syncLoop->quit();
    leaveBusy();
}

void HttpRequest::startDeadline()
{
    // connecting() fires for every hop, but the timer starts only once, so a single time-out
    // covers all redirects; zero or less means none.
    if (m_timeoutMs > 0 && !m_deadline.isActive())
        m_deadline.start(m_timeoutMs);
}

void HttpRequest::onDeadline()
{
    // With no hop the request has already ended, and a late timeout does nothing.
    if (!m_hop)
        return;
    failWith({HttpFailure::Kind::Timeout, QString::number(m_timeoutMs)});
    dropHop();
    complete();
}

void HttpRequest::cancelExchange()
{
    // Bumping the counter tells an advanceTo in progress that its request was cancelled or
    // reopened.
    ++m_exchange;
    m_deadline.stop();
    dropHop();
    if (m_syncLoop)
        m_syncLoop->quit();
}

void HttpRequest::dropHop()
{
    if (HttpExchange* hop = m_hop) {
        m_hop = nullptr;
        // Disconnected and aborted before deleteLater, since this may run inside one of the hop's
        // own signals.
        hop->disconnect(this);
        hop->abort();
        hop->deleteLater();
    }
}

void HttpRequest::failWith(const HttpFailure& failure)
{
    // The first failure wins: a timeout followed by a decoding failure stays Timeout.
    if (!m_failure.isFailure())
        m_failure = failure;
}

HttpFailure HttpRequest::decodeBody()
{
    QByteArray decoded;
    const QByteArray encoding = responseHeaderBytes("Content-Encoding");
    // Only Ok replaces the body; on any failure the raw bytes stay as they came.
    switch (ContentDecoding::decode(encoding, m_body, MaxBodyBytes, &decoded)) {
    case ContentDecoding::Result::Ok:
        m_body = std::move(decoded);
        return {};
    case ContentDecoding::Result::TooLarge:
        return {HttpFailure::Kind::BodyTooLarge, {}};
    case ContentDecoding::Result::Corrupt:
        return {HttpFailure::Kind::Corrupt, {}};
    case ContentDecoding::Result::UnsupportedEncoding:
        return {HttpFailure::Kind::UnsupportedEncoding, QString::fromLatin1(encoding)};
    case ContentDecoding::Result::TooManyCodings:
        return {HttpFailure::Kind::TooManyCodings, QString::fromLatin1(encoding)};
    }
    return {};
}

// Returns false when the callback disposed this request, or cancelled or reopened it; callers then
// stop.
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
    // deleteLater, not delete, because the frames that just left are still unwinding through this
    // object.
    if (--m_busy == 0 && m_disposed)
        deleteLater();
}
