#pragma once

#include "EngineLabel.h"

#include <QList>

class QWidget;
class RankDatabase;

// "导出CSV": writes the current site's ranking history to a CSV file the user names, through
// HistoryCsvExport. The file is written under a temporary name and takes its own only once the
// export is complete, so a cancelled or failed export leaves no half file and spares the one it
// would have replaced. A large export shows its progress and can be cancelled.
class HistoryExportCommand
{
public:
    HistoryExportCommand(QWidget* parent, RankDatabase& database, QList<EngineLabel> engines);

    void run();

    // How long an export runs before its progress shows (Qt's QProgressDialog rule); tests set 0.
    void setProgressDelay(int milliseconds) { m_progressDelayMs = milliseconds; }

private:
    QWidget* m_parent;
    RankDatabase& m_database;
    QList<EngineLabel> m_engines;
    int m_progressDelayMs = 500;
};
