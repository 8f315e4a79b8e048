#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class Connection;
class QIODevice;

struct CsvExportResult
{
    enum class Status
    {
        Done,
        Cancelled,  // the progress callback said stop; what was written so far stays in the device
        ReadFailed, // the history could not be read; error says why
        WriteFailed // the device refused the data (a full disk...); error says why
    };

    Status status = Status::Done;
    qint64 rows = 0; // history lines written, the header not counted
    QString error;
};

// Exports one site's ranking history from t_rank as CSV (see HistoryCsvWriter for the format):
// one line per keyword, engine and day, oldest day first. Write to a QSaveFile and commit it only
// when the result is Done, so a cancelled or failed export never leaves a partial file behind.
namespace HistoryCsvExport {

struct Options
{
    // Engine keys to the names the user knows ("baidu" -> "百度"); a key without a name is
    // written as it is.
    QHash<QString, QString> engineNames = {};
    // The engines to export, in the order they are written; every engine's records when empty.
    QStringList engines = {};
    // Called every few hundred lines and at the end with the lines written and the site's total
    // (-1 when not known); returning false stops the export.
    std::function<bool(qint64 done, qint64 total)> progress = {};
};

CsvExportResult exportSite(Connection& connection, qint64 siteId, QIODevice& device, const Options& options);

} // namespace HistoryCsvExport
