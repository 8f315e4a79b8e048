#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

// The lines that make this installation rank every day without anybody starting it: a crontab
// line and a systemd user timer, both with the absolute paths of the program and of its data.
//
// The scheduled command is "--retry-failed": on the day's first run nothing is stored yet, so it
// ranks everything; an hour later it asks again only what failed the first time (an engine that
// was down, a block that has passed), and does nothing at all when the day is complete.
namespace ScheduleLines {

// executable and dataFolder absolute; siteArguments as CommandLineOptions::siteArguments().
QString text(const QString& executable, const QString& dataFolder, QTime at,
             const QStringList& siteArguments);

// The command line of the scheduled run, each argument quoted for a POSIX shell.
QString shellCommand(const QString& executable, const QString& dataFolder, const QStringList& siteArguments);

} // namespace ScheduleLines
