/*
 * Pages through one site's t_rank records into a RankingHistory. The constructor maps keyword IDs
 * to grid columns and engine keys to UTF-8 bytes, which are compared with the column bytes
 * directly. readMore() reads days older than m_cursor, adds a row per day, stores the records of
 * the keywords and engines asked for, and stops at a day boundary once the next day would break
 * the limits. It then either ends the history or spends the lookup time settling waiting cells,
 * and reports which rows are new and which older rows changed. m_cursor moves to the last complete
 * day, so the next call goes on from there.
 */
#include "RankingHistoryPages.h"

#include "Connection.h"
#include "Statement.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Sorts after every day: the first page starts at the newest.
constexpr char NewestCursor[] = "9999-99-99";

// "2026-12-08" as t_rank holds it (the table accepts no other form); invalid otherwise.
QDate isoDay(QByteArrayView text)
{
    // number() returns -1 for any non-digit, and QDate gives an invalid date for -1 or for
    // out-of-range months and days.
    if (text.size() != 10 || text.at(4) != '-' || text.at(7) != '-')
        return {};
    const auto number = [text](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const char c = text.at(i);
            if (c < '0' || c > '9')
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    return QDate(number(0, 4), number(5, 2), number(8, 2));
}

// The outcome keys as stored, to compare the column's bytes without making strings of them.
struct StoredOutcome
{
    QByteArray key;
    RankOutcome outcome;
};

const std::array<StoredOutcome, 6>& storedOutcomes()
{
    // Built once, on first use, from RankOutcomes::key() so the bytes match what is stored.
    static const std::array<StoredOutcome, 6> outcomes = [] {
        std::array<StoredOutcome, 6> list;
        const RankOutcome all[] = {RankOutcome::Found,       RankOutcome::NotFound,     RankOutcome::Blocked,
                                   RankOutcome::Unparseable, RankOutcome::NetworkError, RankOutcome::Failed};
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = {RankOutcomes::key(all[i]).toUtf8(), all[i]};
        return list;
    }();
    return outcomes;
}

RankOutcome outcomeOf(QByteArrayView key)
{
    for (const StoredOutcome& stored : storedOutcomes()) {
        if (key == stored.key)
            return stored.outcome;
    }
    // Unknown keys count as Failed, which is not an answer.
    return RankOutcome::Failed;
}

} // namespace

RankingHistoryPages::RankingHistoryPages(Connection& connection, qint64 siteId, const KeywordList& keywords,
                                         const QStringList& engineKeys)
    : m_connection(connection), m_siteId(siteId), m_history(keywords.size(), engineKeys.size()),
      m_cursor(NewestCursor)
{
    m_keywordColumns.reserve(keywords.size());
    m_keywordIds.reserve(keywords.size());
    for (qsizetype k = 0; k < keywords.size(); ++k) {
        // With a repeated keyword ID, the later column replaces the earlier one in the hash.
        m_keywordColumns.insert(keywords.at(k).id, k);
        m_keywordIds.append(keywords.at(k).id);
    }
    for (const QString& engine : engineKeys)
        m_engineKeys.append(engine.toUtf8());
    // Nothing to show, nothing to read.
    m_atEnd = keywords.isEmpty() || engineKeys.isEmpty();
}

QString RankingHistoryPages::pageSql()
{
    return u"SELECT \"date\", key_id, engine, position, outcome FROM t_rank INDEXED BY ix_rank_day "
           u"WHERE key_id IN (SELECT ID FROM t_key WHERE site_id = ?) AND \"date\" < ? "
           u"ORDER BY \"date\" DESC"_s;
}

