/*
 * Tests HttpRequest against a FakeHttpServer scripted per test, either with one fixed answer or
 * with a handler that decides per request, and against a TLS server built from LoopbackTls.
 * Requests are created on the heap by newRequest and ended with dispose(). DisposeOnExit calls
 * dispose() even when an assertion leaves a test early, because attached RecordingCallbacks live
 * on the test's stack. RecordingCallback, attached with setOnReadyStateChange, records each ready
 * state and the reference count the request holds on it. The tests cover the order of states, body
 * decoding, redirects in both modes, cookie and credential scope, each failure kind with its
 * bounds on time, body size and header size, charset decoding, and disposal from inside a
 * notification.
 */
#include "FakeHttpServer.h"
#include "HttpRequest.h"
#include "LoopbackTls.h"
#include "RequestCallback.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using Response = FakeHttpServer::Response;

// Registers these types so they can serve as Qt Test columns and be read back with QFETCH.
Q_DECLARE_METATYPE(FakeHttpServer::Response)
Q_DECLARE_METATYPE(HttpFailure::Kind)

namespace {

// Default time-out in milliseconds for newRequest. The "server never answers" row delays 3000 ms,
// far beyond it, so that row can only end on this time-out.
constexpr int TimeoutMs = 400;

// Records the states it is told about; can run an action inside a chosen state's notification.
class RecordingCallback final : public RequestCallback
{
public:
    // Counts only: the callback lives on the test's stack, so Release never frees it, and tests
    // read refs to see whether a request still holds it.
    int AddRef() override { return ++refs; }
    int Release() override { return --refs; }
    // Reads the state from the request, so request must be set before the first notification;
    // newRequest sets it before attaching.
    void Invoke() override
    {
        states.append(request->readyState());
        if (onState)
            onState(request->readyState());
    }

    HttpRequest* request = nullptr;
    QList<int> states;
    int refs = 0;
    std::function<void(int)> onState;
};

// Disposes of the request when the test ends, also when an assertion ended it early: the
// request must let go of callbacks that live on the test's stack.
struct DisposeOnExit
{
    // Holds a QPointer: if the request was already destroyed, for example after disposing of
    // itself inside a notification, the pointer is null and dispose is skipped.
    explicit DisposeOnExit(HttpRequest* request) : request(request) {}
    ~DisposeOnExit()
    {
        if (request)
            request->dispose();
    }
    QPointer<HttpRequest> request;
};

} // namespace

class TestHttpRequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sendsWhatItWasGiven();
    void readyStatesOfAnAnswer();
    void decodesCompressedBodies_data();
    void decodesCompressedBodies();
    void followsRedirects();
    void manualRedirectEndsAtTheRedirect_data();
    void manualRedirectEndsAtTheRedirect();
    void manualModeStillFailsOnErrors();
    void redirectChainsAreBounded();
    void redirectAfterPostGoesOnWithGet();
    void credentialsStayWithTheirHost();
    void cookiesAreKeptForTheirSite();
    void failures_data();
    void failures();
    void failsWhenTheWholeExchangeIsTooSlow();
    void waitingForAConnectionIsNotTimed();
    void bodySizeIsBounded_data();
    void bodySizeIsBounded();
    void endlessHeaderSectionIsCutOff_data();
    void endlessHeaderSectionIsCutOff();
    void largeButBoundedHeaderSectionIsRead();
    void tlsExchanges_data();
    void tlsExchanges();
    void responseTextFollowsTheCharset();
    void abortEndsWithoutNotification();
    void synchronousSendWaitsForTheAnswer();
    void disposeInsideOwnNotification_data();
    void disposeInsideOwnNotification();
    void callbackReferenceFollowsAttachment();

private:
    HttpRequest* newRequest(RecordingCallback* callback = nullptr, int timeoutMs = TimeoutMs);
    QUrl url(const char* path) const { return QUrl(m_server->baseUrl() + QString::fromLatin1(path)); }

    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<FakeHttpServer> m_server;
};

void TestHttpRequest::init()
{
    m_network = std::make_unique<QNetworkAccessManager>();
    m_server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_server->listen());
}

void TestHttpRequest::cleanup()
{
    m_server.reset();
    m_network.reset();
}

// Sets callback->request before attaching, because open() raises state 1 synchronously and Invoke
// reads that field.
HttpRequest* TestHttpRequest::newRequest(RecordingCallback* callback, int timeoutMs)
{
    auto* request = new HttpRequest(*m_network, timeoutMs);
    if (callback) {
        callback->request = request;
        request->setOnReadyStateChange(callback);
    }
    return request;
}

