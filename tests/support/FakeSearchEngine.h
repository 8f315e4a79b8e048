#pragma once

#include "EngineProfile.h"
#include "FakeHttpServer.h"

#include <QHash>
#include <QStringList>

// Google and Baidu stand-ins on one FakeHttpServer, for running ranking queries in tests.
// Google is asked at "/search?...&q=<UTF-8, percent-encoded>&start=<offset>" and answers UTF-8
// pages; Baidu at "/s?wd=<GBK, percent-encoded>&pn=<offset>&usm=1" and answers GBK pages. Both
// answer gzip-compressed when the client accepts it, like the real ones.
//
// Each result page holds ten links of unrelated sites unless the test scripts its links; a
// page may also be scripted to fail. Every search request is recorded with the keyword the
// engine understood from it.
//
//     FakeSearchEngine engines;
//     QVERIFY(engines.start());
//     engines.placeLink(FakeEngine::Google, u"鲜花"_s, 13, u"http://www.example.com/"_s);
//     engines.failPage(FakeEngine::Baidu, u"鲜花"_s, 1, FakeHttpServer::Response::withStatus(503));
//     const QList<EngineProfile> profiles = engines.profiles(500); // time-out 500 ms
//     ... run a ranking with these engines ...
//     QCOMPARE(engines.queries(FakeEngine::Google).size(), 2);
enum class FakeEngine
{
    Google,
    Baidu
};

class FakeSearchEngine
{
public:
    struct Query
    {
        FakeEngine engine;
        QString keyword;   // as the engine decoded it from the request
        QByteArray offset; // the start= or pn= value as sent
        QByteArray target; // path and query as sent
    };

    FakeSearchEngine();
    FakeSearchEngine(const FakeSearchEngine&) = delete;
    FakeSearchEngine& operator=(const FakeSearchEngine&) = delete;

    bool start();
    FakeHttpServer& server() { return m_server; }
    // The engines as the program has always asked them (Google first), aimed at this server,
    // requests bounded by the time-out.
    QList<EngineProfile> profiles(int requestTimeoutMs = 2000) const;
    EngineProfile profile(FakeEngine engine, int requestTimeoutMs = 2000) const;
    // The address of this server, as a profile's URL template would start.
    QString baseUrl() const { return m_server.baseUrl(); }

    // The result links of one page (1 to 10), in page order.
    void setLinks(FakeEngine engine, const QString& keyword, int page, const QStringList& links);
    // Puts link at a 1-based position of the result list (13 is the third link of page 2),
    // among unrelated sites.
    void placeLink(FakeEngine engine, const QString& keyword, int position, const QString& link);
    // Answers that page with response instead of results: an error status, a dropped
    // connection, a delay beyond the time-out...
    void failPage(FakeEngine engine, const QString& keyword, int page,
                  const FakeHttpServer::Response& response);
    // Ends what failPage scripted: the page is answered with its links again, as an engine that
    // has recovered.
    void recoverPage(FakeEngine engine, const QString& keyword, int page);

    QList<Query> queries() const { return m_queries; }
    QList<Query> queries(FakeEngine engine) const;

    // Ten links of unrelated sites, different on every page.
    static QStringList unrelatedLinks(int page);
    // Result pages in each engine's layout and encoding, padded with script to at least
    // minimumBytes when asked.
    static QByteArray googlePage(const QString& keyword, int page, const QStringList& links,
                                 qsizetype minimumBytes = 0);
    static QByteArray baiduPage(const QString& keyword, int page, const QStringList& links,
                                qsizetype minimumBytes = 0);

private:
    struct Script
    {
        QStringList links;
        bool fails = false;
        FakeHttpServer::Response failure;
    };

    FakeHttpServer::Response answer(const FakeHttpServer::Request& request);
    Script& script(FakeEngine engine, const QString& keyword, int page);

    FakeHttpServer m_server;
    QHash<QString, Script> m_scripts;
    QList<Query> m_queries;
};
