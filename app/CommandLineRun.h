#pragma once

#include "CommandLineOptions.h"
#include "RankingRun.h"

#include <QList>
#include <QString>

#include <optional>

class AppContext;
class QTextStream;

// A ranking run from the command line, without a window: opens the database, keeps other runs
// off it, ranks the sites the options choose (only today's tasks without a position with
// --retry-failed), prints a line per task on the error stream as it ends and the summary on the
// output stream, and says through its exit status whether every task has a position.
class CommandLineRun
{
public:
    enum ExitStatus
    {
        AllStored = 0,     // every task ended with a stored position (or there was nothing to do)
        CouldNotStart = 2, // no database, another run holds it, no such site...
        SomeNotStored = 3  // the run went through, but some tasks have no position
    };

    // context: the database, the engines and "today". out: the summary. err: progress and the
    // reasons a run could not start.
    CommandLineRun(AppContext& context, QTextStream& out, QTextStream& err);
    CommandLineRun(const CommandLineRun&) = delete;
    CommandLineRun& operator=(const CommandLineRun&) = delete;

    // Runs to the end in an event loop of its own and returns the exit status.
    int exec(const CommandLineOptions& options);
    // Ends the tasks still open, keeping what was stored; exec() then prints the summary. Before
    // the run has started, the run ends as soon as it starts.
    void stop();

private:
    std::optional<QList<RunSite>> chooseSites(const CommandLineOptions& options);
    void onTaskFinished(const RankingRun& run, const TaskResult& result);
    // sites: as chosen, before a retry left out what has a position today.
    void printSummary(const QList<RunSite>& sites, const RunSummary& summary);

    AppContext& m_context;
    QTextStream& m_out;
    QTextStream& m_err;
    RankingRun* m_run = nullptr;
    bool m_stopRequested = false;
    QString m_lastTimeLeft;
    QList<EngineProfile> m_engines; // the engines of the run
};
