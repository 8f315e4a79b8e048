/*
 * Runs the program without a window. It parses the arguments and settles the data folder, then
 * does one of four things: prints the help, prints the schedule lines without touching the
 * database, exports one site's history to CSV, or hands over to a CommandLineRun guarded by a
 * stop-signal handler. The database is opened only for the export and the run, through an
 * AppContext built on data.mdb in the data folder. The value returned is the process exit status.
 */
#include "CommandLine.h"

#include "AppContext.h"
#include "CommandLineOptions.h"
#include "CommandLineRun.h"
#include "CommandLineTexts.h"
#include "CsvExportCommand.h"
#include "EngineSelection.h"
#include "ScheduleLines.h"
#include "StopSignals.h"

#include <QFileInfo>
#include <QTextStream>

int CommandLine::exec(const QStringList& arguments, const QString& program, QTextStream& out,
                      QTextStream& err, QList<EngineProfile> engines, std::unique_ptr<Clock> clock)
{
    const CommandLineOptions options = CommandLineOptions::parse(arguments);
    // Scheduled lines must hold paths that do not depend on where the command was typed.
    const QString dataFolder =
        QFileInfo(options.dataFolder.isEmpty() ? QFileInfo(program).absolutePath() : options.dataFolder)
            .absoluteFilePath();

    switch (options.mode) {
    case CommandLineOptions::Mode::Help:
        out << CommandLineOptions::helpText() << Qt::flush;
        return CommandLineRun::AllStored;
    case CommandLineOptions::Mode::Invalid:
    // Window is handled like Invalid here, because this path has no window to open.
    case CommandLineOptions::Mode::Window:
        err << options.error << Qt::endl << CommandLineTexts::seeHelp() << Qt::endl;
        return CommandLineRun::CouldNotStart;
    case CommandLineOptions::Mode::PrintSchedule:
        out << ScheduleLines::text(program, dataFolder, options.scheduleAt, options.siteArguments())
            << Qt::flush;
        return CommandLineRun::AllStored;
    case CommandLineOptions::Mode::Run:
    case CommandLineOptions::Mode::ExportCsv:
        break;
    }

    AppContext context(AppContext::databasePathIn(dataFolder), std::move(clock), std::move(engines));
    if (options.mode == CommandLineOptions::Mode::ExportCsv) {
        // The file as the window would open it: upgraded if older, read-only if newer.
        const AppContext::DatabaseOpening opening = context.openDatabase();
        if (!opening.opened()) {
            err << CommandLineTexts::databaseNotOpened(opening, context.databasePath()) << Qt::endl;
            return CommandLineRun::CouldNotStart;
        }
        // Every engine the profiles know, so each record's engine is named as the windows name it.
        QStringList engineKeys;
        // Only the engine keys are kept; enginesFor then turns them into profiles, or into the
        // caller's given engines when there are some.
        for (const auto& [engine, ids] : EngineSelection::enginesWithProfiles(context.profiles()))
            engineKeys.append(engine);
        const CsvExportCommand::Result exported =
            CsvExportCommand::run(context.database(), QFileInfo(options.exportPath).absoluteFilePath(),
                                  options.site, context.enginesFor(engineKeys));
        (exported.exitStatus == CsvExportCommand::Done ? out : err) << exported.message << Qt::endl;
        return exported.exitStatus;
    }
    CommandLineRun run(context, out, err);
    // The handler lives until run.exec returns, so a signal it catches during the run calls
    // run.stop().
    const StopSignals stopSignals([&run] { run.stop(); });
    return run.exec(options);
}
