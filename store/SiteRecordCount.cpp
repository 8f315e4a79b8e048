/*
 * Counts one site's keywords and its t_order rows in a single statement, giving zeros and an error
 * when that fails.
 */
#include "SiteRecordCount.h"

#include "Connection.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

SiteRecordCount::Result SiteRecordCount::read(Connection& connection, qint64 siteId)
{
    // Both subqueries use ?1, so the one bound value serves both.
    Statement query(connection, u"SELECT (SELECT count(*) FROM t_key WHERE site_id = ?1), "
                                u"(SELECT count(*) FROM t_order WHERE key_id IN "
                                u"(SELECT ID FROM t_key WHERE site_id = ?1))"_s);
    Result result;
    if (query.isValid() && query.bind({siteId}) && query.step()) {
        result.keywords = query.int64(0);
        result.records = query.int64(1);
        return result;
    }
    result.error = connection.lastError().isEmpty() ? u"the site's records could not be counted"_s
                                                    : connection.lastError();
    return result;
}
