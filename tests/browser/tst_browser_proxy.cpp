#include "BrowserFetcherFactory.h"
#include "BrowserTestMain.h"
#include "FakeScriptedGoogle.h"
#include "FetchModeRouter.h"
#include "HttpFetcher.h"
#include "RankingRun.h"
#include "TestDatabase.h"

#include <QDir>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <memory>

using namespace Qt::StringLiterals;
using Response = FakeHttpServer::Response;

Q_DECLARE_METATYPE(HttpFailure::Kind)

namespace {

const QString Domain = u"keyrank-test.com"_s;
const QString SiteLink = u"http://www.keyrank-test.com/flowers/"_s;
const QByteArray Host = "http://www.google.test";

} // namespace

// The browser engine behind a proxy: it takes one when it starts, for every page; this executable
// starts it with an HTTP proxy that asks for a password. www.google.test exists only behind it.
class TestBrowserProxy : public QObject
{
    Q_OBJECT

public:
    explicit TestBrowserProxy(const QString& storage) : m_storage(storage) {}

private Q_SLOTS:
    void initTestCase();
    void pagesGoThroughTheProxyItAsksFor();
    void anEngineCannotHaveAProxyOfItsOwn_data();
    void anEngineCannotHaveAProxyOfItsOwn();
    void aProxyThatStopsAnsweringIsNamed();

private:
    EngineProfile profile(const QString& proxy) const;
    RunSummary rank(const EngineProfile& engine, int keywords = 2);

    const QDir m_storage;
    FakeScriptedGoogle m_google;
    std::unique_ptr<FakeHttpServer> m_proxy;
    QString m_proxyAddress;
    QList<FakeHttpServer::Request> m_proxied;
};

void TestBrowserProxy::initTestCase()
{
    m_proxy = std::make_unique<FakeHttpServer>();
    QVERIFY(m_proxy->listen());
    m_proxyAddress = u"http://keyrank:pa55word@127.0.0.1:%1"_s.arg(m_proxy->port());
    m_proxy->setHandler([this](const FakeHttpServer::Request& request) {
        m_proxied.append(request);
        if (request.header("Proxy-Authorization") != "Basic " + QByteArray("keyrank:pa55word").toBase64()) {
            Response refusal = Response::withStatus(407);
            refusal.headers.append({QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"fake\"")});
            return refusal;
        }
        if (!request.target.startsWith(QByteArray(Host + '/')))
            return Response::withStatus(502);
        FakeHttpServer::Request forwarded = request;
        forwarded.target = request.target.mid(Host.size());
        return m_google.answer(forwarded);
    });
    m_google.placeLink(u"鲜花速递"_s, 3, SiteLink);
}

EngineProfile TestBrowserProxy::profile(const QString& proxy) const
{
    EngineProfile engine = m_google.profile(EngineProfile::FetchMode::Browser);
    QString& url = engine.request.urlTemplate;
    url = QString::fromLatin1(Host) + url.mid(url.indexOf(u'/', url.indexOf(u"//"_s) + 2));
    engine.request.ownHosts = {u"google.test"_s};
    engine.request.proxy = proxy;
    engine.pacing.retries = 2;
    engine.pacing.retryBackoffMs = 1;
    return engine;
}

RunSummary TestBrowserProxy::rank(const EngineProfile& engine, int keywords)
{
    TestDatabase db;
    const KeywordList list =
        db.addCurrentSite(u"测试花店"_s, Domain, QStringList{u"鲜花速递"_s, u"网上订花"_s}.first(keywords));
    QNetworkAccessManager network;
    HttpFetcherFactory http(network);
    BrowserFetcherFactory browser(BrowserOptions{m_storage.filePath(u"proxied"_s), {}});
    FetchModeRouter fetchers(http, [&browser] { return &browser; });
    RankingRun run(db.database(), fetchers);
    QSignalSpy finished(&run, &RankingRun::finished);
    run.start({{db.currentSite().siteId, u"测试花店"_s, Domain, list}}, {engine});
    if (!finished.wait(60000) && finished.isEmpty())
        qWarning("the run did not finish");
    return run.summary();
}

