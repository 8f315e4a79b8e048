#pragma once

#include "CurrentSite.h"
#include "RankingRun.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// Which sites and tasks a ranking run takes, as the window's commands and the command line choose
// them: the current site, every site, and, for a retry, only the tasks of the day that have no
// stored position yet.
namespace RunPlan {

struct Result
{
    QList<RunSite> sites;
    QString error; // empty when the sites could be read

    bool ok() const { return error.isEmpty(); }
};

// The site as it is now: the run does not follow later changes.
RunSite currentSite(const CurrentSite& site);
// Every site with its keywords, sites without keywords included.
Result allSites(Connection& connection);
// The sites cut down to the day's tasks on these engines that have no stored position: keywords
// with nothing pending are left out, the others go only to the engines still missing.
Result pendingOnly(Connection& connection, const QList<RunSite>& sites, const QStringList& engineKeys,
                   QDate day);
// The tasks a run of these sites on these engines has.
int taskCount(const QList<RunSite>& sites, const QList<EngineProfile>& engines);
// Whether any site has a keyword to rank.
bool hasKeywords(const QList<RunSite>& sites);
QStringList engineKeys(const QList<EngineProfile>& engines);
// Every engine the sites are ranked on, in the order they first appear; a site without a choice
// of its own is ranked on the defaults.
QStringList engineKeysOf(const QList<RunSite>& sites, const QStringList& defaults);

} // namespace RunPlan
