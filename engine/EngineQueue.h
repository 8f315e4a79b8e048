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
//
// A captcha or the engine's terms on a page a person can act on (a browser engine's live page)
// need not end the engine when a person is at hand: the queue pauses, says so, and the tasks that
// met it ask again for the same page once the page shows results or the person says it is done.
// A person who skips the verification ends the engine's remaining tasks as blocked.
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

    // No task gets a turn while the queue is paused; requests already sent are answered as usual.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    // Whether a person is at hand to pass a verification (the window's runs, not the command
    // line's). Without one, a captcha or consent page ends the task as blocked.
    void setVerificationAllowed(bool allowed) { m_verificationAllowed = allowed; }
    bool verificationAllowed() const { return m_verificationAllowed; }
    bool isAwaitingVerification() const { return !m_awaiting.isEmpty(); }
    // The live page shows results, or the person says the verification is done: the tasks that
    // waited ask again for the page they were on, paced as any request.
    void verificationDone();
    // The person will not pass the verification: the tasks that met it end as blocked, every
    // other unfinished task as blocked with the reason EngineSkipped.
    void skipVerification();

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
    // The task met a verification on page, the fetcher's live page: the queue pauses until
    // verificationDone() or skipVerification(). Only while verificationAllowed().
    void awaitVerification(RankTask* task, EngineProfile::BlockKind kind, QObject* page);

Q_SIGNALS:
    // A task has ended; its outcome is final.
    void taskFinished(RankTask* task);
    // The engine waits for a person to pass a verification on page (opaque: a browser engine's
    // page). Once per pause, for the first task that met it.
    void verificationNeeded(EngineProfile::BlockKind kind, QObject* page);
    // The engine no longer waits for the person: verified, skipped, or its waiting tasks ended.
    void verificationEnded();

private:
    struct Turn
    {
        RankTask* task;
        std::function<void()> go;
    };

    struct Awaiting
    {
        RankTask* task;
        EngineProfile::BlockKind kind;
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
    bool m_paused = false;
    bool m_verificationAllowed = false;
    QList<Awaiting> m_awaiting; // tasks waiting for a person's verification, in the order they met it
};
