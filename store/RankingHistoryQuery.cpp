#include "RankingHistoryQuery.h"

#include "Connection.h"
#include "EngineColumns.h"
#include "Statement.h"
#include "StoredDate.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Why a read failed; never empty, since an empty reason means success to the caller.
QString readFailure(const Connection& connection)
{
    const QString reason = connection.lastError();
    return reason.isEmpty() ? u"the history could not be read"_s : reason;
}

} // namespace

QString RankingHistoryQuery::sql(const QStringList& engineKeys)
{
    QString columns;
    for (const QString& engine : engineKeys) {
        const QString column = EngineColumns::orderColumn(engine);
        columns += u", "_s + (column.isEmpty() ? u"NULL"_s : column);
    }
    // "+key_id" keeps SQLite from walking the keyword index: that visits the records keyword by
    // keyword, scattered over a file written day by day, and reading the table in order is
    // several times faster even when other sites' records are read along. Grouping by day and
    // ordering are left to the caller, which does both for less than the database would.
    return u"SELECT \"date\", key_id"_s + columns +
           u" FROM t_order WHERE +key_id IN (SELECT ID FROM t_key WHERE site_id = ?)"_s;
}

RankingHistoryQuery::Result RankingHistoryQuery::read(Connection& connection, qint64 siteId,
                                                      const KeywordList& keywords,
                                                      const QStringList& engineKeys)
{
    const qsizetype keywordCount = keywords.size();
    const qsizetype engineCount = engineKeys.size();
    QHash<qint64, qsizetype> columnOfKeyword;
    columnOfKeyword.reserve(keywordCount);
    for (qsizetype k = keywordCount - 1; k >= 0; --k)
        columnOfKeyword.insert(keywords.at(k).id, k);

    Statement query(connection, sql(engineKeys));
    if (!query.isValid() || !query.bind({siteId}))
        return {RankingHistory(keywordCount, engineCount), readFailure(connection)};

    RankingHistory history(keywordCount, engineCount);
    // Records come in file order, where one day's records mostly lie together.
    QString dateText;
    qsizetype row = -1;
    while (query.step()) {
        const QString date = query.text(0);
        if (date != dateText) {
            dateText = date;
            // The records of one calendar day share a row, whatever time of day they carry.
            const QDate day = parseStoredDate(date);
            row = day.isValid() ? history.rowOfDay(day) : -1;
        }
        if (row < 0)
            continue;
        const auto column = columnOfKeyword.constFind(query.int64(1));
        if (column == columnOfKeyword.constEnd())
            continue;
        for (qsizetype engine = 0; engine < engineCount; ++engine) {
            if (!query.isNull(int(2 + engine)))
                history.setPosition(row, *column, engine, query.text(int(2 + engine)));
        }
    }
    // Rows read before a failure could be any part of the history; showing none is honest.
    if (query.hasError())
        return {RankingHistory(keywordCount, engineCount), readFailure(connection)};
    history.sortNewestFirst();
    return {std::move(history), {}};
}
