/*
 * Builds one query over the site's keywords with one EXISTS column per engine, then keeps each
 * keyword lacking an answer on at least one engine, listing only those engines.
 */
#include "PendingTasks.h"

#include "Connection.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

PendingTasks::Result PendingTasks::read(Connection& connection, qint64 siteId, const QStringList& engineKeys,
                                        QDate day)
{
    // One column per engine: whether the day holds an answer (found or not found) for the keyword.
    // A failed check, or none at all, leaves the task pending.
    QString sql = u"SELECT k.ID, k.\"key\""_s;
    // ?1 is the day and ?2 the site, so engine keys bind from ?3 on; each placeholder is numbered
    // by the list's size once its key is appended. Example: "google" and "baidu" get ?3 and ?4.
    QVariantList parameters{day, siteId};
    for (const QString& engineKey : engineKeys) {
        sql +=
            u", EXISTS (SELECT 1 FROM t_rank r WHERE r.key_id = k.ID AND r.\"date\" = ?1 AND r.engine = ?%1 "
            u"AND r.outcome IN ('found', 'not-found'))"_s.arg(parameters.size() + 1);
        parameters.append(engineKey);
    }
    sql += u" FROM t_key k WHERE k.site_id = ?2 ORDER BY k.ID"_s;

    Result result;
    Statement query(connection, sql);
    if (query.isValid() && query.bind(parameters)) {
        while (query.step()) {
            Keyword pending{{query.int64(0), query.text(1)}, {}};
            for (int i = 0; i < engineKeys.size(); ++i) {
                // Column 2 + i belongs to engineKeys[i]; 0 means no answer that day.
                if (query.int64(2 + i) == 0)
                    pending.engineKeys.append(engineKeys.at(i));
            }
            if (!pending.engineKeys.isEmpty())
                result.keywords.append(std::move(pending));
        }
    }
    // Keywords read before a failure are discarded, so a result is either complete or empty with a
    // reason.
    if (!query.isValid() || query.hasError()) {
        result.keywords.clear();
        result.error = connection.lastError().isEmpty() ? u"the pending tasks could not be read"_s
                                                        : connection.lastError();
    }
    return result;
}
