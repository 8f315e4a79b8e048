/*
 * Tests HttpClient against a local FakeHttpServer through ProbeClient, which overrides
 * OnReadyStateChange. Each notification is recorded with the ready state it saw and how deeply it
 * was nested, and an optional action runs inside it. This lets a test re-open, re-send or destroy
 * the client from within its own notification. init() gives every test a fresh
 * QNetworkAccessManager, a listening server and a zeroed shared counter. Every client receives
 * that counter, and the tests check that it goes up per asynchronous send and falls back to zero
 * however a client is destroyed: before any open, while in flight, after its answer, or inside a
 * notification.
 */
#include "FakeHttpServer.h"
#include "HttpClient.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using Response = FakeHttpServer::Response;

namespace {

// The smallest client: records each notification with the state it saw and how deeply it was
// nested in another notification, and runs a test's action inside it.
class ProbeClient final : public HttpClient
{
public:
    // One notification: depth 1 means it came straight from the event loop, depth 2 means it was
    // raised inside another notification's action.
    struct Seen
    {
        int state;
        int depth;
        friend bool operator==(const Seen&, const Seen&) = default;
    };

    // The notification count lives in the test fixture, not in the probe, so a test can still read
    // it after the probe has been destroyed.
    ProbeClient(QNetworkAccessManager& network, std::atomic<int>& callbackRefCount, int* notifications)
        : HttpClient(network, callbackRefCount, 1000), m_notifications(notifications)
    {}

    void OnReadyStateChange() override
    {
        ++*m_notifications;
        // The action may destroy this object: nothing of it is touched once the action ran.
        const auto action = onNotification;
        const int state = ReadyState();
        // Incrementing before recording makes a top-level notification record 1 and one fired
        // inside its action record 2. s_depth is static, so decrementing it after the probe is
        // gone touches no member.
        ++s_depth;
        seen.append({state, s_depth});
        if (action)
            action(state);
        --s_depth;
    }

    QList<Seen> seen;
    std::function<void(int)> onNotification;

private:
    int* m_notifications;
    static inline int s_depth = 0; // notifications under way, over all probes
};

} // namespace

// Lets QCOMPARE print two QList<Seen> values readably when they differ.
QDebug operator<<(QDebug debug, const ProbeClient::Seen& seen)
{
    return debug.nospace() << "state " << seen.state << " at depth " << seen.depth;
}

class TestHttpClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void accessorsBeforeTheFirstOpen();
    void everyRequestCarriesTheHeaders();
    void openFromInsideTheStateFourNotification();
    void synchronousOpenAttachesNoCallback();
    void destroyedWithARequestInFlight();
    void destroyedByItsOwnNotification();
    void referenceCountReturnsToZero();

private:
    std::unique_ptr<ProbeClient> newClient();
    QString url(const char* path) const { return m_server->baseUrl() + QString::fromLatin1(path); }

    // Shared with every client this fixture creates, and reset in init() so one test's leftovers
    // cannot leak into the next.
    std::atomic<int> m_callbackRefCount{0};
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<FakeHttpServer> m_server;
    int m_notifications = 0;
};

void TestHttpClient::init()
{
    m_callbackRefCount = 0;
    m_network = std::make_unique<QNetworkAccessManager>();
    m_server = std::make_unique<FakeHttpServer>();
    // A failed listen ends the test here, before any client is made.
    QVERIFY(m_server->listen());
    m_notifications = 0;
}

void TestHttpClient::cleanup()
{
    m_server.reset();
    m_network.reset();
}

std::unique_ptr<ProbeClient> TestHttpClient::newClient()
{
    return std::make_unique<ProbeClient>(*m_network, m_callbackRefCount, &m_notifications);
}

// Before the first Open, every accessor returns empty or zero, and Send, Abort and
// SetRequestHeader do nothing; a zero counter shows that no callback was taken.
void TestHttpClient::accessorsBeforeTheFirstOpen()
{
    auto client = newClient();
    QCOMPARE(client->ReadyState(), 0);
    QCOMPARE(client->Status(), 0);
    QCOMPARE(client->ResponseBody(), QByteArray());
    QCOMPARE(client->ResponseText(), QString());
    QCOMPARE(client->GetAllResponseHeaders(), QString());
    QCOMPARE(client->GetResponseHeader(u"Content-Type"_s), QString());
    client->SetRequestHeader(u"X-Nothing"_s, u"1"_s);
    client->Abort();
    client->Send();
    QCOMPARE(client->ReadyState(), 0);
    QCOMPARE(m_callbackRefCount.load(), 0);
}

// Besides the caller's Referer, each request carries the client's own Accept-Language,
// Accept-Encoding and a browser-like User-Agent.
void TestHttpClient::everyRequestCarriesTheHeaders()
{
    m_server->respondWith(Response::text("ok"));
    auto client = newClient();
    client->Open(u"GET"_s, url("/search?q=x"), true);
    client->SetRequestHeader(u"Referer"_s, u"http://example.com/"_s);
    client->Send();
    // QTRY_COMPARE runs the event loop until the answer arrives or Qt Test's default wait runs
    // out.
    QTRY_COMPARE(client->ReadyState(), 4);

    QCOMPARE(m_server->requests().size(), 1);
    const FakeHttpServer::Request& seen = m_server->requests().first();
    QCOMPARE(seen.header("Accept-Language"), "zh-cn"_ba);
    QCOMPARE(seen.header("Accept-Encoding"), "gzip, deflate"_ba);
    QVERIFY2(seen.header("User-Agent").startsWith("Mozilla/5.0 (Windows NT"),
             seen.header("User-Agent").constData());
    QCOMPARE(seen.header("Referer"), "http://example.com/"_ba);
    QCOMPARE(client->Status(), 200);
    QCOMPARE(client->ResponseText(), u"ok"_s);
    QVERIFY(client->GetAllResponseHeaders().contains(u"Content-Length: 2"_s));
}

