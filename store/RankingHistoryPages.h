#pragma once

#include "KeywordEntry.h"
#include "RankingHistory.h"
#include "StoreError.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class Connection;

// Reads one site's ranking history from t_rank, newest day first, a page of days at a time, into
// a RankingHistory: what the history grid shows before it has read everything.
//
// A page walks the day index backwards from the oldest day read so far and stops at a day
// boundary within its limits, so one call costs about the records of its days however long the
// history is. Other sites' records of those days are passed over inside the index (in a file
// shared by two sites of equal size, a full read takes about a seventh longer); only the site's
// records are read from the table, and of them only the keywords and engines asked for. Nothing
// stays open between calls, so a ranking run can write while the grid waits for the user to scroll.
class RankingHistoryPages
{
public:
    struct Limits
    {
        // A page holds whole days, at least one, and takes no further day that would bring it
        // past this many records or this much time, judged by what the day before cost.
        qsizetype records = 15000;
        int milliseconds = 25;
        // Time for looking up, after the page, the previous answers of cells that have a gap of
        // failed or unchecked days behind them; what does not fit waits for the next page.
        int lookupMilliseconds = 8;
    };

    struct PageRead
    {
        qsizetype firstNewRow = 0; // the rows added are [firstNewRow, history().dayCount())
        // Rows read before whose cells now know their previous answer, as [first, last].
        std::optional<std::pair<qsizetype, qsizetype>> resolvedRows;
        // Set when the page could not be read in full; reading stops there (atEnd() is true),
        // and what was read before stays.
        std::optional<StoreError> error;
    };

    // Keyword cells follow the order of keywords, engine cells the order of engineKeys.
    RankingHistoryPages(Connection& connection, qint64 siteId, const KeywordList& keywords,
                        const QStringList& engineKeys);

    // The records of one page: the site's records on days before the one bound second, newest
    // day first. Its plan walks ix_rank_day (see schema.sql).
    static QString pageSql();

    const RankingHistory& history() const { return m_history; }
    bool atEnd() const { return m_atEnd; }
    PageRead readMore(const Limits& limits);

private:
    void lookUpPrevious(const QElapsedTimer& clock, qint64 deadlineMs);

    Connection& m_connection;
    const qint64 m_siteId;
    QHash<qint64, qsizetype> m_keywordColumns;
    QList<qint64> m_keywordIds;
    QList<QByteArray> m_engineKeys;
    RankingHistory m_history;
    // Pages read so far cover every day after this one (ISO text, as stored).
    QByteArray m_cursor;
    bool m_atEnd = false;
};
