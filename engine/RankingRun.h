#pragma once

#include "EngineProfile.h"
#include "KeywordEntry.h"
#include "Outcome.h"
#include "RunRecorder.h"
#include "TaskTarget.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class EngineQueue;
class PageFetcherFactory;
class RankDatabase;
class RankTask;

// A site to rank in a run: its keywords, each on every engine of the run unless onlyOn says
// otherwise.
struct RunSite
{
    qint64 siteId = 0;
    QString siteName;
    QString domain;
    KeywordList keywords;
    // A keyword listed here (by ID) is ranked only on these engines (engine keys): a run that
    // ranks again only what has no position yet. Keywords not listed go to every engine.
    QHash<qint64, QStringList> onlyOn = {};
    // The engines the site is ranked on (engine keys); empty: every engine of the run.
    QStringList engines = {};

    bool ranks(qint64 keywordId, const QString& engineKey) const;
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

// Where one engine of a run stands: its tasks, how those that ended came out, and what the run
// knows about its pace.
struct EngineProgress
{
    QString engineKey;
    QString engineName;
    int total = 0;
    int done = 0;
    int found = 0;
    int notFound = 0;
    // Result pages read by the tasks that ended with a position, the last page of each included.
    qint64 pagesOfPositions = 0;
    EngineProfile::Pacing pacing;
    int maxPages = 0;

    int failed() const { return done - found - notFound; }
    int positions() const { return found + notFound; }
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

    // Starts ranking every keyword of the sites on every engine (as far as each site's onlyOn
    // allows), engines in the order given, and returns the number of tasks. finished() follows,
    // from the event loop, once every task has ended; at once when there are none. A run starts
    // once.
    int start(const QList<RunSite>& sites, const QList<EngineProfile>& engines);
    // Ends every task still open as not run, keeping what was stored. finished() follows.
    void stop();

    // Before start(): whether a person is at hand to pass an engine's verification (a captcha,
    // the engine's terms) on a page the fetcher keeps live. Without one, as from the command
    // line, such a page ends the task as blocked like any other block.
    void setVerificationAllowed(bool allowed) { m_verificationAllowed = allowed; }
    // The person has passed the engine's verification, or says so: the engine goes on from the
    // tasks that met it, each asking again for the page it was on.
    void verificationDone(const QString& engineKey);
    // The person will not pass it: the engine's remaining tasks end as blocked (EngineSkipped);
    // the other engines go on.
    void skipEngine(const QString& engineKey);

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
    // Each engine of the run, in the same order.
    const QList<EngineProgress>& engineProgress() const { return m_engines; }
    // Since start(); 0 before.
    qint64 elapsedMs() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }

Q_SIGNALS:
    void progress(int done, int total);
    void taskFinished(const TaskResult& result);
    void finished(const RunSummary& summary);
    // An engine waits for a person: page (a browser engine's live page, opaque here) shows a
    // captcha or the engine's terms. Its tasks wait; the other engines go on.
    void needsVerification(const QString& engineKey, const QString& engineName, EngineProfile::BlockKind kind,
                           QObject* page);
    // The engine no longer waits for the person: verified, skipped, or the run stopped.
    void verificationEnded(const QString& engineKey);

private:
    EngineQueue* queueOf(const QString& engineKey) const;

    void onTaskFinished(qsizetype engine, RankTask* task);
    void finishIfDone();

    PageFetcherFactory& m_fetchers;
    RunRecorder m_recorder;
    std::vector<std::unique_ptr<EngineQueue>> m_queues;
    QList<EngineProgress> m_engines; // one per queue, same order
    RunSummary m_summary;
    QElapsedTimer m_clock;
    bool m_started = false;
    bool m_starting = false;
    bool m_finishedSent = false;
    bool m_verificationAllowed = false;
};
