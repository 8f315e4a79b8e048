/*
 * Exports the current site's ranking history to a CSV file. It checks that a site is current and
 * asks for a target path, proposing one in the Documents folder named after the site and today's
 * date. It then opens a QSaveFile and hands it to HistoryCsvExport::exportSite, with a callback
 * that drives a per-mille QProgressDialog and reports cancellation. The export's status decides
 * whether the save file is committed or discarded, and which notice or warning follows. The
 * progress dialog lives on the stack and is captured by reference, so it outlives the exportSite
 * call.
 */
#include "HistoryExportCommand.h"

#include "Clock.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "FileDialog.h"
#include "HistoryCsvExport.h"
#include "MessageBox.h"
#include "Notices.h"
#include "RankDatabase.h"
#include "UserTexts.h"

#include <QDir>
#include <QProgressDialog>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

HistoryExportCommand::HistoryExportCommand(QWidget* parent, RankDatabase& database,
                                           QList<EngineLabel> engines)
    : m_parent(parent), m_database(database), m_engines(std::move(engines))
{}

void HistoryExportCommand::run()
{
    const CurrentSite& site = m_database.currentSite();
    // A siteId of 0 means no site is current; nothing is asked for or written then.
    if (site.siteId == 0) {
        Notices::inform(m_parent, UserTexts::chooseCurrentSiteFirst());
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposed =
        QDir(folder).filePath(UserTexts::exportFileName(site.siteName, m_database.clock().today()));
    const std::optional<QString> path =
        FileDialog::saveFile(m_parent, UserTexts::exportCsvTitle(), proposed, UserTexts::csvFilter());
    if (!path)
        return;

    // QSaveFile writes to a temporary file and replaces the target only on commit(), so every
    // return before the commit leaves an existing file as it was.
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly)) {
        MessageBox::show(m_parent, QMessageBox::Warning, UserTexts::errorTitle(),
                         UserTexts::exportFailed(file.errorString()));
        return;
    }

    // Per mille, so that any number of lines fits the dialog's int range.
    QProgressDialog progress(UserTexts::exportProgress(), UserTexts::cancel(), 0, 1000, m_parent);
    progress.setObjectName(u"导出进度"_s);
    progress.setWindowTitle(UserTexts::exportCsvTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(m_progressDelayMs);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);

    HistoryCsvExport::Options options;
    // The engines the grid shows: those the site is ranked on.
    for (const EngineLabel& engine : std::as_const(m_engines)) {
        options.engineNames.insert(engine.key, engine.name);
        options.engines.append(engine.key);
    }
    // The callback returns whether to go on, which becomes false once the user presses Cancel.
    // Example: done 2500 of total 10000 gives 2500*1000/10000 = 250, and done equal to total gives
    // 1000, capped to 999. The product is computed in qint64, and a total of 0 leaves the bar
    // where it was.
    options.progress = [&progress](qint64 done, qint64 total) {
        if (total > 0)
            progress.setValue(int(std::min<qint64>(done * 1000 / total, 999)));
        return !progress.wasCanceled();
    };
    const CsvExportResult result =
        HistoryCsvExport::exportSite(m_database.connection(), site.siteId, file, options);
    // Closed before any message box opens, so the progress dialog is not left standing under it.
    progress.close();

    switch (result.status) {
    case CsvExportResult::Status::Done:
        // commit() can still fail after a complete export; its error text is shown then.
        if (file.commit()) {
            Notices::inform(m_parent, UserTexts::exportDone(result.rows, QDir::toNativeSeparators(*path)));
            return;
        }
        MessageBox::show(m_parent, QMessageBox::Warning, UserTexts::errorTitle(),
                         UserTexts::exportFailed(file.errorString()));
        return;
    case CsvExportResult::Status::Cancelled:
        file.cancelWriting();
        Notices::inform(m_parent, UserTexts::exportCancelled());
        return;
    // Read and write failures bring their own text in result.error, unlike the open and commit
    // failures above, which use the file's errorString.
    case CsvExportResult::Status::ReadFailed:
    case CsvExportResult::Status::WriteFailed:
        file.cancelWriting();
        MessageBox::show(m_parent, QMessageBox::Warning, UserTexts::errorTitle(),
                         UserTexts::exportFailed(result.error));
        return;
    }
}