void TestHttpRequest::sendsWhatItWasGiven()
{
    m_server->respondWith(Response::text("ok"));
    HttpRequest* request = newRequest();
    DisposeOnExit disposal(request);
    QSignalSpy finished(request, &HttpRequest::finished);
    // QUrl::fromEncoded keeps the percent-encoded query bytes as given, and the server must
    // receive exactly that target.
    request->open("GET",
                  QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(m_server->port()) +
                                    "/s?wd=%D6%D0%26%23%20x&pn=10&usm=1"),
                  true);
    request->setRequestHeader("Accept-Language", "zh-cn");
    request->setRequestHeader("X-Test", "1");
    request->send();
    QVERIFY(finished.wait());

    QCOMPARE(m_server->requests().size(), 1);
    const FakeHttpServer::Request& seen = m_server->requests().first();
    QCOMPARE(seen.method, "GET"_ba);
    QCOMPARE(seen.target, "/s?wd=%D6%D0%26%23%20x&pn=10&usm=1"_ba);
    // The header was set as Accept-Language but is looked up in lower case, so the check relies on
    // header names matching without regard to case.
    QCOMPARE(seen.header("accept-language"), "zh-cn"_ba);
    QCOMPARE(seen.header("X-Test"), "1"_ba);
    QCOMPARE(request->status(), 200);
    QCOMPARE(request->responseBody(), "ok"_ba);
    QVERIFY(!request->failed());
}

// The states must arrive as 1, 2, 3, 4 exactly once each. The content length is 18, the byte
// length of "<html>hello</html>": 6 + 5 + 7.
void TestHttpRequest::readyStatesOfAnAnswer()
{
    m_server->respondWith(Response::text("<html>hello</html>"));
    RecordingCallback callback;
    HttpRequest* request = newRequest(&callback);
    DisposeOnExit disposal(request);
    QCOMPARE(request->readyState(), 0);

    request->open("GET", url("/"), true);
    // State 1 is raised inside open(), before it returns.
    QCOMPARE(callback.states, QList<int>{1});
    request->send();
    QCOMPARE(callback.states, QList<int>{1}); // nothing more until the event loop runs
    QTRY_COMPARE(request->readyState(), 4);
    QCOMPARE(callback.states, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(request->allResponseHeaders().contains(u"Content-Type: text/html; charset=utf-8\r\n"_s), true);
    QCOMPARE(request->responseHeader("content-length"), u"18"_s);

    // Nothing else arrives later.
    QTest::qWait(50);
    // A state 4 that is reported twice would show up here as a fifth entry.
    QCOMPARE(callback.states.size(), 4);
}

// Covers gzip, zlib-wrapped deflate, raw deflate without a wrapper, and chunked transfer both with
// and without compression.
void TestHttpRequest::decodesCompressedBodies_data()
{
    QTest::addColumn<FakeHttpServer::Encoding>("encoding");
    QTest::addColumn<bool>("chunked");
    QTest::newRow("gzip") << FakeHttpServer::Encoding::Gzip << false;
    QTest::newRow("gzip, chunked") << FakeHttpServer::Encoding::Gzip << true;
    QTest::newRow("deflate") << FakeHttpServer::Encoding::Deflate << false;
    QTest::newRow("raw deflate") << FakeHttpServer::Encoding::RawDeflate << false;
    QTest::newRow("identity, chunked") << FakeHttpServer::Encoding::Identity << true;
}

void TestHttpRequest::decodesCompressedBodies()
{
    QFETCH(FakeHttpServer::Encoding, encoding);
    QFETCH(bool, chunked);

    // Each repetition is 26 UTF-8 bytes (6 + 4×3 + 7 + 1), so the page is 104,000 bytes and
    // arrives over many reads.
    const QByteArray page = u"<html>排名结果</html>\n"_s.toUtf8().repeated(4000);
    Response response = Response::text(page);
    response.encoding = encoding;
    response.chunked = chunked;
    m_server->respondWith(response);

    HttpRequest* request = newRequest();

    DisposeOnExit disposal(request);
    QSignalSpy finished(request, &HttpRequest::finished);
    request->open("GET", url("/page"), true);
    request->setRequestHeader("Accept-Encoding", "gzip, deflate");
    request->send();
    QVERIFY(finished.wait());
    QVERIFY2(!request->failed(), qPrintable(request->failure().technicalText()));
    QCOMPARE(request->responseBody().size(), page.size());
    QCOMPARE(request->responseBody(), page);
}

// The chain is /old, a relative redirect, to /moved, then an absolute 301 to /new?x=1. The test
// expects three server requests, one final state 4 and the caller's header on every hop.
void TestHttpRequest::followsRedirects()
{
    m_server->setHandler([](const FakeHttpServer::Request& r) {
        if (r.path() == "/old")
            return Response::redirect("/moved");
        if (r.path() == "/moved")
            return Response::redirect("http://127.0.0.1:" + r.header("Host").split(':').value(1) + "/new?x=1",
                                      301);
        return Response::text("new page");
    });
    RecordingCallback callback;
    HttpRequest* request = newRequest(&callback);
    DisposeOnExit disposal(request);
    request->open("GET", url("/old"), true);
    request->setRequestHeader("Accept-Language", "zh-cn");
    request->send();
    QTRY_COMPARE(request->readyState(), 4);

    QVERIFY2(!request->failed(), qPrintable(request->failure().technicalText()));
    QCOMPARE(request->status(), 200);
    QCOMPARE(request->responseBody(), "new page"_ba);
    QCOMPARE(callback.states.count(4), 1);
    QCOMPARE(m_server->requests().size(), 3);
    QCOMPARE(m_server->requests().last().target, "/new?x=1"_ba);
    // The headers travel with every hop.
    QCOMPARE(m_server->requests().last().header("Accept-Language"), "zh-cn"_ba);
}

// In manual mode the redirect itself is the answer, and location() is Location resolved against
// the request URL. For /dir/page, "other" becomes /dir/other; an absent Location gives an empty
// result.
void TestHttpRequest::manualRedirectEndsAtTheRedirect_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("resolved"); // {base} stands for the server's address

    QTest::newRow("302, relative") << 302 << "/next?a=1"_ba << u"{base}/next?a=1"_s;
    QTest::newRow("301, absolute") << 301 << "http://www.example.com/x"_ba << u"http://www.example.com/x"_s;
    QTest::newRow("303, relative to the path") << 303 << "other"_ba << u"{base}/dir/other"_s;
    QTest::newRow("307, captcha page")
        << 307 << "https://wappass.example.com/static/captcha/tuxing.html?ak=1"_ba
        << u"https://wappass.example.com/static/captcha/tuxing.html?ak=1"_s;
    QTest::newRow("308, encoded bytes kept")
        << 308 << "/s?wd=%CF%CA%BB%A8"_ba << u"{base}/s?wd=%CF%CA%BB%A8"_s;
    QTest::newRow("302 without a target") << 302 << QByteArray() << QString();
}

