/*
 * Looks up the single t_rank row of a keyword, engine and day and turns its texts into
 * RankDetails. A missing row gives neither details nor error; a database failure gives only the
 * error.
 */
#include "RankDetailsQuery.h"

#include "Connection.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

RankDetailsQuery::Result RankDetailsQuery::read(Connection& connection, qint64 keyId, QDate day,
                                                const QString& engine)
{
    Statement query(connection, u"SELECT outcome, url, checked_at, detail FROM t_rank "
                                u"WHERE key_id = ? AND \"date\" = ? AND engine = ?"_s);
    if (!query.isValid() || !query.bind({keyId, day, engine}))
        return {std::nullopt, StoreError::fromConnection(connection)};
    // step() returning false means either no row or a failure; hasError tells them apart.
    if (!query.step()) {
        if (query.hasError())
            return {std::nullopt, StoreError::fromConnection(connection)};
        return {};
    }
    RankDetails details;
    // The file accepts no other outcome (see schema.sql).
    details.outcome = RankOutcomes::fromKey(query.text(0)).value_or(RankOutcome::Failed);
    details.url = query.text(1);
    // An empty or unreadable checked_at gives an invalid QDateTime.
    details.checkedAt = QDateTime::fromString(query.text(2), Qt::ISODate);
    details.detail = query.text(3);
    return {details, std::nullopt};
}
