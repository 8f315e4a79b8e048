/*
 * Carries out one command-line ranking run from start to end. It opens the database, refuses a
 * read-only file, takes a lock against other runs, and chooses the sites and engines; for a retry
 * it narrows them to today's pending tasks. It then starts a RankingRun from the context and waits
 * in a local event loop until the run finishes, writing each task's progress to err and the
 * summary to out, and returns the exit status. stop may be called at any time, even before the run
 * starts: the request is kept in m_stopRequested and acted on once the run exists.
 */
#include "CommandLineRun.h"

#include "AppContext.h"
#include "CommandLineTexts.h"
#include "OutcomeText.h"
#include "RunLock.h"
#include "RunPlan.h"
#include "RunTimeEstimate.h"

#include <QEventLoop>
#include <QTextStream>

using namespace Qt::StringLiterals;

CommandLineRun::CommandLineRun(AppContext& context, QTextStream& out, QTextStream& err)
    : m_context(context), m_out(out), m_err(err)
{}

int CommandLineRun::exec(const CommandLineOptions& options)
{
    const AppContext::DatabaseOpening opening = m_context.openDatabase();
    // A file that failed to open and a failed upgrade both end here, before the read-only check.
    if (!opening.opened()) {
        m_err << CommandLineTexts::databaseNotOpened(opening, m_context.databasePath()) << Qt::endl;
        return CouldNotStart;
    }
    // A run that could store nothing would only spend the engines' patience.
    if (m_context.isReadOnly()) {
        m_err << CommandLineTexts::databaseNotWritable(opening, m_context.databasePath()) << Qt::endl;
        return CouldNotStart;
    }
    // The upgrade note goes to err with the progress, which keeps out for the results.
    if (opening.upgrade.status == UpgradeResult::Status::Upgraded)
        m_err << CommandLineTexts::databaseUpgraded(opening.upgrade.backupPath) << Qt::endl;
    // The lock object lives until exec returns, so it covers the whole run. A lock file that
    // cannot be made is reported separately from one held by another run.
    RunLock lock(m_context.databasePath());
    if (!lock.tryLock()) {
        m_err << (lock.heldByAnother() ? CommandLineTexts::anotherRun(lock.holder())
                                       : CommandLineTexts::lockNotMade(lock.lockPath()))
              << Qt::endl;
        return CouldNotStart;
    }

    // When chooseSites returns nothing, it has already written the reason to err.
    const std::optional<QList<RunSite>> chosen = chooseSites(options);
    if (!chosen)
        return CouldNotStart;
    // When no chosen site has any keyword, the run ends at once with nothing to do and exits with
    // AllStored.
    if (!RunPlan::hasKeywords(*chosen)) {
        m_out << CommandLineTexts::nothingToRank() << Qt::endl;
        return AllStored;
    }
    // Every engine any of the sites is ranked on.
    const QStringList defaults = RunPlan::engineKeys(m_context.engines());
    // The keys come from the chosen sites, with the default engine keys passed alongside. The
    // profiles are resolved once and kept in m_engines, which printSummary reads.
    m_engines = m_context.enginesFor(RunPlan::engineKeysOf(*chosen, defaults));
    const QList<EngineProfile>& engines = m_engines;
    QList<RunSite> sites = *chosen;
    // A retry narrows the sites to tasks with no position stored today. chosen keeps the full
    // list, so the summary still names every chosen site.
    if (options.retryFailed) {
        RunPlan::Result pending =
            RunPlan::pendingOnly(m_context.connection(), *chosen, defaults, m_context.clock().today());
        if (!pending.ok()) {
            m_err << CommandLineTexts::sitesUnreadable(pending.error) << Qt::endl;
            return CouldNotStart;
        }
        if (!RunPlan::hasKeywords(pending.sites)) {
            m_out << CommandLineTexts::nothingToRetry() << Qt::endl;
            return AllStored;
        }
        sites = std::move(pending.sites);
    }

    RankingRun& run = m_context.newRun();
    QEventLoop loop;
    // The connections use loop as their context, so they are dropped when loop leaves scope at the
    // end of exec, while the run itself stays in the context.
    QObject::connect(&run, &RankingRun::taskFinished, &loop,
                     [this, &run](const TaskResult& result) { onTaskFinished(run, result); });
    QObject::connect(&run, &RankingRun::finished, &loop, &QEventLoop::quit);

    // Example: two sites with 3 and 5 keywords give 8; the task count comes from RunPlan, which
    // also takes the engines into account.
    int keywords = 0;
    for (const RunSite& site : std::as_const(sites))
        keywords += int(site.keywords.size());
    QStringList engineNames;
    for (const EngineProfile& engine : engines)
        engineNames.append(engine.name);
    m_err << CommandLineTexts::started(int(sites.size()), keywords, RunPlan::taskCount(sites, engines),
                                       engineNames.join(u"、"_s))
          << Qt::endl;

    // m_run is set before start, so a signal arriving during start reaches the run. A stop
    // requested earlier is applied right after start.
    m_run = &run;
    run.start(sites, engines);
    if (m_stopRequested)
        run.stop();
    // The run may already have finished inside start; waiting on the loop then would wait for a
    // finished signal that was already sent.
    if (!run.isFinished())
        loop.exec();
    // Cleared, so a later stop only records the request.
    m_run = nullptr;

    printSummary(*chosen, run.summary());
    // The exit status is AllStored when the summary lists no failures, and SomeNotStored
    // otherwise.
    return run.summary().failures().isEmpty() ? AllStored : SomeNotStored;
}

