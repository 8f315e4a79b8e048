#pragma once

#include "RankOutcome.h"
#include "StoreError.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Connection;
class Statement;

// One record of a site's history in t_rank, with its keyword's text.
struct HistoryRow
{
    QDate day;
    QString keyword;
    QString engine; // the engine's key: "google", "baidu", ...
    std::optional<int> position;
    QString url;
    RankOutcome outcome = RankOutcome::Failed;
};

// Reads one site's whole history from t_rank, record by record as the database hands them out:
// oldest day first, then in the site's keyword order, then Google, Baidu and other engines by
// key. Only the current record is held in memory.
class HistoryRows
{
public:
    // The site's records on these engines (engine keys), in their order within a day and keyword;
    // every engine's, by key, when none are given.
    HistoryRows(Connection& connection, qint64 siteId, const QStringList& engines = {});
    ~HistoryRows();
    HistoryRows(const HistoryRows&) = delete;
    HistoryRows& operator=(const HistoryRows&) = delete;

    // How many records the site has, for a progress bar; -1 when it cannot be counted.
    static qint64 count(Connection& connection, qint64 siteId);

    // Moves to the next record: false at the end and on failure (then error() is set).
    bool next();
    const HistoryRow& row() const { return m_row; }
    const std::optional<StoreError>& error() const { return m_error; }

private:
    Connection& m_connection;
    std::unique_ptr<Statement> m_query;
    HistoryRow m_row;
    std::optional<StoreError> m_error;
};
