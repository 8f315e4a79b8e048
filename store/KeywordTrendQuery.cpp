/*
 * Reads a keyword's found and not-found answers from t_rank in day order and files each row under
 * the line of its engine, starting a new segment whenever a day is skipped. Every engine asked for
 * gets a line before any row is read, so an engine without answers still appears, with no
 * segments. On a database error the lines are dropped and only the error is returned.
 */
#include "KeywordTrendQuery.h"

#include "Connection.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

qsizetype TrendLine::pointCount() const
{
    // Zero for a line with no segments.
    qsizetype count = 0;
    for (const QList<TrendPoint>& segment : segments)
        count += segment.size();
    return count;
}

KeywordTrend KeywordTrendQuery::read(Connection& connection, qint64 keyId, const QStringList& engines,
                                     QDate from)
{
    KeywordTrend trend;
    for (const QString& engine : engines)
        trend.lines.append({engine, {}});

    Statement query(connection, u"SELECT \"date\", engine, outcome, position, url FROM t_rank "
                                u"WHERE key_id = ? AND \"date\" >= ? AND outcome IN ('found', 'not-found') "
                                u"ORDER BY \"date\""_s);
    // Any ISO day is after "0".
    const QString fromText = from.isValid() ? from.toString(Qt::ISODate) : u"0"_s;
    if (!query.isValid() || !query.bind({keyId, fromText})) {
        trend.error = StoreError::fromConnection(connection);
        trend.lines.clear();
        return trend;
    }
    while (query.step()) {
        // lines were appended in the order of engines, so the engine's index there is also its
        // line's index; rows of engines not asked for are skipped.
        const qsizetype line = engines.indexOf(query.text(1));
        if (line < 0)
            continue;
        TrendPoint point;
        point.day = QDate::fromString(query.text(0), Qt::ISODate);
        if (query.text(2) == u"found")
            point.position = int(query.int64(3));
        point.url = query.text(4);

        // Example: rows on the 3rd, 4th and 6th give segments [3rd, 4th] and [6th], since daysTo
        // from the 4th to the 6th is 2. Rows arrive in date order, so the last point is always
        // this engine's latest day.
        QList<QList<TrendPoint>>& segments = trend.lines[line].segments;
        // A run goes on only from the day before; any day without an answer in between cuts it.
        if (segments.isEmpty() || segments.constLast().constLast().day.daysTo(point.day) != 1)
            segments.append(QList<TrendPoint>());
        segments.last().append(point);
    }
    // A failure partway through stepping would leave partial lines, so they are cleared as well.
    if (query.hasError()) {
        trend.error = StoreError::fromConnection(connection);
        trend.lines.clear();
    }
    return trend;
}
