#include "RankingHistoryQuery.h"

#include "CurrentSite.h"
#include "Statement.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The calendar day at the start of a stored date, "2026-12-08" with or without a time of day
// after it. Invalid when the text does not start with a date.
QDate calendarDay(const QString& text)
{
    if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-' ||
        (text.size() > 10 && text.at(10).isDigit()))
        return {};
    int fields[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
        for (int i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return {};
            fields[f] = fields[f] * 10 + (c - u'0');
        }
    }
    return QDate(fields[0], fields[1], fields[2]);
}

} // namespace

QString RankingHistoryQuery::sql()
{
    // "+key_id" keeps SQLite from walking the keyword index: that visits the records keyword by
    // keyword, scattered over a file written day by day, and reading the table in order is
    // several times faster even when other sites' records are read along. Grouping by day and
    // ordering are left to the caller, which does both for less than the database would.
    return u"SELECT \"date\", key_id, order_gg, order_bd FROM t_order "
           u"WHERE +key_id IN (SELECT ID FROM t_key WHERE site_id = ?)"_s;
}

RankingHistory RankingHistoryQuery::read(Connection& connection, const CurrentSite& site)
{
    const qsizetype keywordCount = site.keywords.size();
    QHash<qint64, qsizetype> columnOfKeyword;
    columnOfKeyword.reserve(keywordCount);
    for (qsizetype k = keywordCount - 1; k >= 0; --k)
        columnOfKeyword.insert(site.keywords.at(k).id, k);

    Statement query(connection, sql());
    if (!query.isValid() || !query.bind({site.siteId}))
        return RankingHistory(keywordCount);

    RankingHistory history(keywordCount);
    // Records come in file order, where one day's records mostly lie together.
    QString dateText;
    qsizetype row = -1;
    while (query.step()) {
        const QString date = query.text(0);
        if (date != dateText) {
            dateText = date;
            // The records of one calendar day share a row, whatever time of day they carry.
            const QDate day = calendarDay(date);
            row = day.isValid() ? history.rowOfDay(day) : -1;
        }
        if (row < 0)
            continue;
        const auto column = columnOfKeyword.constFind(query.int64(1));
        if (column == columnOfKeyword.constEnd())
            continue;
        if (!query.isNull(2))
            history.setPosition(row, *column, RankingHistory::Engine::Google, query.text(2));
        if (!query.isNull(3))
            history.setPosition(row, *column, RankingHistory::Engine::Baidu, query.text(3));
    }
    // Rows read before a failure could be any part of the history; showing none is honest.
    if (query.hasError())
        return RankingHistory(keywordCount);
    history.sortNewestFirst();
    return history;
}
