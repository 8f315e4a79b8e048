#pragma once

#include "RankRecord.h"
#include "StoreError.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>

class Connection;

struct SaveResult
{
    enum class Status
    {
        Saved,
        KeywordGone, // the keyword was deleted meanwhile (by another copy of the program): nothing written
        Failed       // nothing written; error says why
    };

    Status status = Status::Failed;
    StoreError error;
};

// The day's outcome of each keyword on each engine: written to t_rank, and for Google and Baidu
// also to t_order, which other tools read.
class RankRecords
{
public:
    explicit RankRecords(Connection& connection);

    // How long save() waits for another copy of the program that holds the file; unset: the
    // connection's own time-out. A ranking run saves many times a minute and would rather report
    // a locked file at once than stall. The connection's setting is restored after each save.
    void setBusyTimeout(std::optional<int> milliseconds) { m_busyTimeoutMs = milliseconds; }

    // Stores the outcome of keyId on engine for day, in one transaction:
    // - t_rank: the day's record of that keyword and engine is created or replaced; but a
    //   failure (blocked, network error...) never replaces a found or not-found of the same day,
    //   which stays as the day's answer (the save still counts as Saved);
    // - t_order, for the engines "google" and "baidu" and only for found and not-found: the day's
    //   order_gg or order_bd, as the earlier versions of the program wrote it ("0" to "99", or
    //   "100+" for not found and for places from 100 on).
    SaveResult save(qint64 keyId, const QString& engine, QDate day, const RankRecord& record);

private:
    SaveResult saveInTransaction(qint64 keyId, const QString& engine, QDate day, const RankRecord& record);
    bool writeOrder(qint64 keyId, const QString& engine, QDate day, const RankRecord& record);
    SaveResult failure() const;

    Connection& m_connection;
    std::optional<int> m_busyTimeoutMs;
};
