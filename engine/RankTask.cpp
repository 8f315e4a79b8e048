#include "RankTask.h"

#include "EngineQueue.h"
#include "PageAddress.h"

using namespace Qt::StringLiterals;

namespace {

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Failures that asking again cannot mend: the request itself cannot be made.
bool worthRetrying(const HttpFailure& failure)
{
    switch (failure.kind) {
    case HttpFailure::Kind::InvalidRequest:
    case HttpFailure::Kind::BrowserProxyFixed:
    case HttpFailure::Kind::BrowserProxyUnsupported:
    case HttpFailure::Kind::BrowserUnavailable:
        return false;
    default:
        return true;
    }
}

// The outcome without the API key: an address in a detail (a redirect's target, a request that
// could not be made) may carry it as it was sent, percent-encoded in full or in part (an address
// shown decodes some characters and not others). Such a text is kept decoded, key masked.
Outcome withoutKey(Outcome outcome, const QString& key)
{
    if (key.isEmpty())
        return outcome;
    for (QString* text : {&outcome.detail, &outcome.url, &outcome.http.detail}) {
        text->replace(key, u"***"_s);
        const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(text->toUtf8()));
        if (decoded.contains(key))
            *text = QString(decoded).replace(key, u"***"_s);
    }
    return outcome;
}

} // namespace

bool RankTask::isOwnHost(const EngineProfile::Request& request, const QString& host)
{
    QStringList ownHosts = request.ownHosts;
    if (ownHosts.isEmpty())
        ownHosts.append(QUrl(request.urlTemplate).host());
    for (const QString& own : std::as_const(ownHosts)) {
        if (host.compare(own, Qt::CaseInsensitive) == 0 || host.endsWith(u'.' + own, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

RankTask::RankTask(TaskTarget target, EngineQueue& engine)
    : m_target(std::move(target)), m_engine(engine), m_site(m_target.domain)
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
    // A domain that names no host matches nothing: searching would only make up a "not found".
    if (!m_site.isValid()) {
        end(Outcome::failed(Outcome::Kind::Refused, Outcome::Reason::NoDomain));
        return;
    }
    // Without the key a search API answers every request with an error, and counts it.
    const EngineProfile& profile = m_engine.profile();
    if (profile.fetchMode == EngineProfile::FetchMode::Api &&
        profile.request.urlTemplate.contains(u"{key}") && profile.api.key.trimmed().isEmpty()) {
        end(Outcome::failed(Outcome::Kind::Refused, Outcome::Reason::MissingApiKey));
        return;
    }
    requestPage(1);
}

void RankTask::askAgain()
{
    if (!m_finished && m_page > 0)
        requestPage(m_page);
}

void RankTask::requestPage(int page)
{
    m_page = page;
    m_attempt = 0;
    send();
}

void RankTask::send()
{
    const EngineProfile& profile = m_engine.profile();
    const PageAddress address = pageAddress(profile, m_target.keyword.text, m_page, profile.api.key);
    if (address.url.isEmpty()) {
        // Asking with "?" in place of a character would rank another search under this keyword.
        end(Outcome::failed(Outcome::Kind::Refused,
                            address.unencodableKeyword ? Outcome::Reason::UnencodableKeyword
                                                       : Outcome::Reason::InvalidAddress,
                            m_page));
        return;
    }
    m_engine.requestTurn(this, [this, url = address.url] {
        m_redirects = 0;
        fetch(url);
    });
}

void RankTask::fetch(const QUrl& url)
{
    if (!m_fetcher)
        m_fetcher = m_engine.createFetcher();
    m_fetcher->fetch(url, [this](const FetchResult& result) { onFetched(result); });
}

void RankTask::onFetched(const FetchResult& result)
{
    if (!result.failed && isRedirect(result.page.status) && !result.page.location.isEmpty()) {
        followRedirect(result.page);
        return;
    }
    m_engine.turnDone(this);
    if (result.failed) {
        // An error status may be the engine's way of refusing (Google's captcha comes as 429, a
        // search API's refused key as 401): its block rules say so before it counts as a failure.
        if (result.failure.kind == HttpFailure::Kind::HttpStatus) {
            const PageReading reading = m_engine.reader().read(result.page);
            if (reading.kind == PageReading::Kind::Blocked) {
                blocked(reading.blockKind);
                return;
            }
        }
        retryOrFail(result);
        return;
    }
    readPage(result.page);
}

void RankTask::followRedirect(const FetchedPage& page)
{
    const EngineProfile::Request& request = m_engine.profile().request;
    const QUrl target = QUrl::fromEncoded(page.location);
    // A captcha or consent page announces itself by where it sends the browser.
    if (const std::optional<EngineProfile::BlockKind> block =
            m_engine.reader().blockedRedirect(page.status, target)) {
        m_engine.turnDone(this);
        blocked(*block);
        return;
    }
    if (!isOwnHost(request, target.host())) {
        // Another site's page would be read for result links as if it were the engine's.
        m_engine.turnDone(this);
        end(Outcome::failed(Outcome::Kind::NetworkError, Outcome::Reason::RedirectElsewhere, m_page,
                            target.toDisplayString()));
        return;
    }
    if (++m_redirects > request.maxRedirects) {
        m_engine.turnDone(this);
        end(Outcome::failed(Outcome::Kind::NetworkError, Outcome::Reason::TooManyRedirects, m_page));
        return;
    }
    // Part of the same page: the engine's turn is still this task's.
    fetch(target);
}

void RankTask::retryOrFail(const FetchResult& result)
{
    const EngineProfile::Pacing& pacing = m_engine.profile().pacing;
    if (m_attempt < pacing.retries && worthRetrying(result.failure)) {
        // Waits that double: a server that stumbled gets time to recover.
        const int wait = pacing.retryBackoffMs << m_attempt;
        ++m_attempt;
        m_retryTimer.start(wait);
        return;
    }
    m_unreachable = !result.reachedServer;
    end(Outcome::networkError(result.failure, m_page));
}

void RankTask::readPage(const FetchedPage& page)
{
    const PageReading reading = m_engine.reader().read(page);
    switch (reading.kind) {
    case PageReading::Kind::Blocked:
        blocked(reading.blockKind);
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

    const auto listed = std::find_if(reading.targets.cbegin(), reading.targets.cend(),
                                     [this](const QString& target) { return m_site.matches(target); });
    const qsizetype index = listed == reading.targets.cend() ? -1 : listed - reading.targets.cbegin();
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

void RankTask::blocked(EngineProfile::BlockKind kind)
{
    // A captcha or the engine's terms are for a person to pass, where the page is live and a
    // person is there to see it.
    const bool passable =
        kind == EngineProfile::BlockKind::Captcha || kind == EngineProfile::BlockKind::Consent;
    QObject* page = passable && m_fetcher && m_engine.verificationAllowed() ? m_fetcher->livePage() : nullptr;
    if (!page) {
        end(Outcome::blocked(kind, m_page));
        return;
    }
    m_fetcher->watchLivePage([this] { m_engine.verificationDone(); });
    m_engine.awaitVerification(this, kind, page);
}

void RankTask::end(const Outcome& outcome)
{
    if (m_finished)
        return;
    m_finished = true;
    m_outcome = withoutKey(outcome, m_engine.profile().api.key);
    m_retryTimer.stop();
    m_engine.cancelTurn(this);
    // The request and its connection need not live on with the finished task. The fetcher itself
    // stays: this may run inside its own notification.
    if (m_fetcher)
        m_fetcher->cancel();
    Q_EMIT finished(this);
}
