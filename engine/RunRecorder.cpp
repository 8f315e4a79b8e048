/*
 * Turns each finished task's outcome into a RankRecord and saves it through RankRecords on the
 * database's connection, under the keyword, the engine and the clock's current day. A save error
 * of any kind other than Other marks the recorder unavailable. After that, later calls skip saving
 * altogether and only mark outcomes that carry a position as NotSaved.
 */
#include "RunRecorder.h"

#include "BlockKinds.h"
#include "Clock.h"
#include "RankDatabase.h"
#include "RankingRun.h"

using namespace Qt::StringLiterals;

namespace {

// Every record carries the check time and the pages read. Position and url are set only when
// found. Detail holds the block kind's key, the HTTP or outcome detail for network errors, or the
// outcome's own detail for any remaining kind, which is stored as Failed.
RankRecord recordOf(const Outcome& outcome, const QDateTime& checkedAt)
{
    RankRecord record;
    record.checkedAt = checkedAt;
    record.pages = outcome.page;
    switch (outcome.kind) {
    case Outcome::Kind::Found:
        record.outcome = RankOutcome::Found;
        record.position = outcome.position;
        record.url = outcome.url;
        break;
    case Outcome::Kind::NotFound:
        record.outcome = RankOutcome::NotFound;
        break;
    case Outcome::Kind::Blocked:
        record.outcome = RankOutcome::Blocked;
        record.detail = BlockKinds::key(outcome.blockKind);
        break;
    case Outcome::Kind::Unparseable:
        record.outcome = RankOutcome::Unparseable;
        break;
    case Outcome::Kind::NetworkError:
        record.outcome = RankOutcome::NetworkError;
        record.detail = outcome.http.isFailure() ? outcome.http.technicalText() : outcome.detail;
        break;
    default:
        record.outcome = RankOutcome::Failed;
        record.detail = outcome.detail;
        break;
    }
    return record;
}

// Other falls through to the generic DatabaseError reason.
Outcome::Reason reasonOf(const StoreError& error)
{
    switch (error.kind) {
    case StoreError::Kind::Locked:
        return Outcome::Reason::DatabaseLocked;
    case StoreError::Kind::ReadOnly:
        return Outcome::Reason::DatabaseReadOnly;
    case StoreError::Kind::DiskFull:
        return Outcome::Reason::DiskFull;
    case StoreError::Kind::Other:
        break;
    }
    return Outcome::Reason::DatabaseError;
}

} // namespace

RunRecorder::RunRecorder(RankDatabase& database) : m_database(database), m_records(database.connection())
{
    // Caps how long each save on this connection waits for a file held by another program.
    m_records.setBusyTimeout(BusyTimeoutMs);
}

Outcome RunRecorder::record(const TaskResult& result)
{
    const Outcome& outcome = result.outcome;
    // A task ended before it asked anything has nothing to record.
    if (outcome.kind == Outcome::Kind::NotRun || outcome.kind == Outcome::Kind::NotSaved)
        return outcome;
    // After an earlier locked, read-only or full-disk failure, no save is attempted. Only an
    // outcome with a position becomes NotSaved; failures pass through unchanged.
    if (m_unavailable)
        return outcome.hasPosition() ? Outcome::failed(Outcome::Kind::NotSaved,
                                                       Outcome::Reason::DatabaseUnavailable, outcome.page)
                                     : outcome;

    const SaveResult saved =
        m_records.save(result.target.keyword.id, result.engineKey, m_database.clock().today(),
                       recordOf(outcome, m_database.clock().now()));
    if (saved.status == SaveResult::Status::Saved)
        return outcome;

    Outcome notSaved = outcome;
    notSaved.kind = Outcome::Kind::NotSaved;
    // A removed keyword does not set m_unavailable, so later tasks still save.
    if (saved.status == SaveResult::Status::KeywordGone) {
        notSaved.reason = Outcome::Reason::KeywordGone;
        return notSaved;
    }
    notSaved.reason = reasonOf(saved.error);
    notSaved.detail = saved.error.reason;
    // Only Other leaves the database in use for later tasks. The other kinds would fail each save
    // the same way.
    m_unavailable = saved.error.kind != StoreError::Kind::Other;
    // A failure that could not be recorded is still the failure it was.
    return outcome.hasPosition() ? notSaved : outcome;
}
