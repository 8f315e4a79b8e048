/*
 * Answers the built-in "google-api" profile's requests from one FakeHttpServer whose handler is
 * answer(). answer() records the keyword, then checks the api_key and then the quota, and returns
 * the response scripted for that keyword or builds m_perPage organic results with a pagination
 * object. profile() copies the built-in profile, points it at this server and sets the key the
 * test chooses.
 */
#include "FakeSearchApi.h"

#include "EngineProfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Builds on Response::text for the body and content type, then overrides the status it sets.
FakeHttpServer::Response json(int status, const QJsonObject& body)
{
    FakeHttpServer::Response response = FakeHttpServer::Response::text(
        QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
    response.status = status;
    return response;
}

} // namespace

FakeSearchApi::FakeSearchApi(QString key) : m_key(std::move(key))
{
    m_server.setHandler([this](const FakeHttpServer::Request& request) { return answer(request); });
}

bool FakeSearchApi::start()
{
    return m_server.listen();
}

EngineProfile FakeSearchApi::profile(const QString& key, int requestTimeoutMs) const
{
    EngineProfile profile = *EngineProfiles::builtIn().find(u"google-api"_s);
    QString& url = profile.request.urlTemplate;
    url = m_server.baseUrl() + url.mid(url.indexOf(u'/', url.indexOf(u"//"_s) + 2));
    profile.request.ownHosts = {u"127.0.0.1"_s};
    profile.request.timeoutMs = requestTimeoutMs;
    profile.pacing.minPauseMs = 0;
    profile.pacing.maxPauseMs = 0;
    profile.pacing.retries = 0;
    profile.api.key = key;
    return profile;
}

void FakeSearchApi::placeLink(const QString& keyword, int position, const QString& link)
{
    m_positions.insert(keyword, position);
    m_links.insert(keyword, link);
}

void FakeSearchApi::answerWith(const QString& keyword, const FakeHttpServer::Response& response)
{
    m_scripted.insert(keyword, response);
}

FakeHttpServer::Response FakeSearchApi::answer(const FakeHttpServer::Request& request)
{
    const QUrlQuery query(QString::fromUtf8(request.query()));
    const QString keyword = query.queryItemValue(u"q"_s, QUrl::FullyDecoded);
    // Recorded before any check, so requests refused for key or quota appear in keywords() too.
    m_keywords.append(keyword);
    if (query.queryItemValue(u"api_key"_s, QUrl::FullyDecoded) != m_key)
        return json(401, {{u"error"_s, u"Invalid API key."_s}});
    // Refused requests don't use up the quota but scripted answers do: with a quota of 2, the
    // third accepted request and every later one gets 429.
    if (m_quota >= 0 && m_answered >= m_quota)
        return json(429, {{u"error"_s, u"Your account has run out of searches."_s}});
    ++m_answered;
    if (m_scripted.contains(keyword))
        return m_scripted.value(keyword);

    const int start = query.queryItemValue(u"start"_s).toInt();
    QJsonArray results;
    for (int i = 1; i <= m_perPage; ++i) {
        const int position = start + i;
        // A keyword with no placement gives 0, which no position reaches when start >= 0; position
        // 13 with start 10 lands at i = 3.
        const QString link = m_positions.value(keyword) == position
                                 ? m_links.value(keyword)
                                 : u"https://unrelated-%1.example/page"_s.arg(position);
        results.append(
            QJsonObject{{u"position"_s, i}, {u"title"_s, u"结果 %1"_s.arg(position)}, {u"link"_s, link}});
    }
    // Pages count from 1, so start 20 is page 3; start 90, the tenth page, gets no next link.
    QJsonObject pagination{{u"current"_s, start / 10 + 1}};
    if (start < 90)
        pagination.insert(u"next"_s,
                          QString(m_server.baseUrl() + u"/search.json?start=%1"_s.arg(start + 10)));
    return json(200, {{u"search_metadata"_s, QJsonObject{{u"status"_s, u"Success"_s}}},
                      {u"organic_results"_s, results},
                      {u"serpapi_pagination"_s, pagination}});
}