void TestHttpRequest::manualRedirectEndsAtTheRedirect()
{
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    QFETCH(QString, resolved);

    Response redirect =
        location.isEmpty() ? Response::withStatus(status) : Response::redirect(location, status);
    m_server->respondWith(redirect);
    RecordingCallback callback;
    HttpRequest* request = newRequest(&callback);
    DisposeOnExit disposal(request);
    request->setRedirectMode(HttpRequest::RedirectMode::Manual);
    request->open("GET", url("/dir/page"), true);
    request->send();
    QTRY_COMPARE(request->readyState(), 4);

    QVERIFY2(!request->failed(), qPrintable(request->failure().technicalText()));
    QCOMPARE(request->status(), status);
    QCOMPARE(request->responseHeader("location"), QString::fromLatin1(location));
    // {base} is swapped for the server's address, and the encoded forms are compared so that
    // percent-encoded bytes must survive resolution.
    QCOMPARE(request->location().toEncoded(), resolved.replace(u"{base}"_s, m_server->baseUrl()).toLatin1());
    // url() still names the original address, and one server request proves no hop was made.
    QCOMPARE(request->url(), url("/dir/page"));
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(callback.states.count(4), 1);
    QVERIFY(callback.states.contains(2));
}

// Manual mode only stops redirects; an error status still fails, and no location is reported.
void TestHttpRequest::manualModeStillFailsOnErrors()
{
    m_server->respondWith(Response::withStatus(403));
    HttpRequest* request = newRequest();
    DisposeOnExit disposal(request);
    request->setRedirectMode(HttpRequest::RedirectMode::Manual);
    QSignalSpy finished(request, &HttpRequest::finished);
    request->open("GET", url("/"), true);
    request->send();
    QVERIFY(finished.wait());
    QVERIFY(request->failed());
    QVERIFY2(request->failure().status == 403, qPrintable(request->failure().technicalText()));
    QVERIFY(request->location().isEmpty());
}

// The handler sends /hopN on to /hop(N+1), and mid(4) strips "/hop". The first request plus
// MaxRedirects hops reach the server, then the next redirect fails with TooManyRedirects. The 5000
// ms time-out leaves room for the whole chain.
void TestHttpRequest::redirectChainsAreBounded()
{
    m_server->setHandler([](const FakeHttpServer::Request& r) {
        return Response::redirect("/hop" + QByteArray::number(r.path().mid(4).toInt() + 1));
    });
    HttpRequest* request = newRequest(nullptr, 5000);
    DisposeOnExit disposal(request);
    QSignalSpy finished(request, &HttpRequest::finished);
    request->open("GET", url("/hop0"), true);
    request->send();
    QVERIFY(finished.wait());
    QVERIFY(request->failed());
    QVERIFY2(request->failure().kind == HttpFailure::Kind::TooManyRedirects,
             qPrintable(request->failure().technicalText()));
    QCOMPARE(m_server->requests().size(), HttpRequest::MaxRedirects + 1);
}

