#pragma once

#include <QString>

// What a change to the database came to. The reason travels with the result, so a caller never
// has to read shared error state to tell "refused" from "failed".
struct StoreResult
{
    enum class Status
    {
        Done,
        Duplicate,      // a site with that domain, or a keyword of that site, exists already
        AlreadyCurrent, // the site was the current one already
        NotFound,       // the site or keyword is not (or no longer) in the database
        Failed          // the database refused the write; error says why
    };

    Status status = Status::Failed;
    QString error; // the database's reason, for Failed
    qint64 id = 0; // the new row's ID, for an addition that was done

    static StoreResult done(qint64 id = 0) { return {Status::Done, {}, id}; }
    static StoreResult refused(Status status) { return {status, {}, 0}; }
    static StoreResult failed(QString error) { return {Status::Failed, std::move(error), 0}; }

    bool isDone() const { return status == Status::Done; }
};
