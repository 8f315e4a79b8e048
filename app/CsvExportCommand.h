#pragma once

#include "EngineProfile.h"

#include <QList>
#include <QString>

class RankDatabase;

// The command line's CSV export, `keyrank --export-csv <file> [--site <domain>]`: one site's
// ranking history into a CSV file, the way "导出CSV" writes it (see HistoryCsvExport).
//
// The site is the one with the given domain (letter case aside, as the database compares
// domains), or the current one when no domain is given. The file is written under a temporary
// name and replaces an existing one only once the export is complete.
class CsvExportCommand
{
public:
    enum ExitStatus
    {
        Done = 0,
        Failed = 1,     // the history could not be read or the file not written
        SiteUnknown = 2 // no site with that domain, or no current site
    };

    struct Result
    {
        ExitStatus exitStatus = Failed;
        QString message; // one line for the user: what was written where, or why not
    };

    // engines name the engines in the file ("百度" for baidu); keys without a profile are written
    // as they are.
    static Result run(RankDatabase& database, const QString& path, const QString& siteDomain,
                      const QList<EngineProfile>& engines);
};
