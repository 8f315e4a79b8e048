#include "RankTask.h"

#include "EngineQueue.h"
#include "TextCodec.h"

using namespace Qt::StringLiterals;

namespace {

// The address of one result page, from the profile's URL template.
QUrl pageUrl(const EngineProfile& profile, const QString& keyword, int page)
{
    const QByteArray encoded = profile.request.keywordEncoding == EngineProfile::KeywordEncoding::Gbk
                                   ? PercentEncodeBytes(TextToGbk(keyword))
                                   : EncodeUriComponent(keyword);
    QString url = profile.request.urlTemplate;
    url.replace(u"{q}"_s, QString::fromLatin1(encoded));
    url.replace(u"{offset}"_s, QString::number((page - 1) * profile.request.pageSize));
    url.replace(u"{page}"_s, QString::number(page));
    return QUrl(url, QUrl::StrictMode);
}

// The site is listed when a result's address holds its domain.
qsizetype indexOfSite(const QStringList& targets, const QString& domain)
{
    for (qsizetype i = 0; i < targets.size(); ++i) {
        if (targets.at(i).contains(domain, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

} // namespace

RankTask::RankTask(TaskTarget target, EngineQueue& engine) : m_target(std::move(target)), m_engine(engine)
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &RankTask::send);
}

RankTask::~RankTask()
{
    m_engine.cancelTurn(this);
}

bool RankTask::waitingForConnection() const
{
    return !m_finished && m_fetcher && m_fetcher->waitingForConnection();
}

void RankTask::start()
{
    if (isStarted())
        return;
    // Every address holds the empty text: searching for it would only make up a position.
    if (m_target.domain.trimmed().isEmpty()) {
        end(Outcome::failed(Outcome::Kind::Refused, Outcome::Reason::NoDomain));
        return;
    }
    requestPage(1);
}

void RankTask::requestPage(int page)
{
    m_page = page;
    m_attempt = 0;
    send();
}

void RankTask::send()
{
    m_engine.requestTurn(this, [this] {
        if (!m_fetcher)
            m_fetcher = m_engine.createFetcher();
        m_fetcher->fetch(pageUrl(m_engine.profile(), m_target.keyword.text, m_page),
                         [this](const FetchResult& result) { onFetched(result); });
    });
}

void RankTask::onFetched(const FetchResult& result)
{
    m_engine.turnDone(this);
    if (result.failed) {
        retryOrFail(result);
        return;
    }
    readPage(result.page);
}

void RankTask::retryOrFail(const FetchResult& result)
{
    const EngineProfile::Pacing& pacing = m_engine.profile().pacing;
    if (m_attempt < pacing.retries) {
        // Waits that double: a server that stumbled gets time to recover.
        const int wait = pacing.retryBackoffMs << m_attempt;
        ++m_attempt;
        m_retryTimer.start(wait);
        return;
    }
    m_unreachable = !result.reachedServer;
    end(Outcome::failed(Outcome::Kind::NetworkError, result.failure, m_page, result.detail));
}

void RankTask::readPage(const FetchedPage& page)
{
    const PageReading reading = m_engine.reader().read(page);
    switch (reading.kind) {
    case PageReading::Kind::Blocked:
        end(Outcome::blocked(reading.blockKind, m_page));
        return;
    case PageReading::Kind::Unparseable:
        // A page that is neither results nor "nothing found" says nothing about where the site
        // stands; going on would end in a made-up "not found" that replaces the day's position.
        end(Outcome::unparseable(m_page));
        return;
    case PageReading::Kind::Empty:
        end(Outcome::notFound(m_page));
        return;
    case PageReading::Kind::Results:
        break;
    }

    const qsizetype index = indexOfSite(reading.targets, m_target.domain);
    if (index >= 0) {
        const int position = (m_page - 1) * m_engine.profile().request.pageSize + int(index) + 1;
        end(Outcome::found(position, reading.targets.at(index), m_page));
        return;
    }
    if (m_page >= m_engine.profile().request.maxPages || !reading.hasNextPage) {
        end(Outcome::notFound(m_page));
        return;
    }
    requestPage(m_page + 1);
}

void RankTask::end(const Outcome& outcome)
{
    if (m_finished)
        return;
    m_finished = true;
    m_outcome = outcome;
    m_retryTimer.stop();
    m_engine.cancelTurn(this);
    // The request and its connection need not live on with the finished task. The fetcher itself
    // stays: this may run inside its own notification.
    if (m_fetcher)
        m_fetcher->cancel();
    Q_EMIT finished(this);
}
