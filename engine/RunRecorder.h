#pragma once

#include "Outcome.h"
#include "RankRecords.h"

class RankDatabase;
struct TaskResult;

// Stores the outcome of each task of a ranking run as the task ends: every check, found or
// failed, in t_rank, and positions in t_order as well (through RankRecords).
//
// A run saves many times a minute on the UI thread, so a save waits only briefly for a file that
// another program holds. Once the file turns out locked, read-only or full, nothing more is
// written in the run: further attempts would each wait and fail the same way.
class RunRecorder
{
public:
    // How long one save may wait for the file.
    static constexpr int BusyTimeoutMs = 250;

    explicit RunRecorder(RankDatabase& database);

    // Stores the result's outcome for today. Returns the outcome as it stands afterwards: the
    // same one, or NotSaved with the reason when a position could not be stored.
    Outcome record(const TaskResult& result);
    // Whether the database stopped taking records earlier in the run.
    bool isUnavailable() const { return m_unavailable; }

private:
    RankDatabase& m_database;
    RankRecords m_records;
    bool m_unavailable = false;
};
