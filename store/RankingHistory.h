#pragma once

#include "RankCell.h"

#include <QDate>
#include <QList>

#include <optional>
#include <utility>

// The part of a site's ranking history read so far, laid out the way the history grid shows it:
// one row per day, newest first, with one cell per keyword and engine (both counted from 0 in the
// reader's order).
//
// Days are added older and older, so the history can be read a page at a time. Each answer (found
// or not found) is the previous answer of the newer answer of its keyword and engine; a cell
// whose previous answer lies further back than the days read so far waits for it ("pending"),
// and gets it when an older day brings it, from a look-up (resolvePrevious), or as "none" once the
// whole history has been read.
class RankingHistory
{
public:
    explicit RankingHistory(qsizetype keywordCount = 0, qsizetype engineCount = 2);

    qsizetype keywordCount() const { return m_keywordCount; }
    qsizetype engineCount() const { return m_engineCount; }
    qsizetype dayCount() const { return m_days.size(); }
    QDate day(qsizetype row) const { return m_days.at(row); }
    const RankCell& cell(qsizetype row, qsizetype keyword, qsizetype engine) const
    {
        return m_cells.at(cellIndex(row, keyword, engine));
    }

    // Adds a day older than every day so far, with empty cells, and returns its row; -1 for a
    // day that is not older.
    qsizetype appendDay(QDate day);
    // Stores what a check gave in a cell of the oldest day. A cell keeps the first record it got,
    // as the first record of a day counts. Cells outside the grid are ignored.
    void setRecord(qsizetype keyword, qsizetype engine, RankOutcome outcome, qint64 position = 0);

    // A cell waiting for its previous answer.
    struct Pending
    {
        qsizetype keyword = 0;
        qsizetype engine = 0;
        qsizetype row = 0;
    };
    // The waiting cells on days newer than the oldest day read. Those on the oldest day usually
    // get their answer from the next day further back; these have a gap (failed or unchecked
    // days, or a keyword's first record) behind them, and are worth a look-up.
    QList<Pending> pendingBeforeOldestDay() const;
    // Gives a waiting cell the previous answer found further back: a found or not-found cell,
    // or nothing when there is none.
    void resolvePrevious(qsizetype keyword, qsizetype engine, std::optional<RankCell> previous);
    // The whole history has been read: what still waits has no previous answer.
    void endOfHistory();

    // The rows whose cells got their previous answer since the last call, as [first, last];
    // nullopt when none did.
    std::optional<std::pair<qsizetype, qsizetype>> takeResolvedRows();

private:
    qsizetype cellIndex(qsizetype row, qsizetype keyword, qsizetype engine) const
    {
        return (row * m_keywordCount + keyword) * m_engineCount + engine;
    }
    void resolve(qsizetype pendingIndex, RankCell::Previous previous, qint16 position);

    qsizetype m_keywordCount = 0;
    qsizetype m_engineCount = 2;
    QList<QDate> m_days;
    QList<RankCell> m_cells;
    // Per keyword and engine: the row of the cell waiting for its previous answer, or -1.
    QList<qsizetype> m_pendingRows;
    qsizetype m_resolvedFirst = -1;
    qsizetype m_resolvedLast = -1;
};