// A 303 continues as GET without a body, so the answer is "GET " with an empty body after the
// space; a 307 keeps both method and body ("POST q=1").
void TestHttpRequest::redirectAfterPostGoesOnWithGet()
{
    m_server->setHandler([](const FakeHttpServer::Request& r) {
        if (r.path() == "/form")
            return Response::redirect("/done", 303);
        if (r.path() == "/keep")
            return Response::redirect("/done", 307);
        return Response::text(r.method + ' ' + r.body);
    });
    for (const auto& [path, answer] : {std::pair("/form", "GET "_ba), std::pair("/keep", "POST q=1"_ba)}) {
        HttpRequest* request = newRequest();
        DisposeOnExit disposal(request);
        QSignalSpy finished(request, &HttpRequest::finished);
        request->open("POST", url(path), true);
        request->send("q=1");
        QVERIFY(finished.wait());
        QVERIFY2(!request->failed(), qPrintable(request->failure().technicalText()));
        QCOMPARE(request->responseBody(), answer);
    }
}

// Cookie and Authorization given at open() must be kept on a hop to the same host and dropped on a
// hop to another host, while Accept-Language goes either way.
void TestHttpRequest::credentialsStayWithTheirHost()
{
    // 127.0.0.1 and localhost are one server but two hosts, as a redirect to another site would be.
    const QByteArray port = QByteArray::number(m_server->port());
    m_server->setHandler([port](const FakeHttpServer::Request& r) {
        if (r.path() == "/same")
            return Response::redirect("/landing");
        if (r.path() == "/other")
            return Response::redirect("http://localhost:" + port + "/landing");
        return Response::text("ok");
    });
    for (const char* path : {"/same", "/other"}) {
        // Clearing per path means the two logged requests are this path's first request and its
        // landing.
        m_server->clearRequests();
        HttpRequest* request = newRequest();
        DisposeOnExit disposal(request);
        QSignalSpy finished(request, &HttpRequest::finished);
        request->open("GET", url(path), true,
                      {{"Cookie", "BAIDUID=1"}, {"Authorization", "Bearer k"}, {"Accept-Language", "zh-cn"}});
        request->send();
        QVERIFY(finished.wait());
        QVERIFY2(!request->failed(), qPrintable(request->failure().technicalText()));
        QCOMPARE(m_server->requests().size(), 2);
        const FakeHttpServer::Request& landing = m_server->requests().last();
        const bool sameHost = QByteArray(path) == "/same";
        QCOMPARE(landing.header("Cookie"), sameHost ? "BAIDUID=1"_ba : QByteArray());
        QCOMPARE(landing.header("Authorization"), sameHost ? "Bearer k"_ba : QByteArray());
        QCOMPARE(landing.header("Accept-Language"), "zh-cn"_ba);
    }
}

// The two cookies set on the redirect go into the manager's cookie store and come back on the hop
// joined with "; ".
void TestHttpRequest::cookiesAreKeptForTheirSite()
{
    // As engines do: the first answer (here a redirect) sets a cookie that later requests carry.
    const QByteArray port = QByteArray::number(m_server->port());
    m_server->setHandler([](const FakeHttpServer::Request& r) {
        if (r.path() == "/start") {
            Response redirect = Response::redirect("/results");
            redirect.headers.append({"Set-Cookie"_ba, "BAIDUID=abc; Path=/"_ba});
            redirect.headers.append({"Set-Cookie"_ba, "H_PS_PSSID=1; Path=/"_ba});
            return redirect;
        }
        return Response::text("ok");
    });
    const auto fetch = [this](const QUrl& address, const HttpRequest::HeaderList& headers) {
        HttpRequest* request = newRequest();
        DisposeOnExit disposal(request);
        QSignalSpy finished(request, &HttpRequest::finished);
        request->open("GET", address, true, headers);
        request->send();
        QVERIFY(finished.wait());
        QVERIFY2(!request->failed(), qPrintable(request->failure().technicalText()));
    };

    fetch(url("/start"), {});
    QCOMPARE(m_server->requests().at(0).header("Cookie"), QByteArray());
    QCOMPARE(m_server->requests().at(1).header("Cookie"), "BAIDUID=abc; H_PS_PSSID=1"_ba);
    // A later request of the same manager; a cookie the caller names itself is sent as given.
    fetch(url("/page2"), {{"Cookie", "BAIDUID=mine"}});
    // The caller's cookie replaces the stored value of the same name, and the other stored cookie
    // is still added.
    QCOMPARE(m_server->requests().at(2).header("Cookie"), "BAIDUID=mine; H_PS_PSSID=1"_ba);
    // Another host gets none of them.
    fetch(QUrl(u"http://localhost:"_s + QString::fromLatin1(port) + u"/"_s), {});
    // The store is keyed by host, so localhost receives nothing set by 127.0.0.1.
    QCOMPARE(m_server->requests().at(3).header("Cookie"), QByteArray());
}