RankingHistoryPages::PageRead RankingHistoryPages::readMore(const Limits& limits)
{
    PageRead read;
    // Set before reading, so when nothing is added the new rows are the empty range.
    read.firstNewRow = m_history.dayCount();
    if (m_atEnd)
        return read;

    QElapsedTimer clock;
    clock.start();
    Statement query(m_connection, pageSql());
    // A failed prepare or bind ends the reading; rows from earlier pages stay.
    if (!query.isValid() || !query.bind({m_siteId, QString::fromLatin1(m_cursor)})) {
        read.error = StoreError::fromConnection(m_connection);
        m_atEnd = true;
        return read;
    }

    QByteArray dayText; // the day being read
    bool dayShown = false;
    qsizetype records = 0;
    qsizetype dayStartRecords = 0;
    qint64 dayStartMs = 0;
    bool more = false;
    while (query.step()) {
        const QByteArrayView date = query.utf8(0);
        // A new date text marks the end of the previous day, whose records have all been seen.
        if (date != dayText) {
            // The day before is complete: the next page starts after it. The next day is taken
            // only if, costing what the day before cost, it stays within the limits.
            if (!dayText.isEmpty()) {
                m_cursor = dayText;
                const qint64 elapsed = clock.elapsed();
                // The next day is assumed to cost what the last one did: with 12000 records read
                // and 4000 of them in the last day, 12000 + 4000 > 15000 stops the page. The first
                // day is never checked, so a page always holds at least one. The break happens
                // before the new day is added, and the cursor already names the last complete day,
                // so the next page starts with the day left out.
                if (records + (records - dayStartRecords) > limits.records ||
                    elapsed + (elapsed - dayStartMs) > limits.milliseconds) {
                    more = true;
                    break;
                }
                dayStartRecords = records;
                dayStartMs = elapsed;
            }
            dayText = date.toByteArray();
            // The table holds ISO days only; anything else would have no row to go to.
            dayShown = m_history.appendDay(isoDay(date)) >= 0;
        }
        // Counts every record of the site, including skipped ones, since they cost reading too.
        ++records;
        if (!dayShown)
            continue;
        const auto keyword = m_keywordColumns.constFind(query.int64(1));
        // Records of keywords not asked for are skipped.
        if (keyword == m_keywordColumns.constEnd())
            continue;
        const QByteArrayView engine = query.utf8(2);
        for (qsizetype e = 0; e < m_engineKeys.size(); ++e) {
            if (engine == m_engineKeys.at(e)) {
                m_history.setRecord(*keyword, e, outcomeOf(query.utf8(4)), query.int64(3));
                break;
            }
        }
    }
    if (query.hasError()) {
        read.error = StoreError::fromConnection(m_connection);
        m_atEnd = true;
    } else if (!more) {
        m_atEnd = true;
        m_history.endOfHistory();
    } else {
        // The lookup deadline is measured on the same clock, from now.
        lookUpPrevious(clock, clock.elapsed() + limits.lookupMilliseconds);
    }
    read.resolvedRows = m_history.takeResolvedRows();
    // Rows added by this page are new to the caller, not resolved ones.
    if (read.resolvedRows && read.resolvedRows->first >= read.firstNewRow)
        read.resolvedRows.reset();
    else if (read.resolvedRows)
        read.resolvedRows->second = std::min(read.resolvedRows->second, read.firstNewRow - 1);
    return read;
}

void RankingHistoryPages::lookUpPrevious(const QElapsedTimer& clock, qint64 deadlineMs)
{
    // Only cells behind a gap are looked up; those on the oldest row wait for the next page.
    const QList<RankingHistory::Pending> pending = m_history.pendingBeforeOldestDay();
    if (pending.isEmpty())
        return;
    // Walks the keyword's own records backwards from the day through the unique index.
    Statement previous(
        m_connection,
        u"SELECT outcome, position FROM t_rank WHERE key_id = ? AND engine = ? AND \"date\" < ? "
        u"AND outcome IN ('found', 'not-found') ORDER BY \"date\" DESC LIMIT 1"_s);
    // A failed prepare leaves the cells waiting; the next page lists them again.
    if (!previous.isValid())
        return;
    for (const RankingHistory::Pending& cell : pending) {
        // Checked before each lookup; cells not reached stay pending and are listed again next
        // page.
        if (clock.elapsed() >= deadlineMs)
            return;
        // The same statement is reused for each cell, so it is reset before rebinding.
        previous.reset();
        if (!previous.bind({m_keywordIds.at(cell.keyword), QString::fromUtf8(m_engineKeys.at(cell.engine)),
                            m_history.day(cell.row)}))
            return;
        // A row is the nearest older answer; no row and no error means there is none; an error
        // stops the lookups.
        if (previous.step())
            m_history.resolvePrevious(cell.keyword, cell.engine,
                                      RankCell::of(outcomeOf(previous.utf8(0)), previous.int64(1)));
        else if (!previous.hasError())
            m_history.resolvePrevious(cell.keyword, cell.engine, std::nullopt);
        else
            return;
    }
}