void TestBrowserProxy::pagesGoThroughTheProxyItAsksFor()
{
    const RunSummary summary = rank(profile(m_proxyAddress));
    QCOMPARE(summary.results.size(), 2);
    QCOMPARE(summary.results.at(0).outcome.kind, Outcome::Kind::Found);
    QCOMPARE(summary.results.at(0).outcome.position, 3);
    QCOMPARE(summary.results.at(1).outcome.kind, Outcome::Kind::NotFound);
    // Asked of the proxy, for the engine's host; the proxy's password given when it asked.
    QVERIFY(m_proxied.size() >= 2);
    QCOMPARE(m_proxied.first().header("Proxy-Authorization"), QByteArray());
    bool authorized = false;
    for (const FakeHttpServer::Request& request : std::as_const(m_proxied)) {
        QVERIFY2(request.target.startsWith(QByteArray(Host + "/search?")) ||
                     request.target.startsWith(QByteArray(Host + "/favicon")),
                 request.target.constData());
        authorized = authorized || !request.header("Proxy-Authorization").isEmpty();
    }
    QVERIFY(authorized);
    QCOMPARE(m_google.searches().first(), u"鲜花速递@0"_s);
}

void TestBrowserProxy::anEngineCannotHaveAProxyOfItsOwn_data()
{
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<HttpFailure::Kind>("failure");
    QTest::addColumn<bool>("namesTheProxyInUse");

    QTest::newRow("none, where the browser has one")
        << QString() << HttpFailure::Kind::BrowserProxyFixed << true;
    QTest::newRow("another HTTP proxy")
        << u"http://127.0.0.1:9"_s << HttpFailure::Kind::BrowserProxyFixed << true;
    // Chromium cannot send a SOCKS5 password: no page goes out rather than one without the proxy.
    QTest::newRow("SOCKS5 with a password")
        << u"socks5://user:secret@127.0.0.1:9"_s << HttpFailure::Kind::BrowserProxyUnsupported << false;
}

void TestBrowserProxy::anEngineCannotHaveAProxyOfItsOwn()
{
    QFETCH(QString, proxy);
    QFETCH(HttpFailure::Kind, failure);
    QFETCH(bool, namesTheProxyInUse);

    m_proxied.clear();
    const RunSummary summary = rank(profile(proxy));
    QCOMPARE(summary.results.size(), 2);
    const Outcome& first = summary.results.at(0).outcome;
    QCOMPARE(first.kind, Outcome::Kind::NetworkError);
    QCOMPARE(first.http.kind, failure);
    if (namesTheProxyInUse)
        QCOMPARE(first.http.detail, u"http://127.0.0.1:%1"_s.arg(m_proxy->port()));
    else
        QVERIFY(!first.http.detail.contains(u"secret"_s));
    // Said once; the engine's other keywords wait for a restart, not for the same answer.
    QCOMPARE(summary.results.at(1).outcome.reason, Outcome::Reason::EngineUnreachable);
    QVERIFY(m_proxied.isEmpty());
}

void TestBrowserProxy::aProxyThatStopsAnsweringIsNamed()
{
    const quint16 port = m_proxy->port();
    m_proxy.reset();
    const RunSummary summary = rank(profile(m_proxyAddress), 1);
    QCOMPARE(summary.results.size(), 1);
    const Outcome& outcome = summary.results.at(0).outcome;
    QCOMPARE(outcome.kind, Outcome::Kind::NetworkError);
    QCOMPARE(outcome.http.kind, HttpFailure::Kind::ProxyUnreachable);
    QVERIFY2(outcome.http.detail.startsWith(u"http://127.0.0.1:%1"_s.arg(port)),
             qPrintable(outcome.http.detail));
    QVERIFY(!outcome.http.detail.contains(u"pa55word"_s));
}

KEYRANK_BROWSER_TEST_MAIN(TestBrowserProxy, QGuiApplication)
#include "tst_browser_proxy.moc"