// Opening and sending again inside the state-4 notification replaces the request that is being
// reported. The new request's body must come through, and the counter must still match one live
// request.
void TestHttpClient::openFromInsideTheStateFourNotification()
{
    m_server->setHandler([](const FakeHttpServer::Request& r) { return Response::text(r.path()); });
    auto client = newClient();
    QList<QByteArray> bodies;
    client->onNotification = [&](int state) {
        if (state != 4)
            return;
        bodies.append(client->ResponseBody());
        // Only the first answer starts another request; the second state 4 just records its body,
        // which ends the chain.
        if (bodies.size() == 1) {
            // What a query does for its next page: replace the request whose notification this is.
            client->Open(u"GET"_s, url("/second"), true);
            client->Send();
        }
    };
    client->Open(u"GET"_s, url("/first"), true);
    client->Send();
    QTRY_COMPARE(bodies.size(), 2);

    QCOMPARE(bodies, (QList<QByteArray>{"/first", "/second"}));
    // State 1 of the second request arrives nested inside the first one's state 4, and the
    // second request's own states follow from the event loop.
    const QList<ProbeClient::Seen> expected = {{1, 1}, {2, 1}, {3, 1}, {4, 1},
                                               {1, 2}, {2, 1}, {3, 1}, {4, 1}};
    QCOMPARE(client->seen, expected);
    QCOMPARE(m_callbackRefCount.load(), 1); // the second request still holds the callback
    client.reset();
    QCOMPARE(m_callbackRefCount.load(), 0);
}

// A synchronous Open takes no callback reference, Send blocks until state 4, and no notification
// reaches the probe.
void TestHttpClient::synchronousOpenAttachesNoCallback()
{
    m_server->respondWith(Response::text("sync"));
    auto client = newClient();
    client->Open(u"GET"_s, url("/"), false);
    QCOMPARE(m_callbackRefCount.load(), 0);
    client->Send();
    QCOMPARE(client->ReadyState(), 4);
    QCOMPARE(client->ResponseBody(), "sync"_ba);
    QCOMPARE(m_notifications, 0);
}

// The 150 ms delay keeps the answer pending. Waiting until the server has logged the request makes
// sure the client is destroyed mid-exchange, and the counter must drop at once.
void TestHttpClient::destroyedWithARequestInFlight()
{
    Response slow = Response::text("too late");
    slow.delayMs = 150;
    m_server->respondWith(slow);
    auto client = newClient();
    client->Open(u"GET"_s, url("/"), true);
    client->Send();
    QTRY_COMPARE(m_server->requests().size(), 1);
    const int before = m_notifications;
    client.reset();
    QCOMPARE(m_callbackRefCount.load(), 0);
    // The answer arrives after the client is gone; nothing may reach it (ASan would tell).
    QTest::qWait(300);
    QCOMPARE(m_notifications, before);
}

// Destroys the client inside the notification for each state in turn. Because state 1 is raised
// inside Open, the client may already be gone after Open, so Send is guarded and raw is used
// instead of the possibly null owner.
void TestHttpClient::destroyedByItsOwnNotification()
{
    m_server->respondWith(Response::text("body"));
    for (int state : {1, 2, 3, 4}) {
        auto client = newClient();
        ProbeClient* raw = client.get();
        bool destroyed = false;
        raw->onNotification = [&](int current) {
            if (current == state) {
                client.reset();
                destroyed = true;
            }
        };
        raw->Open(u"GET"_s, url("/"), true);
        if (client)
            raw->Send();
        QTRY_VERIFY(destroyed);
        QCOMPARE(m_callbackRefCount.load(), 0);
    }
    // Lets any leftover events run with no client alive, so a late notification to a destroyed
    // client would show up.
    QTest::qWait(50);
}

// Twelve sends hold twelve references. Shrinking the vector to six destroys the last six while the
// 100 ms delay still keeps them in flight. The survivors release theirs only when they are
// destroyed after state 4.
void TestHttpClient::referenceCountReturnsToZero()
{
    Response slow = Response::text("page");
    slow.delayMs = 100;
    m_server->respondWith(slow);
    std::vector<std::unique_ptr<ProbeClient>> clients;
    for (int i = 0; i < 12; ++i) {
        clients.push_back(newClient());
        clients.back()->Open(u"GET"_s, url("/"), true);
        clients.back()->Send();
    }
    QCOMPARE(m_callbackRefCount.load(), 12);
    // Some go while in flight, the rest after their answer.
    clients.resize(6);
    QCOMPARE(m_callbackRefCount.load(), 6);
    QTRY_VERIFY(
        std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->ReadyState() == 4; }));
    clients.clear();
    QCOMPARE(m_callbackRefCount.load(), 0);
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
