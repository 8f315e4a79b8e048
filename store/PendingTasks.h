#pragma once

#include "KeywordEntry.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The ranking tasks of a site that have no stored position for a day: what a retry asks again.
//
// A keyword is done on an engine once the day holds its answer there, found or not found (t_rank);
// a check that failed, or one a stopped or killed run never got to, leaves the task pending.
namespace PendingTasks {

struct Keyword
{
    KeywordEntry keyword;
    QStringList engineKeys; // the engines without a position, in the order asked about
};

struct Result
{
    QList<Keyword> keywords; // in the site's keyword order; keywords with nothing pending left out
    QString error;           // empty when the site's keywords were read in full

    bool ok() const { return error.isEmpty(); }
};

// The pending tasks of the site on these engines (engine keys) for the day.
Result read(Connection& connection, qint64 siteId, const QStringList& engineKeys, QDate day);

} // namespace PendingTasks
