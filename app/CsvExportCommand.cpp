/*
 * Exports one site's ranking history to a CSV file for the command line. It reads the site list,
 * picks the site by domain or by its current flag, and opens a QSaveFile. It fills the export
 * options with engine display names and the site's own engines, runs HistoryCsvExport and commits
 * the file only when the export is Done. The exit status and a single message line go back to the
 * caller.
 */
#include "CsvExportCommand.h"

#include "CommandLineTexts.h"
#include "Connection.h"
#include "HistoryCsvExport.h"
#include "RankDatabase.h"
#include "SiteEngines.h"
#include "SiteListQuery.h"

#include <QDir>
#include <QSaveFile>

CsvExportCommand::Result CsvExportCommand::run(RankDatabase& database, const QString& path,
                                               const QString& siteDomain, const QList<EngineProfile>& engines)
{
    Connection& connection = database.connection();
    const SiteListQuery::Result sites = SiteListQuery::read(connection);
    if (!sites.ok())
        return {Failed, CommandLineTexts::siteListUnreadable(sites.error)};
    const SiteListQuery::Site* site = nullptr;
    // A domain of only spaces counts as none, so the current site is exported.
    const bool byDomain = !siteDomain.trimmed().isEmpty();
    // Sites are matched by the id the database gives for the domain, not by comparing domain
    // strings here.
    const qint64 wantedId = byDomain ? database.GetSiteIdByDomain(siteDomain) : 0;
    for (const SiteListQuery::Site& candidate : sites.sites) {
        // Without a domain, the first site in the list marked current is taken.
        if (byDomain ? candidate.id == wantedId : candidate.current) {
            site = &candidate;
            break;
        }
    }
    if (!site)
        return {SiteUnknown, byDomain ? CommandLineTexts::exportSiteNotFound(siteDomain)
                                      : CommandLineTexts::exportNoCurrentSite()};

    // The native form is only for messages; QSaveFile gets the path as given.
    const QString nativePath = QDir::toNativeSeparators(path);
    // QSaveFile writes to a temporary file; every return before commit() discards it and leaves
    // any existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {Failed, CommandLineTexts::cannotWrite(nativePath, file.errorString())};
    HistoryCsvExport::Options options;
    for (const EngineProfile& engine : engines)
        options.engineNames.insert(engine.engine, engine.name);
    // The engines the site is ranked on, as its grid shows them; a site without a choice of its
    // own gets every engine it has records of.
    const SiteEngines::Result chosen = SiteEngines::read(connection, site->id);
    if (!chosen.ok())
        return {Failed, CommandLineTexts::historyUnreadable(chosen.error)};
    options.engines = chosen.engines;
    const CsvExportResult exported = HistoryCsvExport::exportSite(connection, site->id, file, options);
    // WriteFailed and Cancelled fall through to the cannotWrite message with the export's own
    // error, and the file is not committed.
    switch (exported.status) {
    case CsvExportResult::Status::Done:
        if (!file.commit())
            return {Failed, CommandLineTexts::cannotWrite(nativePath, file.errorString())};
        return {Done, CommandLineTexts::exportDone(exported.rows, nativePath)};
    case CsvExportResult::Status::ReadFailed:
        return {Failed, CommandLineTexts::historyUnreadable(exported.error)};
    case CsvExportResult::Status::WriteFailed:
    case CsvExportResult::Status::Cancelled:
        break;
    }
    return {Failed, CommandLineTexts::cannotWrite(nativePath, exported.error)};
}