// Tags containing "redirect" make failures() answer /start with a redirect to /end first, so those
// rows check that a failure after a hop keeps its kind. The partial row drops after 1000 of 5000
// bytes. The last row gzips the body twice but announces forty codings, which must hit the coding
// limit.
void TestHttpRequest::failures_data()
{
    QTest::addColumn<FakeHttpServer::Response>("response");
    QTest::addColumn<HttpFailure::Kind>("kind");

    QTest::newRow("HTTP 500") << Response::withStatus(500) << HttpFailure::Kind::HttpStatus;
    QTest::newRow("HTTP 404") << Response::withStatus(404) << HttpFailure::Kind::HttpStatus;
    QTest::newRow("HTTP 503 after a redirect") << Response::withStatus(503) << HttpFailure::Kind::HttpStatus;
    QTest::newRow("redirect without a target") << Response::withStatus(302) << HttpFailure::Kind::HttpStatus;
    QTest::newRow("connection dropped before the answer")
        << Response::dropped() << HttpFailure::Kind::NoAnswer;
    Response partial = Response::text(QByteArray(5000, 'x'));
    partial.dropAfterBytes = 1000;
    QTest::newRow("connection dropped in the body") << partial << HttpFailure::Kind::ClosedEarly;
    Response silent = Response::text("late");
    silent.delayMs = 3000;
    QTest::newRow("server never answers") << silent << HttpFailure::Kind::Timeout;
    Response broken = Response::text("this is not gzip");
    broken.headers.append({"Content-Encoding"_ba, "gzip"_ba});
    QTest::newRow("corrupt gzip body") << broken << HttpFailure::Kind::Corrupt;
    Response layered = Response::text(FakeHttpServer::compress(
        FakeHttpServer::compress("x", FakeHttpServer::Encoding::Gzip), FakeHttpServer::Encoding::Gzip));
    for (int i = 0; i < 40; ++i)
        layered.headers.append({"Content-Encoding"_ba, "gzip"_ba});
    QTest::newRow("forty Content-Encoding lines") << layered << HttpFailure::Kind::TooManyCodings;
}

void TestHttpRequest::failures()
{
    QFETCH(FakeHttpServer::Response, response);
    QFETCH(HttpFailure::Kind, kind);

    // Routes by the row's tag; the handler reads the row's response through the capture by
    // reference.
    const bool viaRedirect = QByteArray(QTest::currentDataTag()).contains("redirect");
    m_server->setHandler([&](const FakeHttpServer::Request& r) {
        return viaRedirect && r.path() == "/start" ? Response::redirect("/end") : response;
    });
    RecordingCallback callback;
    HttpRequest* request = newRequest(&callback);
    DisposeOnExit disposal(request);
    QElapsedTimer clock;
    clock.start();
    request->open("GET", url("/start"), true);
    request->send();
    QTRY_COMPARE(request->readyState(), 4);

    // Under 2500 ms shows the time-out row ended on the 400 ms time-out, not on the 3000 ms delay,
    // and that the other rows ended promptly.
    QVERIFY(clock.elapsed() < 2500);
    QVERIFY(request->failed());
    QVERIFY2(request->failure().kind == kind, qPrintable(request->failure().technicalText()));
    // Exactly one state 4 must come, it must be the last, and no further one may arrive during the
    // wait that follows.
    QCOMPARE(callback.states.count(4), 1);
    QCOMPARE(callback.states.last(), 4);
    QTest::qWait(50);
    QCOMPARE(callback.states.count(4), 1);
}

// 200 bytes at one byte per 50 ms would take 10 s; the 300 ms time-out must still end the
// exchange, long before the 2000 ms check.
void TestHttpRequest::failsWhenTheWholeExchangeIsTooSlow()
{
    // A byte every 50 ms keeps any idle time-out quiet; the deadline still ends the exchange.
    Response trickle = Response::text(QByteArray(200, 'x'));
    trickle.chunkBytes = 1;
    trickle.chunkIntervalMs = 50;
    m_server->respondWith(trickle);
    RecordingCallback callback;
    HttpRequest* request = newRequest(&callback, 300);
    DisposeOnExit disposal(request);
    QElapsedTimer clock;
    clock.start();
    request->open("GET", url("/"), true);
    request->send();
    QTRY_COMPARE(request->readyState(), 4);
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY(request->failed());
    QVERIFY2(request->failure().kind == HttpFailure::Kind::Timeout,
             qPrintable(request->failure().technicalText()));
    QCOMPARE(callback.states.count(4), 1);
}

