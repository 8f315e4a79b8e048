#include "CommandLine.h"

#include "AppContext.h"
#include "CommandLineOptions.h"
#include "CommandLineRun.h"
#include "CommandLineTexts.h"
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
    case CommandLineOptions::Mode::Window:
        err << options.error << Qt::endl << CommandLineTexts::seeHelp() << Qt::endl;
        return CommandLineRun::CouldNotStart;
    case CommandLineOptions::Mode::PrintSchedule:
        out << ScheduleLines::text(program, dataFolder, options.scheduleAt, options.siteArguments())
            << Qt::flush;
        return CommandLineRun::AllStored;
    case CommandLineOptions::Mode::Run:
        break;
    }

    AppContext context(AppContext::databasePathIn(dataFolder), std::move(clock), std::move(engines));
    CommandLineRun run(context, out, err);
    const StopSignals stopSignals([&run] { run.stop(); });
    return run.exec(options);
}
