#pragma once

#include "EngineProfile.h"
#include "FakeHttpServer.h"

#include <QHash>
#include <QStringList>

// A paid search API's stand-in on a FakeHttpServer: answers the built-in "google-api" profile's
// requests (/search.json?...&q=<keyword>&start=<offset>&api_key=<key>) with JSON in the common
// organic_results[].link/position shape, ten results a page. A request with another key gets
// 401, one past the quota 429, each with the service's {"error": ...}; a keyword may be scripted
// to be answered otherwise (a redirect elsewhere, a server error).
//
//     FakeSearchApi api(u"s3cret"_s);
//     QVERIFY(api.start());
//     api.placeLink(u"鲜花"_s, 13, u"http://www.example.com/"_s);
//     EngineProfile profile = api.profile(u"s3cret"_s); // the built-in profile, aimed here
class FakeSearchApi
{
public:
    explicit FakeSearchApi(QString key);

    bool start();
    FakeHttpServer& server() { return m_server; }
    // The built-in google-api profile aimed at this server, with this key, unpaced.
    EngineProfile profile(const QString& key, int requestTimeoutMs = 2000) const;

    void placeLink(const QString& keyword, int position, const QString& link);
    // Results on each page (Google's often number fewer than ten); every page but the tenth names
    // the next in serpapi_pagination.next.
    void setResultsPerPage(int results) { m_perPage = results; }
    // Requests answered before the quota is used up; -1: no quota.
    void setQuota(int requests) { m_quota = requests; }
    // Answers the keyword's requests with response instead.
    void answerWith(const QString& keyword, const FakeHttpServer::Response& response);
    // The keywords asked for, in order.
    const QStringList& keywords() const { return m_keywords; }

private:
    FakeHttpServer::Response answer(const FakeHttpServer::Request& request);

    const QString m_key;
    FakeHttpServer m_server;
    QHash<QString, int> m_positions;
    QHash<QString, QString> m_links;
    QHash<QString, FakeHttpServer::Response> m_scripted;
    QStringList m_keywords;
    int m_quota = -1;
    int m_perPage = 10;
    int m_answered = 0;
};
