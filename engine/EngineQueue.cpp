#include "EngineQueue.h"

#include "PageFetcher.h"
#include "RankTask.h"

#include <QRandomGenerator>

EngineQueue::EngineQueue(const EngineProfile& profile, PageFetcherFactory& fetchers, QObject* parent)
    : QObject(parent), m_profile(profile), m_reader(m_profile), m_fetchers(fetchers)
{
    m_pauseTimer.setSingleShot(true);
    // A coarse timer may fire a little early, and a pause is a promise to the engine.
    m_pauseTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pauseTimer, &QTimer::timeout, this, &EngineQueue::grantTurns);
}

EngineQueue::~EngineQueue()
{
    // Tasks still waiting for a turn must not be called while the queue goes away.
    m_waiting.clear();
    m_pauseTimer.stop();
    m_tasks.clear();
}

void EngineQueue::add(const TaskTarget& target)
{
    if (m_started)
        return;
    auto task = std::make_unique<RankTask>(target, *this);
    connect(task.get(), &RankTask::finished, this, &EngineQueue::onTaskFinished);
    m_tasks.push_back(std::move(task));
}

void EngineQueue::start()
{
    if (m_started)
        return;
    m_started = true;
    m_pauseMs = 0; // the first request of a run waits for nothing
    startMoreTasks();
}

int EngineQueue::concurrency() const
{
    return m_profile.pacing.concurrency > 0 ? m_profile.pacing.concurrency : UnlimitedConcurrency;
}

void EngineQueue::startMoreTasks()
{
    // While tasks are being ended together, one ending must not start the next in line only for
    // it to be ended too.
    if (m_sweeping)
        return;
    while (m_running.size() < concurrency() && m_nextTask < m_tasks.size()) {
        RankTask* task = m_tasks[m_nextTask++].get();
        if (task->isFinished())
            continue;
        m_running.insert(task);
        task->start();
    }
}

void EngineQueue::stop(const Outcome& outcome)
{
    const bool wasSweeping = std::exchange(m_sweeping, true);
    for (size_t i = 0; i < m_tasks.size(); ++i)
        m_tasks[i]->end(outcome);
    m_sweeping = wasSweeping;
}

void EngineQueue::pause()
{
    m_paused = true;
    m_pauseTimer.stop();
}

void EngineQueue::resume()
{
    if (!std::exchange(m_paused, false))
        return;
    grantTurns();
}

void EngineQueue::awaitVerification(RankTask* task, EngineProfile::BlockKind kind, QObject* page)
{
    const bool first = m_awaiting.isEmpty();
    m_awaiting.append({task, kind});
    if (!first)
        return;
    // The other tasks would only meet the same page.
    pause();
    Q_EMIT verificationNeeded(kind, page);
}

void EngineQueue::verificationDone()
{
    if (m_awaiting.isEmpty())
        return;
    const QList<Awaiting> awaiting = std::exchange(m_awaiting, {});
    Q_EMIT verificationEnded();
    for (const Awaiting& waiting : awaiting)
        waiting.task->askAgain();
    resume();
}

void EngineQueue::skipVerification()
{
    if (m_awaiting.isEmpty())
        return;
    const QList<Awaiting> awaiting = std::exchange(m_awaiting, {});
    Q_EMIT verificationEnded();
    Outcome skipped = Outcome::blocked(awaiting.constFirst().kind, 0);
    skipped.reason = Outcome::Reason::EngineSkipped;
    const auto waits = [&awaiting](const RankTask* task) {
        return std::any_of(awaiting.cbegin(), awaiting.cend(),
                           [task](const Awaiting& a) { return a.task == task; });
    };
    const bool wasSweeping = std::exchange(m_sweeping, true);
    // The others first: once a blocked task has ended, stopping on the block would end them as
    // blocked by the engine, and the user chose to skip it.
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        if (!waits(m_tasks[i].get()))
            m_tasks[i]->end(skipped);
    }
    for (const Awaiting& waiting : awaiting)
        waiting.task->end(Outcome::blocked(waiting.kind, waiting.task->page()));
    m_sweeping = wasSweeping;
    m_paused = false;
}

std::unique_ptr<PageFetcher> EngineQueue::createFetcher()
{
    return m_fetchers.create(m_profile);
}

void EngineQueue::requestTurn(RankTask* task, std::function<void()> go)
{
    cancelTurn(task);
    m_waiting.append({task, std::move(go)});
    grantTurns();
}

void EngineQueue::turnDone(RankTask* task)
{
    m_inFlight.remove(task);
    grantTurns();
}

void EngineQueue::cancelTurn(RankTask* task)
{
    m_waiting.removeIf([task](const Turn& turn) { return turn.task == task; });
    if (m_inFlight.remove(task))
        grantTurns();
}

int EngineQueue::drawPause() const
{
    const int low = m_profile.pacing.minPauseMs;
    const int high = std::max(low, m_profile.pacing.maxPauseMs);
    return low >= high ? low : int(QRandomGenerator::global()->bounded(low, high + 1));
}

void EngineQueue::grantTurns()
{
    while (!m_paused && !m_waiting.isEmpty() && m_inFlight.size() < concurrency()) {
        // Pauses run from the start of one request to the start of the next: an engine sees at
        // most one request per pause, however long its answers take.
        if (m_sinceLastRequest.isValid()) {
            const qint64 left = m_pauseMs - m_sinceLastRequest.elapsed();
            if (left > 0) {
                if (!m_pauseTimer.isActive())
                    m_pauseTimer.start(int(left));
                return;
            }
        }
        const Turn turn = m_waiting.takeFirst();
        m_inFlight.insert(turn.task);
        m_sinceLastRequest.start();
        m_pauseMs = drawPause();
        turn.go();
    }
}

void EngineQueue::onTaskFinished(RankTask* task)
{
    m_running.remove(task);
    ++m_finished;
    // A task that waited for a person was ended otherwise (the run stopped): nobody waits now.
    if (m_awaiting.removeIf([task](const Awaiting& a) { return a.task == task; }) > 0 &&
        m_awaiting.isEmpty()) {
        Q_EMIT verificationEnded();
        resume();
    }
    Q_EMIT taskFinished(task);

    const Outcome& outcome = task->outcome();
    if (task->endedUnreachable()) {
        // Their requests would wait for the same connection to fail in turn.
        Outcome rest = Outcome::failed(Outcome::Kind::NotRun, Outcome::Reason::EngineUnreachable);
        rest.http = outcome.http;
        const bool wasSweeping = std::exchange(m_sweeping, true);
        for (size_t i = 0; i < m_tasks.size(); ++i) {
            RankTask& other = *m_tasks[i];
            if (!other.isFinished() && (!m_inFlight.contains(&other) || other.waitingForConnection()))
                other.end(rest);
        }
        m_sweeping = wasSweeping;
    } else if (outcome.kind == Outcome::Kind::Blocked && outcome.reason == Outcome::Reason::None &&
               m_profile.pacing.stopOnBlock) {
        // Asking again after a block only earns a longer one.
        Outcome rest = Outcome::blocked(outcome.blockKind, 0);
        rest.reason = Outcome::Reason::EngineBlocked;
        stop(rest);
    }
    startMoreTasks();
}