void TestHttpRequest::waitingForAConnectionIsNotTimed()
{
    // Qt talks to one host over a few connections; a ranking run sends far more requests at
    // once. Each answer here takes 150 ms, well inside the time-out, but the last requests wait
    // several times the time-out for a free connection; they must not fail for it.
    Response slow = Response::text("ok");
    slow.delayMs = 150;
    m_server->respondWith(slow);
    // If the requests ran one after another at 150 ms each, thirty would take 4500 ms, more than
    // ten times the 400 ms time-out.
    constexpr int Count = 30;
    constexpr int Timeout = 400;
    QList<HttpRequest*> requests;
    std::vector<std::unique_ptr<DisposeOnExit>> disposals;
    for (int i = 0; i < Count; ++i) {
        HttpRequest* request = newRequest(nullptr, Timeout);
        disposals.push_back(std::make_unique<DisposeOnExit>(request));
        request->open("GET", QUrl(m_server->baseUrl() + u"/page%1"_s.arg(i)), true);
        request->send();
        requests.append(request);
    }
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(requests.cbegin(), requests.cend(),
                                         [](const HttpRequest* r) { return r->readyState() == 4; }),
                             20000);
    // If everything finished within one time-out, no request ever waited long enough to show that
    // queueing time is not counted.
    QVERIFY2(clock.elapsed() > Timeout, "the requests were not queued; the test proves nothing");
    for (const HttpRequest* request : std::as_const(requests))
        QVERIFY2(!request->failed(), qPrintable(request->failure().technicalText()));
    QCOMPARE(m_server->requests().size(), Count);
}

// The rows are one byte over the limit with the length announced, the same streamed in chunks
// without a length, a small gzip body that inflates past the limit, and gzip that inflates to
// exactly the limit, which is accepted.
void TestHttpRequest::bodySizeIsBounded_data()
{
    QTest::addColumn<FakeHttpServer::Response>("response");
    QTest::addColumn<bool>("fails");

    const QByteArray atLimit(HttpRequest::MaxBodyBytes, 'x');
    const QByteArray overLimit(HttpRequest::MaxBodyBytes + 1, 'x');
    QTest::newRow("over the limit, length announced") << Response::text(overLimit) << true;
    Response streamed = Response::text(overLimit);
    streamed.chunked = true;
    QTest::newRow("over the limit, length not announced") << streamed << true;
    Response bomb = Response::text(overLimit);
    bomb.encoding = FakeHttpServer::Encoding::Gzip;
    QTest::newRow("small gzip body, over the limit once inflated") << bomb << true;
    Response exact = Response::text(atLimit);
    exact.encoding = FakeHttpServer::Encoding::Gzip;
    QTest::newRow("exactly at the limit once inflated") << exact << false;
}

void TestHttpRequest::bodySizeIsBounded()
{
    QFETCH(FakeHttpServer::Response, response);
    QFETCH(bool, fails);

    m_server->respondWith(response);
    HttpRequest* request = newRequest(nullptr, 5000);
    DisposeOnExit disposal(request);
    QSignalSpy finished(request, &HttpRequest::finished);
    request->open("GET", url("/"), true);
    request->send();
    QVERIFY(finished.wait(5000));
    QCOMPARE(request->failed(), fails);
    if (fails)
        QVERIFY2(request->failure().kind == HttpFailure::Kind::BodyTooLarge,
                 qPrintable(request->failure().technicalText()));
    else
        QCOMPARE(request->responseBody().size(), HttpRequest::MaxBodyBytes);
    // Even on failure the request never holds more than the limit, and the status from the
    // accepted headers stays readable.
    QVERIFY(request->responseBody().size() <= HttpRequest::MaxBodyBytes);
    // Refused as soon as the headers announced it, the answer still tells its status.
    QCOMPARE(request->status(), 200);
}

void TestHttpRequest::endlessHeaderSectionIsCutOff_data()
{
    QTest::addColumn<FakeHttpServer::Response>("response");

    // Sends the fixed head, then keeps asking pieces for the numbered piece to stream, so the
    // header section never ends.
    const auto flooding = [](const QByteArray& head, std::function<QByteArray(qsizetype)> pieces) {
        Response response;
        response.raw = head;
        response.flood = std::move(pieces);
        return response;
    };
    const QByteArray filler(16 * 1024, 'a');
    QTest::newRow("one header line without end")
        << flooding("HTTP/1.1 200 OK\r\nX-Long: ", [filler](qsizetype) { return filler; });
    // Each line has its own name and value, so a limit on a single line length never triggers;
    // only a bound on the whole section can.
    QTest::newRow("endless distinct header lines") << flooding(
        "HTTP/1.1 200 OK\r\n", [](qsizetype piece) -> QByteArray {
            return "X-Line-" + QByteArray::number(piece) + ": " + QByteArray::number(piece * 7919) + "\r\n";
        });
    QTest::newRow("status line without end")
        << flooding("HTTP/1.1 200 ", [filler](qsizetype) { return filler; });
    // Blank lines arrive before any status line, so the section is endless without ever starting.
    QTest::newRow("blank lines without end")
        << flooding("\r\n", [](qsizetype) -> QByteArray { return "\r\n"_ba.repeated(512); });
    QTest::newRow("endless folded header") << flooding(
        "HTTP/1.1 200 OK\r\nX-Folded: a\r\n", [](qsizetype) -> QByteArray { return " continued\r\n"_ba; });
}

