#pragma once

#include "EngineProfile.h"
#include "Outcome.h"
#include "PageReader.h"
#include "TaskTarget.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class PageFetcher;
class PageFetcherFactory;
class RankTask;

// The tasks of one engine in a ranking run, and the pace at which they may ask it for pages.
//
// The profile's pacing rules here: at most `concurrency` tasks at work at once, in the order
// they were added; before each request a pause drawn from [minPause, maxPause] since the
// previous request began. Engines run side by side, each with its own queue.
//
// Two events end the engine's remaining tasks at once, because waiting for them would only
// repeat the same failure: a request that could not reach the engine at all (tasks that have
// not reached it either end as not run), and a block when the profile says to stop on one
// (every unfinished task ends as blocked).
class EngineQueue final : public QObject
{
    Q_OBJECT

public:
    // Tasks at work at once when the profile sets no limit: one for each of the six connections
    // the network layer opens to a host. Every answer is decoded and read on the UI thread, and
    // the answers that arrive together are handled in one turn of its event loop; more requests
    // in flight only make those turns longer (and hold more memory), not the run faster.
    static constexpr int UnlimitedConcurrency = 6;

    EngineQueue(const EngineProfile& profile, PageFetcherFactory& fetchers, QObject* parent = nullptr);
    ~EngineQueue() override;

    const EngineProfile& profile() const { return m_profile; }
    const PageReader& reader() const { return m_reader; }

    // Before start(): one more task, after those added so far.
    void add(const TaskTarget& target);
    void start();
    // Ends every unfinished task with this outcome.
    void stop(const Outcome& outcome);

    qsizetype taskCount() const { return qsizetype(m_tasks.size()); }
    qsizetype finishedCount() const { return m_finished; }
    bool isFinished() const { return m_finished == qsizetype(m_tasks.size()); }
    const RankTask& task(qsizetype index) const { return *m_tasks.at(size_t(index)); }

    // --- for the tasks ---
    std::unique_ptr<PageFetcher> createFetcher();
    // Calls go once the task may send its next request. A task has at most one turn pending.
    void requestTurn(RankTask* task, std::function<void()> go);
    // The task's request has been answered.
    void turnDone(RankTask* task);
    // Forgets a turn the task no longer wants.
    void cancelTurn(RankTask* task);

Q_SIGNALS:
    // A task has ended; its outcome is final.
    void taskFinished(RankTask* task);

private:
    struct Turn
    {
        RankTask* task;
        std::function<void()> go;
    };

    void startMoreTasks();
    void onTaskFinished(RankTask* task);
    void grantTurns();
    int drawPause() const;
    int concurrency() const;

    const EngineProfile m_profile;
    const PageReader m_reader;
    PageFetcherFactory& m_fetchers;
    std::vector<std::unique_ptr<RankTask>> m_tasks;
    size_t m_nextTask = 0;
    qsizetype m_finished = 0;
    bool m_started = false;
    bool m_sweeping = false; // ending several tasks at once

    QSet<const RankTask*> m_running; // started by the queue and not finished
    QList<Turn> m_waiting;
    QSet<const RankTask*> m_inFlight; // granted a turn, request not answered yet
    QTimer m_pauseTimer;
    QElapsedTimer m_sinceLastRequest;
    int m_pauseMs = 0; // before the next request
};
