/*
 * Holds the grid as one flat list of cells, row after row, and per keyword and engine the row of
 * the cell waiting for its previous answer. appendDay() adds ever older rows; setRecord() fills
 * only the newest-added, oldest row, and each answer it stores both settles the waiting newer
 * answer of its pair and starts waiting itself. resolve() writes the previous answer into the
 * waiting cell and widens the row range that takeResolvedRows() hands out once and clears.
 */
#include "RankingHistory.h"

#include <algorithm>

// Negative counts become 0; each keyword and engine pair starts with no waiting cell (-1).
RankingHistory::RankingHistory(qsizetype keywordCount, qsizetype engineCount)
    : m_keywordCount(std::max<qsizetype>(keywordCount, 0)),
      m_engineCount(std::max<qsizetype>(engineCount, 0)), m_pendingRows(m_keywordCount * m_engineCount, -1)
{}

qsizetype RankingHistory::appendDay(QDate day)
{
    // A day equal to or newer than the last one is refused, so each day gets exactly one row.
    if (!day.isValid() || (!m_days.isEmpty() && day >= m_days.constLast()))
        return -1;
    m_days.append(day);
    // Each new row gets keywordCount × engineCount default cells.
    m_cells.resize(m_cells.size() + m_keywordCount * m_engineCount);
    return m_days.size() - 1;
}

void RankingHistory::setRecord(qsizetype keyword, qsizetype engine, RankOutcome outcome, qint64 position)
{
    // Rows before the oldest one are never written again.
    if (m_days.isEmpty() || keyword < 0 || keyword >= m_keywordCount || engine < 0 || engine >= m_engineCount)
        return;
    const qsizetype row = m_days.size() - 1;
    RankCell& cell = m_cells[cellIndex(row, keyword, engine)];
    if (!cell.isEmpty())
        return;
    cell = RankCell::of(outcome, position);
    // Failures neither settle a waiting answer nor wait themselves, so a newer answer keeps
    // waiting across failed days.
    if (!cell.isAnswer())
        return;
    // This answer is the previous one of the newer answer still waiting, if any; now it waits.
    const qsizetype pendingIndex = keyword * m_engineCount + engine;
    // With two engines, keyword 3 on engine 1 has pendingIndex 3 × 2 + 1 = 7.
    resolve(pendingIndex, cell.isFound() ? RankCell::Previous::Found : RankCell::Previous::NotFound,
            cell.position);
    m_pendingRows[pendingIndex] = row;
}

void RankingHistory::resolve(qsizetype pendingIndex, RankCell::Previous previous, qint16 position)
{
    const qsizetype row = m_pendingRows.at(pendingIndex);
    if (row < 0)
        return;
    // row × keywordCount × engineCount plus pendingIndex equals cellIndex(row, keyword, engine).
    RankCell& waiting = m_cells[row * m_keywordCount * m_engineCount + pendingIndex];
    waiting.previous = previous;
    waiting.previousPosition = previous == RankCell::Previous::Found ? position : 0;
    m_pendingRows[pendingIndex] = -1;
    // Keeps the smallest and largest rows settled since the last takeResolvedRows().
    m_resolvedFirst = m_resolvedFirst < 0 ? row : std::min(m_resolvedFirst, row);
    m_resolvedLast = std::max(m_resolvedLast, row);
}

QList<RankingHistory::Pending> RankingHistory::pendingBeforeOldestDay() const
{
    QList<Pending> pending;
    const qsizetype oldest = m_days.size() - 1;
    for (qsizetype i = 0; i < m_pendingRows.size(); ++i) {
        const qsizetype row = m_pendingRows.at(i);
        // Waiting cells on the oldest row are left out: the next older day read may settle them.
        if (row >= 0 && row < oldest)
            pending.append({i / m_engineCount, i % m_engineCount, row});
    }
    return pending;
}

void RankingHistory::resolvePrevious(qsizetype keyword, qsizetype engine, std::optional<RankCell> previous)
{
    if (keyword < 0 || keyword >= m_keywordCount || engine < 0 || engine >= m_engineCount)
        return;
    const qsizetype pendingIndex = keyword * m_engineCount + engine;
    // A looked-up cell that is not an answer counts as no previous answer.
    if (!previous || !previous->isAnswer())
        resolve(pendingIndex, RankCell::Previous::None, 0);
    else if (previous->isFound())
        resolve(pendingIndex, RankCell::Previous::Found, previous->position);
    else
        resolve(pendingIndex, RankCell::Previous::NotFound, 0);
}

void RankingHistory::endOfHistory()
{
    // resolve() ignores pairs with nothing waiting, so this settles only waiting cells.
    for (qsizetype i = 0; i < m_pendingRows.size(); ++i)
        resolve(i, RankCell::Previous::None, 0);
}

std::optional<std::pair<qsizetype, qsizetype>> RankingHistory::takeResolvedRows()
{
    if (m_resolvedFirst < 0)
        return std::nullopt;
    const std::pair<qsizetype, qsizetype> rows{m_resolvedFirst, m_resolvedLast};
    // Cleared so each settled range is reported once.
    m_resolvedFirst = m_resolvedLast = -1;
    return rows;
}