void TestHttpRequest::endlessHeaderSectionIsCutOff()
{
    QFETCH(FakeHttpServer::Response, response);
    m_server->respondWith(response);
    // A time-out far beyond the test's patience: the exchange must end on the bound, not on it.
    HttpRequest* request = newRequest(nullptr, 600000);
    DisposeOnExit disposal(request);
    QSignalSpy finished(request, &HttpRequest::finished);
    request->open("GET", url("/"), true);
    request->send();
    QVERIFY(finished.wait(60000));

    // The failure must be HeaderTooLarge, with status 0 and an empty body, since no header section
    // was ever accepted.
    QVERIFY(request->failed());
    QVERIFY2(request->failure().kind == HttpFailure::Kind::HeaderTooLarge,
             qPrintable(request->failure().technicalText()));
    QCOMPARE(request->status(), 0);
    QVERIFY(request->responseBody().isEmpty());
    // The client hung up: the server did not run into its own limit, and what it managed to hand
    // over is the header bound plus what the system buffers, not the flood.
    QTRY_VERIFY(!m_server->floods().isEmpty() && m_server->floods().first().ended);
    const FakeHttpServer::Flood flood = m_server->floods().first();
    QVERIFY(flood.cutByClient);
    // Under 1 MiB shows the client stopped reading near its own header bound instead of draining
    // the flood.
    QVERIFY2(flood.bytesSent < 1024 * 1024, qPrintable(QString::number(flood.bytesSent)));
}

// Each line is about 307 bytes ("Set-Cookie: c", the number, "=", 290 values, CRLF), so 150 lines
// come to roughly 46,000 bytes. They must all be read and kept.
void TestHttpRequest::largeButBoundedHeaderSectionIsRead()
{
    // Cookie-heavy answers are common; 150 lines of 300 bytes stay inside the bounds.
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 4\r\n";
    for (int i = 0; i < 150; ++i)
        head += "Set-Cookie: c" + QByteArray::number(i) + '=' + QByteArray(290, 'v') + "\r\n";
    Response response;
    response.raw = head + "\r\nbody";
    m_server->respondWith(response);

    HttpRequest* request = newRequest();
    DisposeOnExit disposal(request);
    QSignalSpy finished(request, &HttpRequest::finished);
    request->open("GET", url("/"), true);
    request->send();
    QVERIFY(finished.wait());
    QVERIFY2(!request->failed(), qPrintable(request->failure().technicalText()));
    QCOMPARE(request->responseBody(), "body"_ba);
    QCOMPARE(request->allResponseHeaders().count(u"Set-Cookie: "_s), 150);
}

void TestHttpRequest::tlsExchanges_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("flood");
    QTest::newRow("trusted certificate") << true << false;
    QTest::newRow("certificate nobody vouches for") << false << false;
    QTest::newRow("endless header over TLS") << true << true;
}

// The TLS server is local to this test, so m_server plays no part here.
void TestHttpRequest::tlsExchanges()
{
    QFETCH(bool, trusted);
    QFETCH(bool, flood);

    FakeHttpServer server;
    QVERIFY(server.listenTls(LoopbackTls::serverConfiguration()));
    QVERIFY(server.baseUrl().startsWith(u"https://"_s));
    Response response = Response::text(u"<html>加密</html>"_s.toUtf8());
    response.encoding = FakeHttpServer::Encoding::Gzip;
    if (flood) {
        response.raw = "HTTP/1.1 200 OK\r\nX-Long: ";
        response.flood = [](qsizetype) { return QByteArray(16 * 1024, 'a'); };
    }
    server.respondWith(response);
    // Only trusted rows create the Trust object, and the optional keeps it alive through the whole
    // exchange.
    std::optional<LoopbackTls::Trust> trust;
    if (trusted)
        trust.emplace();

    HttpRequest* request = newRequest(nullptr, 20000);
    DisposeOnExit disposal(request);
    QSignalSpy finished(request, &HttpRequest::finished);
    request->open("GET", QUrl(server.baseUrl() + u"/secure?q=1"_s), true);
    request->send();
    QVERIFY(finished.wait(20000));

    if (!trusted) {
        QVERIFY(request->failed());
        QVERIFY2(request->failure().kind == HttpFailure::Kind::Network,
                 qPrintable(request->failure().technicalText()));
        // The certificate is refused before any request is sent, so the failure is Network and the
        // server logs nothing.
        QVERIFY(!request->reachedServer());
        QVERIFY(server.requests().isEmpty());
    } else if (flood) {
        QVERIFY2(request->failure().kind == HttpFailure::Kind::HeaderTooLarge,
                 qPrintable(request->failure().technicalText()));
        QTRY_VERIFY(!server.floods().isEmpty() && server.floods().first().ended);
        QVERIFY(server.floods().first().cutByClient);
        QVERIFY(server.floods().first().bytesSent < 1024 * 1024);
    } else {
        QVERIFY2(!request->failed(), qPrintable(request->failure().technicalText()));
        QCOMPARE(request->responseText(), u"<html>加密</html>"_s);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().target, "/secure?q=1"_ba);
        // The Host header carries the numeric address and port from the URL.
        QCOMPARE(server.requests().first().header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
    }
}

