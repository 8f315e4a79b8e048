#include "HttpClient.h"

#include "Connection.h"
#include "EngineSettings.h"
#include "HttpRequest.h"
#include "RankDatabase.h"
#include "RunCounters.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Engines serve their ordinary result pages only to browsers they recognise.
constexpr char UserAgent[] =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 "
    "Safari/537.36";

} // namespace

void ReadyStateCallback::Invoke()
{
    m_owner.OnReadyStateChange();
}

HttpClient::HttpClient(SearchEngine engine, const QueryContext& context)
    : callback(*this, context.counters.callbackRefCount), m_engine(engine), m_context(context)
{}

HttpClient::~HttpClient()
{
    releaseRequest();
}

void HttpClient::Open(const QString& method, const QString& url, bool async)
{
    releaseRequest();
    auto* fresh = new HttpRequest(m_context.network, m_context.settings.requestTimeoutMs);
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

void HttpClient::requestPage(const QString& url, const KeywordEntry& entry, const QString& siteDomain,
                             int pageNumber)
{
    // entry and siteDomain may be this object's own copies; assigning them to themselves is safe.
    page = pageNumber;
    domain = siteDomain;
    keyword = entry;
    // Every link holds the empty text: searching for it would only make up a position.
    if (domain.trimmed().isEmpty()) {
        finishWithFailure(u"网站域名为空，无法统计排名"_s);
        return;
    }
    Open(u"GET"_s, url, true);
    Send();
}

bool HttpClient::pageArrived()
{
    if (m_finished || !request)
        return false;
    if (request->failed()) {
        // Without a connection, the engine's requests still queued behind this one would only
        // wait their turn to fail the same way.
        if (!request->reachedServer())
            m_context.counters.engineUnreachable(m_engine) = true;
        // A page that could not be fetched says nothing about the ranking.
        finishWithFailure(request->failureReason());
        return false;
    }
    return true;
}

bool HttpClient::finishIfListed(const QStringList& links)
{
    // A result page always lists results. One without any is a verification or consent page, or
    // a layout this program does not know: it says nothing about where the site stands, and
    // going on would end in a made-up "100+" that replaces the day's real position.
    if (links.isEmpty()) {
        finishWithFailure(u"结果页中没有任何搜索结果（可能是验证码页面，或搜索引擎改变了页面格式）"_s);
        return true;
    }
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (links[i].contains(domain, Qt::CaseSensitive)) {
            finishWithPosition((page - 1) * ResultsPerPage + static_cast<int>(i) + 1);
            return true;
        }
    }
    return false;
}

bool HttpClient::abandonIfWaiting(const QString& reason)
{
    if (m_finished || !request || request->reachedServer())
        return false;
    finishWithFailure(reason);
    return true;
}

void HttpClient::requestNextPage()
{
    if (page < LastPage)
        RequestResultPage(keyword, domain, page + 1);
    else
        finishWithPosition(NotFoundPosition);
}

void HttpClient::finishWithPosition(int position)
{
    if (m_finished)
        return;
    RankDatabase& database = m_context.database;
    const bool saved = m_engine == SearchEngine::Google ? database.SaveGooglePosition(keyword.id, position)
                                                        : database.SaveBaiduPosition(keyword.id, position);
    if (!saved) {
        finishWithFailure(u"排名无法保存：%1"_s.arg(database.connection().lastError()));
        return;
    }
    m_position = position;
    endTask();
}

void HttpClient::finishWithFailure(const QString& reason)
{
    if (m_finished)
        return;
    m_failure = QueryFailure{m_engine, keyword.text, page, reason};
    endTask();
}

void HttpClient::endTask()
{
    m_finished = true;
    m_context.counters.runDone.fetch_add(1);
    // The object lives on until the next run; the last page and its connection need not.
    releaseRequest();
}

void HttpClient::releaseRequest()
{
    if (HttpRequest* old = request) {
        request = nullptr;
        old->dispose();
    }
}
