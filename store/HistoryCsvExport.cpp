/*
 * Streams one site's history from HistoryRows through HistoryCsvWriter, turning each record into
 * display text: the engine's name, position text and outcome text. The header goes first, then the
 * rows, with progress checked every 256 rows; a read error, and for files a failed flush, are
 * checked only after the last row. rows in the result counts only lines the writer accepted.
 */
#include "HistoryCsvExport.h"

#include "HistoryCsvWriter.h"
#include "HistoryRows.h"

#include <QFileDevice>

using namespace Qt::StringLiterals;

namespace {

// Often enough for a smooth progress bar, rarely enough to cost nothing.
constexpr qint64 ProgressEvery = 256;

// A Found record with a position shows its number and NotFound shows 100+. Any other outcome, or
// Found without a position, gives an empty cell.
QString positionText(const HistoryRow& row)
{
    if (row.outcome == RankOutcome::Found && row.position)
        return QString::number(*row.position);
    if (row.outcome == RankOutcome::NotFound)
        return u"100+"_s;
    return {};
}

CsvExportResult writeFailed(qint64 rows, const QString& reason)
{
    return {CsvExportResult::Status::WriteFailed, rows, reason};
}

} // namespace

CsvExportResult HistoryCsvExport::exportSite(Connection& connection, qint64 siteId, QIODevice& device,
                                             const Options& options)
{
    // May be -1; it is passed to the progress callback unchanged.
    const qint64 total = HistoryRows::count(connection, siteId);
    HistoryRows rows(connection, siteId, options.engines);
    HistoryCsvWriter writer(device);
    if (!writer.writeHeader())
        return writeFailed(0, writer.errorString());

    qint64 written = 0;
    while (rows.next()) {
        const HistoryRow& row = rows.row();
        const HistoryCsvRow line{
            row.day,           row.keyword, options.engineNames.value(row.engine, row.engine),
            positionText(row), row.url,     RankOutcomes::displayText(row.outcome)};
        if (!writer.writeRow(line))
            return writeFailed(written, writer.errorString());
        ++written;
        // The callback runs at 256, 512 and so on, so a stop request is noticed only at those
        // counts.
        if (written % ProgressEvery == 0 && options.progress && !options.progress(written, total))
            return {CsvExportResult::Status::Cancelled, written, {}};
    }
    // next() returns false both at the end and on failure; error() tells them apart.
    if (rows.error())
        return {CsvExportResult::Status::ReadFailed, written, rows.error()->reason};
    // A file keeps the last lines in its buffer: a full disk may only show now.
    if (auto* file = qobject_cast<QFileDevice*>(&device); file && !file->flush())
        return writeFailed(written, file->errorString());
    // The final call's answer is ignored, since nothing is left to cancel.
    if (options.progress)
        options.progress(written, total);
    return {CsvExportResult::Status::Done, written, {}};
}