// One path names its charset in quotes; the other says text/html with no charset and sends UTF-8.
// Both must decode to the same text.
void TestHttpRequest::responseTextFollowsTheCharset()
{
    m_server->setHandler([](const FakeHttpServer::Request& r) {
        if (r.path() == "/gbk")
            return Response::text("\xB0\xD9\xB6\xC8", "text/html; charset=\"GB2312\"");
        return Response::text(u"百度"_s.toUtf8(), "text/html");
    });
    for (const char* path : {"/gbk", "/utf8"}) {
        HttpRequest* request = newRequest();
        DisposeOnExit disposal(request);
        QSignalSpy finished(request, &HttpRequest::finished);
        request->open("GET", url(path), true);
        request->send();
        QVERIFY(finished.wait());
        QCOMPARE(request->responseText(), u"百度"_s);
    }
}

// After abort the request is back at state 0 and counts as failed. Waiting 250 ms, past the 100 ms
// delay, shows the late answer raises no notification beyond the state 1 from open().
void TestHttpRequest::abortEndsWithoutNotification()
{
    Response slow = Response::text("late");
    slow.delayMs = 100;
    m_server->respondWith(slow);
    RecordingCallback callback;
    HttpRequest* request = newRequest(&callback);
    DisposeOnExit disposal(request);
    request->open("GET", url("/"), true);
    request->send();
    QTRY_COMPARE(m_server->requests().size(), 1);
    request->abort();
    QCOMPARE(request->readyState(), 0);
    QVERIFY(request->failed());
    QTest::qWait(250);
    QCOMPARE(callback.states, QList<int>{1});
}

// A synchronous send returns only once the 50 ms answer is in, so state 4 and the body are there
// without running the event loop.
void TestHttpRequest::synchronousSendWaitsForTheAnswer()
{
    Response slow = Response::text("answer");
    slow.delayMs = 50;
    m_server->respondWith(slow);
    HttpRequest* request = newRequest();
    DisposeOnExit disposal(request);
    request->open("GET", url("/"), false);
    request->send();
    QCOMPARE(request->readyState(), 4);
    QCOMPARE(request->responseBody(), "answer"_ba);
}

void TestHttpRequest::disposeInsideOwnNotification_data()
{
    QTest::addColumn<int>("state");
    for (int state = 1; state <= 4; ++state)
        QTest::addRow("state %d", state) << state;
}

// Disposes inside the notification for each state. Because state 1 fires inside open(), send is
// skipped for that row.
void TestHttpRequest::disposeInsideOwnNotification()
{
    QFETCH(int, state);
    m_server->respondWith(Response::text("body"));
    RecordingCallback callback;
    HttpRequest* request = newRequest(&callback);
    DisposeOnExit disposal(request);
    QPointer<HttpRequest> alive(request);
    callback.onState = [&](int current) {
        if (current == state)
            request->dispose();
    };
    request->open("GET", url("/"), true);
    if (state > 1)
        request->send();
    // The object outlives the notification that disposed of it, then goes.
    QTRY_VERIFY(!alive);
    QCOMPARE(callback.states.last(), state);
    QCOMPARE(callback.refs, 0);
    QTest::qWait(50);
    QCOMPARE(callback.states.last(), state);
}

// Attaching the same callback twice keeps one reference, attaching another callback releases the
// first, and dispose releases the one still attached.
void TestHttpRequest::callbackReferenceFollowsAttachment()
{
    RecordingCallback first;
    RecordingCallback second;
    auto* request = new HttpRequest(*m_network, TimeoutMs);
    DisposeOnExit disposal(request);
    request->setOnReadyStateChange(&first);
    QCOMPARE(first.refs, 1);
    request->setOnReadyStateChange(&first);
    QCOMPARE(first.refs, 1);
    request->setOnReadyStateChange(&second);
    QCOMPARE(first.refs, 0);
    QCOMPARE(second.refs, 1);
    request->dispose();
    QCOMPARE(second.refs, 0);
}

QTEST_GUILESS_MAIN(TestHttpRequest)
#include "test_http_request.moc"