void CommandLineRun::stop()
{
    // Repeated signals are ignored, so the stopping message is written once.
    if (m_stopRequested)
        return;
    m_stopRequested = true;
    m_err << CommandLineTexts::stopping() << Qt::endl;
    // Before start or after the end, only the flag is set; exec applies it right after start.
    if (m_run && m_run->isStarted() && !m_run->isFinished())
        m_run->stop();
}

std::optional<QList<RunSite>> CommandLineRun::chooseSites(const CommandLineOptions& options)
{
    // Without --all-sites or --site, the current site stored in the database is ranked; having no
    // current site stops the run before it starts.
    if (!options.allSites && options.site.isEmpty()) {
        if (!m_context.database().LoadCurrentSite()) {
            m_err << CommandLineTexts::noCurrentSite() << Qt::endl;
            return std::nullopt;
        }
        return QList<RunSite>{RunPlan::currentSite(m_context.currentSite())};
    }

    RunPlan::Result all = RunPlan::allSites(m_context.connection());
    if (!all.ok()) {
        m_err << CommandLineTexts::sitesUnreadable(all.error) << Qt::endl;
        return std::nullopt;
    }
    if (options.allSites)
        return std::move(all.sites);

    // The domain is looked up once and matched by site id against the readable sites; a domain
    // with no matching site is reported.
    const qint64 siteId = m_context.database().GetSiteIdByDomain(options.site);
    for (RunSite& site : all.sites) {
        if (site.siteId == siteId)
            return QList<RunSite>{std::move(site)};
    }
    m_err << CommandLineTexts::noSuchSite(options.site) << Qt::endl;
    return std::nullopt;
}

void CommandLineRun::onTaskFinished(const RankingRun& run, const TaskResult& result)
{
    m_err << CommandLineTexts::taskLine(run.RunDone(), run.RunTotal(), result) << Qt::endl;
    // No estimate is printed after the last task, since nothing is left to wait for.
    if (run.RunDone() == run.RunTotal())
        return;
    // Only when it has changed: a new line every task would drown the tasks.
    const QString timeLeft =
        CommandLineTexts::timeLeft(RunTimeEstimate::remainingMs(run.engineProgress(), run.elapsedMs()));
    // The text is compared, not the milliseconds. Example: two tasks that both give the same
    // rounded estimate print it once.
    if (timeLeft != m_lastTimeLeft) {
        m_lastTimeLeft = timeLeft;
        m_err << timeLeft << Qt::endl;
    }
}

void CommandLineRun::printSummary(const QList<RunSite>& sites, const RunSummary& summary)
{
    const QList<EngineProfile>& engines = m_engines;
    // Results are counted per site and engine by site id and engine key; tasks that are neither
    // Found nor NotFound form the third count. Example: 10 tasks with 6 found and 3 not found
    // leave 1.
    for (const RunSite& site : sites) {
        bool anyTask = false;
        for (const EngineProfile& engine : engines) {
            int tasks = 0;
            int found = 0;
            int notFound = 0;
            for (const TaskResult& result : summary.results) {
                if (result.target.siteId != site.siteId || result.engineKey != engine.engine)
                    continue;
                ++tasks;
                found += result.outcome.kind == Outcome::Kind::Found ? 1 : 0;
                notFound += result.outcome.kind == Outcome::Kind::NotFound ? 1 : 0;
            }
            if (tasks == 0)
                continue;
            anyTask = true;
            m_out << CommandLineTexts::siteEngineLine(site.siteName, site.domain, engine.name, found,
                                                      notFound, tasks - found - notFound)
                  << Qt::endl;
        }
        // A retry leaves out what has a position today.
        if (!anyTask)
            m_out << CommandLineTexts::siteWithoutTasks(site.siteName, site.domain, !site.keywords.isEmpty())
                  << Qt::endl;
    }

    // Stored tasks are counted as the total minus the failures; the failures are then listed one
    // per line, each after its domain.
    const QList<TaskResult> failures = summary.failures();
    m_out << CommandLineTexts::totals(summary.total, summary.total - int(failures.size()),
                                      int(failures.size()), summary.stopped)
          << Qt::endl;
    if (failures.isEmpty())
        return;
    m_out << CommandLineTexts::failuresHeading() << Qt::endl;
    for (const TaskResult& failure : failures)
        m_out << u"  "_s << failure.target.domain << u' ' << OutcomeText::failureLine(failure) << Qt::endl;
}
