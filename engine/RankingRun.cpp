#include "RankingRun.h"

#include "EngineQueue.h"
#include "RankTask.h"

#include <QTimer>

QList<TaskResult> RunSummary::failures() const
{
    QList<TaskResult> list;
    for (const TaskResult& result : results) {
        if (!result.outcome.hasPosition())
            list.append(result);
    }
    return list;
}

qsizetype RunSummary::countOf(const QString& engineKey, Outcome::Kind kind) const
{
    return std::count_if(results.cbegin(), results.cend(), [&](const TaskResult& result) {
        return result.engineKey == engineKey && result.outcome.kind == kind;
    });
}

bool RunSite::ranks(qint64 keywordId, const QString& engineKey) const
{
    if (!engines.isEmpty() && !engines.contains(engineKey))
        return false;
    const auto only = onlyOn.constFind(keywordId);
    return only == onlyOn.cend() || only->contains(engineKey);
}

RankingRun::RankingRun(RankDatabase& database, PageFetcherFactory& fetchers, QObject* parent)
    : QObject(parent), m_fetchers(fetchers), m_recorder(database)
{}

RankingRun::~RankingRun()
{
    // The queues go first, their tasks with them: nothing they cancel reports back here.
    for (auto& queue : m_queues)
        queue->disconnect(this);
    m_queues.clear();
}

int RankingRun::start(const QList<RunSite>& sites, const QList<EngineProfile>& engines)
{
    if (m_started)
        return m_summary.total;
    m_started = true;

    m_clock.start();
    for (const EngineProfile& profile : engines) {
        auto queue = std::make_unique<EngineQueue>(profile, m_fetchers);
        queue->setVerificationAllowed(m_verificationAllowed);
        for (const RunSite& site : sites) {
            for (const KeywordEntry& keyword : site.keywords) {
                if (site.ranks(keyword.id, profile.engine))
                    queue->add({site.siteId, site.domain, keyword});
            }
        }
        EngineProgress progress;
        progress.engineKey = profile.engine;
        progress.engineName = profile.name;
        progress.total = int(queue->taskCount());
        progress.pacing = profile.pacing;
        progress.maxPages = profile.request.maxPages;
        m_engines.append(progress);
        m_summary.total += progress.total;
        const qsizetype index = m_engines.size() - 1;
        connect(queue.get(), &EngineQueue::taskFinished, this,
                [this, index](RankTask* task) { onTaskFinished(index, task); });
        connect(
            queue.get(), &EngineQueue::verificationNeeded, this,
            [this, key = profile.engine, name = profile.name](EngineProfile::BlockKind kind, QObject* page) {
                Q_EMIT needsVerification(key, name, kind, page);
            });
        connect(queue.get(), &EngineQueue::verificationEnded, this,
                [this, key = profile.engine] { Q_EMIT verificationEnded(key); });
        m_queues.push_back(std::move(queue));
    }

    // Engines are started side by side; a task that ends at once (a site without a domain) is
    // counted as any other, but the run cannot finish before start() has returned.
    m_starting = true;
    for (auto& queue : m_queues)
        queue->start();
    m_starting = false;
    // From the event loop, so a caller can connect to finished() after start() returned.
    QTimer::singleShot(0, this, &RankingRun::finishIfDone);
    return m_summary.total;
}

void RankingRun::stop()
{
    if (!m_started || m_finishedSent)
        return;
    m_summary.stopped = true;
    const Outcome stopped = Outcome::failed(Outcome::Kind::NotRun, Outcome::Reason::Stopped);
    for (auto& queue : m_queues)
        queue->stop(stopped);
}

EngineQueue* RankingRun::queueOf(const QString& engineKey) const
{
    for (const auto& queue : m_queues) {
        if (queue->profile().engine == engineKey)
            return queue.get();
    }
    return nullptr;
}

void RankingRun::verificationDone(const QString& engineKey)
{
    if (EngineQueue* queue = queueOf(engineKey))
        queue->verificationDone();
}

void RankingRun::skipEngine(const QString& engineKey)
{
    if (EngineQueue* queue = queueOf(engineKey))
        queue->skipVerification();
}

int RankingRun::PercentDone() const
{
    return PercentDone(RunDone(), RunTotal());
}

int RankingRun::PercentDone(int done, int total)
{
    if (total <= 0)
        return 100;
    return int(double(done) / double(total) * 100.0);
}

QList<QString> RankingRun::engineKeys() const
{
    QList<QString> keys;
    for (const auto& queue : m_queues)
        keys.append(queue->profile().engine);
    return keys;
}

void RankingRun::onTaskFinished(qsizetype engine, RankTask* task)
{
    const EngineProfile& profile = m_queues[size_t(engine)]->profile();
    TaskResult result{task->target(), profile.engine, profile.name, task->outcome()};

    // Stored before the task is counted, so whoever sees it done finds its position.
    const bool wasAvailable = !m_recorder.isUnavailable();
    result.outcome = m_recorder.record(result);

    EngineProgress& tally = m_engines[engine];
    ++tally.done;
    if (result.outcome.kind == Outcome::Kind::Found)
        ++tally.found;
    else if (result.outcome.kind == Outcome::Kind::NotFound)
        ++tally.notFound;
    if (result.outcome.hasPosition())
        tally.pagesOfPositions += result.outcome.page;

    m_summary.results.append(result);
    Q_EMIT taskFinished(result);
    Q_EMIT progress(RunDone(), RunTotal());
    if (wasAvailable && m_recorder.isUnavailable()) {
        // Nothing more can be stored: asking the engines on would only spend their patience.
        Outcome rest = Outcome::failed(Outcome::Kind::NotRun, Outcome::Reason::DatabaseUnavailable);
        rest.detail = result.outcome.detail;
        for (auto& other : m_queues)
            other->stop(rest);
    }
    finishIfDone();
}

void RankingRun::finishIfDone()
{
    if (m_finishedSent || !m_started || m_starting || RunDone() < RunTotal())
        return;
    m_finishedSent = true;
    Q_EMIT finished(m_summary);
}
