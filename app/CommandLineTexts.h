#pragma once

#include "AppContext.h"

#include <QString>

struct TaskResult;

// The lines the command line prints, written once. Chinese, as the users read them; they go to a
// terminal, a cron mail or the journal.
namespace CommandLineTexts {

// Could not start (exit status 2).
// Why the database could not be opened or brought up to date, with its path.
QString databaseNotOpened(const AppContext::DatabaseOpening& opening, const QString& path);
// A database the run could not save to: read-only, or made by a newer program.
QString databaseNotWritable(const AppContext::DatabaseOpening& opening, const QString& path);
// An older database was brought up to date; where the copy of it went.
QString databaseUpgraded(const QString& backupPath);
QString anotherRun(const QString& holder);
QString lockNotMade(const QString& lockPath);
QString noCurrentSite();
QString noSuchSite(const QString& domain);
QString sitesUnreadable(const QString& error);
QString seeHelp();

// Nothing to do (exit status 0).
QString nothingToRank();
QString nothingToRetry();

// Progress, on standard error.
QString started(int sites, int keywords, int tasks, const QString& engines);
QString taskLine(int done, int total, const TaskResult& result);
QString timeLeft(qint64 ms);
QString stopping();

// The summary, on standard output.
QString siteEngineLine(const QString& siteName, const QString& domain, const QString& engineName, int found,
                       int notFound, int failed);
// A site the run asked nothing for: every task has a position today, or it has no keywords.
QString siteWithoutTasks(const QString& siteName, const QString& domain, bool hasKeywords);
QString totals(int tasks, int stored, int failed, bool stopped);
QString failuresHeading();

// --export-csv: what was written where, or why not.
QString exportDone(qint64 rows, const QString& path);
QString exportSiteNotFound(const QString& domain);
QString exportNoCurrentSite();
QString cannotWrite(const QString& path, const QString& error);
QString historyUnreadable(const QString& error);
QString siteListUnreadable(const QString& error);

} // namespace CommandLineTexts
