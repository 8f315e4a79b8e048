#include "PendingTasks.h"

#include "Connection.h"
#include "EngineColumns.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

PendingTasks::Result PendingTasks::read(Connection& connection, qint64 siteId, const QStringList& engineKeys,
                                        QDate day)
{
    // One column per engine: the day's stored position, from the first record of the day as every
    // other read takes it. An engine without a column of its own has nothing stored.
    QString sql = u"SELECT k.ID, k.\"key\""_s;
    for (const QString& engineKey : engineKeys) {
        const QString column = EngineColumns::orderColumn(engineKey);
        sql += column.isEmpty()
                   ? u", NULL"_s
                   : u", (SELECT o.%1 FROM t_order o WHERE o.key_id = k.ID AND date(o.\"date\") = ?1 "
                     u"ORDER BY o.ID LIMIT 1)"_s.arg(column);
    }
    sql += u" FROM t_key k WHERE k.site_id = ?2 ORDER BY k.ID"_s;

    Result result;
    Statement query(connection, sql);
    if (query.isValid() && query.bind({day, siteId})) {
        while (query.step()) {
            Keyword pending{{query.int64(0), query.text(1)}, {}};
            for (int i = 0; i < engineKeys.size(); ++i) {
                if (query.isNull(2 + i) || query.text(2 + i).isEmpty())
                    pending.engineKeys.append(engineKeys.at(i));
            }
            if (!pending.engineKeys.isEmpty())
                result.keywords.append(std::move(pending));
        }
    }
    if (!query.isValid() || query.hasError()) {
        result.keywords.clear();
        result.error = connection.lastError().isEmpty() ? u"the pending tasks could not be read"_s
                                                        : connection.lastError();
    }
    return result;
}
