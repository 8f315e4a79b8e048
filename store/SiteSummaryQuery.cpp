/*
 * Counts, for one site, how many of its keywords each engine ranked in the top 3, 10 and 100 on
 * each day, against how many got an answer that day. The rows come grouped by day and engine from
 * t_rank and are sorted into one line per requested engine. Rows for engines not requested are
 * dropped. On any database failure the lines are emptied and the error is taken from the
 * connection, so a caller gets either a whole summary or none.
 */
#include "SiteSummaryQuery.h"

#include "Connection.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

SiteSummary SiteSummaryQuery::read(Connection& connection, qint64 siteId, const QStringList& engines,
                                   QDate from)
{
    SiteSummary summary;
    // Lines are made up front in the engines' order so that indexOf below maps each row to its
    // line; an engine with no records keeps an empty day list.
    for (const QString& engine : engines)
        summary.lines.append({engine, {}});

    // The days in order through the day index; only the site's records are looked at.
    Statement query(connection,
                    u"SELECT \"date\", engine, "
                    u"sum(outcome = 'found' AND position <= 3), sum(outcome = 'found' AND position <= 10), "
                    u"sum(outcome = 'found' AND position <= 100), count(*) "
                    u"FROM t_rank INDEXED BY ix_rank_day "
                    u"WHERE key_id IN (SELECT ID FROM t_key WHERE site_id = ?) AND \"date\" >= ? "
                    u"AND outcome IN ('found', 'not-found') "
                    u"GROUP BY \"date\", engine ORDER BY \"date\""_s);
    // "0" sorts as text before any date with a four-digit year, such as "2026-12-01", so with no
    // start day every record passes the date test.
    const QString fromText = from.isValid() ? from.toString(Qt::ISODate) : u"0"_s;
    if (!query.isValid() || !query.bind({siteId, fromText})) {
        summary.error = StoreError::fromConnection(connection);
        summary.lines.clear();
        return summary;
    }
    while (query.step()) {
        // With a duplicate engine name, indexOf finds the first copy, so only that line gets days.
        const qsizetype line = engines.indexOf(query.text(1));
        if (line < 0)
            continue;
        // Columns 2 to 5 are the three sums of true conditions and the day's answer count;
        // count(*) already excludes failed checks through the WHERE clause.
        summary.lines[line].days.append({QDate::fromString(query.text(0), Qt::ISODate), int(query.int64(2)),
                                         int(query.int64(3)), int(query.int64(4)), int(query.int64(5))});
    }
    // step() also returns false on an error, so only hasError() tells whether the loop ended
    // early; partial lines are discarded.
    if (query.hasError()) {
        summary.error = StoreError::fromConnection(connection);
        summary.lines.clear();
    }
    return summary;
}
