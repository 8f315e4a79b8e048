#include "CsvExportCommand.h"

#include "HistoryCsvExport.h"
#include "SiteEngines.h"
#include "SiteListQuery.h"
#include "UserTexts.h"

#include <QDir>
#include <QSaveFile>

namespace {

// Domains compare as the database compares them (NOCASE): ASCII letters without regard to case.
QString nocaseKey(const QString& text)
{
    QString key = text.trimmed();
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
}

} // namespace

CsvExportCommand::Result CsvExportCommand::run(Connection& connection, const QString& path,
                                               const QString& siteDomain, const QList<EngineProfile>& engines)
{
    const SiteListQuery::Result sites = SiteListQuery::read(connection);
    if (!sites.ok())
        return {Failed, UserTexts::cliSitesUnreadable(sites.error)};
    const SiteListQuery::Site* site = nullptr;
    const QString wanted = nocaseKey(siteDomain);
    for (const SiteListQuery::Site& candidate : sites.sites) {
        if (wanted.isEmpty() ? candidate.current : nocaseKey(candidate.domain) == wanted) {
            site = &candidate;
            break;
        }
    }
    if (!site)
        return {SiteUnknown,
                wanted.isEmpty() ? UserTexts::cliNoCurrentSite() : UserTexts::cliSiteNotFound(siteDomain)};

    const QString nativePath = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {Failed, UserTexts::cliCannotWrite(nativePath, file.errorString())};
    HistoryCsvExport::Options options;
    for (const EngineProfile& engine : engines)
        options.engineNames.insert(engine.engine, engine.name);
    // The engines the site is ranked on, as its grid shows them; a site without a choice of its
    // own gets every engine it has records of.
    const SiteEngines::Result chosen = SiteEngines::read(connection, site->id);
    if (!chosen.ok())
        return {Failed, UserTexts::cliHistoryUnreadable(chosen.error)};
    options.engines = chosen.engines;
    const CsvExportResult exported = HistoryCsvExport::exportSite(connection, site->id, file, options);
    switch (exported.status) {
    case CsvExportResult::Status::Done:
        if (!file.commit())
            return {Failed, UserTexts::cliCannotWrite(nativePath, file.errorString())};
        return {Done, UserTexts::cliExportDone(exported.rows, nativePath)};
    case CsvExportResult::Status::ReadFailed:
        return {Failed, UserTexts::cliHistoryUnreadable(exported.error)};
    case CsvExportResult::Status::WriteFailed:
    case CsvExportResult::Status::Cancelled:
        break;
    }
    return {Failed, UserTexts::cliCannotWrite(nativePath, exported.error)};
}
