/*
 * Saves one keyword check into t_rank and, for engines that have an order column, into t_order, in
 * one transaction. save() refuses bad arguments before touching the file, then sets the optional
 * busy time-out for the rest of the call through BusyTimeoutOverride. saveInTransaction() checks
 * that the keyword still exists, upserts the t_rank record, has writeOrder() write the order text
 * for answers, and commits. Each failing step returns failure() while the transaction is still
 * open, so the error read is the failed call's own.
 */
#include "RankRecords.h"

#include "Connection.h"
#include "EngineColumns.h"
#include "Statement.h"
#include "Transaction.h"

using namespace Qt::StringLiterals;

namespace {

// The text the earlier versions stored for a check: the position, or "100+" when not found.
QString orderText(const RankRecord& record)
{
    // Anything but a found record with a position is written as place 1000, which falls in the
    // range the header says is written as "100+".
    return EngineColumns::orderText(record.outcome == RankOutcome::Found && record.position ? *record.position
                                                                                            : 1000);
}

// An unset value binds as a null QVariant, so the column stores NULL rather than 0.
QVariant optionalInt(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// Empty text is stored as NULL, not as an empty string.
QVariant optionalText(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Applies a time-out for the life of the object and puts the connection's own back after.
class BusyTimeoutOverride
{
public:
    // The current time-out is read before it is changed, so the destructor can put it back.
    BusyTimeoutOverride(Connection& connection, std::optional<int> milliseconds)
        : m_connection(connection), m_previous(connection.busyTimeout()), m_active(milliseconds.has_value())
    {
        if (m_active)
            m_connection.setBusyTimeout(*milliseconds);
    }
    // Restores only when the constructor changed something; an unset time-out leaves the
    // connection alone.
    ~BusyTimeoutOverride()
    {
        if (m_active)
            m_connection.setBusyTimeout(m_previous);
    }
    // Copying would restore the time-out twice, so copies are refused.
    BusyTimeoutOverride(const BusyTimeoutOverride&) = delete;
    BusyTimeoutOverride& operator=(const BusyTimeoutOverride&) = delete;

private:
    Connection& m_connection;
    int m_previous;
    bool m_active;
};

// Argument errors come from no SQLite call, so only a reason is filled in; status keeps its
// default, Failed.
SaveResult refused(const QString& reason)
{
    SaveResult result;
    result.error.reason = reason;
    return result;
}

} // namespace

RankRecords::RankRecords(Connection& connection) : m_connection(connection) {}

SaveResult RankRecords::failure() const
{
    return {SaveResult::Status::Failed, StoreError::fromConnection(m_connection)};
}

SaveResult RankRecords::save(qint64 keyId, const QString& engine, QDate day, const RankRecord& record)
{
    // Checked before the time-out or transaction is set up, so a refused save touches nothing.
    if (engine.isEmpty() || !day.isValid())
        return refused(u"a record needs an engine and a day"_s);
    if (record.outcome == RankOutcome::Found && !record.position)
        return refused(u"a found record needs its position"_s);
    // Declared before saveInTransaction() runs, so the transaction's own end also happens under
    // this time-out.
    BusyTimeoutOverride timeout(m_connection, m_busyTimeoutMs);
    return saveInTransaction(keyId, engine, day, record);
}

SaveResult RankRecords::saveInTransaction(qint64 keyId, const QString& engine, QDate day,
                                          const RankRecord& record)
{
    // Every failure below returns before the transaction rolls back, while SQLite's result code
    // is still the failed call's.
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return failure();

    // Inside the transaction, so the keyword cannot be deleted between this look and the write.
    Statement keyword(m_connection, u"SELECT 1 FROM t_key WHERE ID=?"_s);
    if (!keyword.bind({keyId}))
        return failure();
    // A step that gives no row and no error means the keyword is gone: nothing is written.
    if (!keyword.step())
        return keyword.hasError() ? failure() : SaveResult{SaveResult::Status::KeywordGone, {}};

    const bool found = record.outcome == RankOutcome::Found;
    // An invalid time becomes empty text, which optionalText() turns into NULL.
    const QString checkedAt = record.checkedAt.isValid() ? record.checkedAt.toString(Qt::ISODate) : QString();
    // The WHERE clause lets a failure replace only another failure: with 'found' stored and
    // 'blocked' arriving, no row is updated, the statement still succeeds and the save counts as
    // Saved. The position is bound only for found records, so a not-found stores NULL even if the
    // record carries one.
    if (!m_connection.execute(
            u"INSERT INTO t_rank(key_id, \"date\", engine, position, outcome, url, detail, checked_at, "
            u"pages) "
            u"VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?) "
            u"ON CONFLICT(key_id, \"date\", engine) DO UPDATE SET position=excluded.position, "
            u"outcome=excluded.outcome, url=excluded.url, detail=excluded.detail, "
            u"checked_at=excluded.checked_at, pages=excluded.pages "
            u"WHERE excluded.outcome IN ('found', 'not-found') OR t_rank.outcome NOT IN ('found', 'not-found')"_s,
            {keyId, day, engine, found ? optionalInt(record.position) : QVariant(),
             RankOutcomes::key(record.outcome), optionalText(record.url), optionalText(record.detail),
             optionalText(checkedAt), optionalInt(record.pages)}))
        return failure();

    // Failures never reach t_order.
    if (RankOutcomes::isAnswer(record.outcome) && !writeOrder(keyId, engine, day, record))
        return failure();
    if (!transaction.commit())
        return failure();
    return {SaveResult::Status::Saved, {}};
}

bool RankRecords::writeOrder(qint64 keyId, const QString& engine, QDate day, const RankRecord& record)
{
    const QString column = EngineColumns::orderColumn(engine);
    // An engine without an order column has nothing to write there; that is success, not an error.
    if (column.isEmpty())
        return true;
    // The day's record whatever time of day other tools wrote into its date, the first one when
    // a file holds several: the one the earlier versions updated.
    Statement existing(m_connection,
                       u"SELECT ID FROM t_order WHERE key_id=? AND date(\"date\")=? ORDER BY ID LIMIT 1"_s);
    if (!existing.bind({keyId, day}))
        return false;
    // A false step is either no record or an error; hasError() tells them apart.
    const bool hasRecord = existing.step();
    if (existing.hasError())
        return false;
    const QString text = orderText(record);
    // The column name cannot be a bound parameter, so it is put into the SQL text; it comes from
    // EngineColumns, not from the caller.
    if (hasRecord)
        return m_connection.execute(u"UPDATE t_order SET %1=? WHERE ID=?"_s.arg(column),
                                    {text, existing.int64(0)});
    return m_connection.execute(u"INSERT INTO t_order(key_id, \"date\", %1) VALUES(?, ?, ?)"_s.arg(column),
                                {keyId, day, text});
}
