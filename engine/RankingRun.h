#pragma once

#include "EngineProfile.h"
#include "KeywordEntry.h"
#include "Outcome.h"
#include "RunRecorder.h"
#include "TaskTarget.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class EngineQueue;
class PageFetcherFactory;
class RankDatabase;
class RankTask;

// A site to rank in a run: its keywords, each on every engine of the run.
struct RunSite
{
    qint64 siteId = 0;
    QString siteName;
    QString domain;
    KeywordList keywords;
};

// How one task of a run ended.
struct TaskResult
{
    TaskTarget target;
    QString engineKey;  // the history the position belongs to: "google", "baidu"...
    QString engineName; // as the user reads it
    Outcome outcome;
};

// What a run came to: every task's result, in the order the tasks ended.
struct RunSummary
{
    int total = 0;
    QList<TaskResult> results;
    bool stopped = false; // the run was stopped before all its tasks had ended on their own

    // The results without a stored position.
    QList<TaskResult> failures() const;
    qsizetype countOf(const QString& engineKey, Outcome::Kind kind) const;
};

// One ranking run: today's position of every keyword of the given sites on every engine, stored
// as each task ends.
//
// The run owns its tasks: one queue per engine (pacing, giving up on an engine that cannot be
// reached or has blocked), one task per keyword and engine. It stores each task's outcome the
// moment the task ends (RunRecorder), then counts the task done; a position the database refuses
// makes the task's outcome NotSaved, and a file found locked, read-only or full ends the run's
// remaining tasks as not run. Progress and the end are signalled, never polled for.
// Destroying a run cancels whatever it still has in flight.
class RankingRun final : public QObject
{
    Q_OBJECT

public:
    // The position stored for a keyword not found on any page read.
    static constexpr int NotFoundPosition = 1000;

    RankingRun(RankDatabase& database, PageFetcherFactory& fetchers, QObject* parent = nullptr);
    ~RankingRun() override;

    // Starts ranking every keyword of the sites on every engine, engines in the order given, and
    // returns the number of tasks. finished() follows, from the event loop, once every task has
    // ended; at once when there are none. A run starts once.
    int start(const QList<RunSite>& sites, const QList<EngineProfile>& engines);
    // Ends every task still open as not run, keeping what was stored. finished() follows.
    void stop();

    bool isStarted() const { return m_started; }
    bool isFinished() const { return m_finishedSent; }
    // Tasks of the run, and how many have ended.
    int RunTotal() const { return m_summary.total; }
    int RunDone() const { return int(m_summary.results.size()); }
    // The share of ended tasks, 0 to 100, truncated (one task of six is 16). 100 without tasks.
    int PercentDone() const;
    static int PercentDone(int done, int total);
    const RunSummary& summary() const { return m_summary; }
    // The engine keys of the run, in the order the engines were given.
    QList<QString> engineKeys() const;

Q_SIGNALS:
    void progress(int done, int total);
    void taskFinished(const TaskResult& result);
    void finished(const RunSummary& summary);

private:
    void onTaskFinished(EngineQueue* queue, RankTask* task);
    void finishIfDone();

    PageFetcherFactory& m_fetchers;
    RunRecorder m_recorder;
    std::vector<std::unique_ptr<EngineQueue>> m_queues;
    RunSummary m_summary;
    bool m_started = false;
    bool m_starting = false;
    bool m_finishedSent = false;
};
