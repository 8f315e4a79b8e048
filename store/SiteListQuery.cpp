/*
 * Reads every site with a subquery count of its keywords, ordered by ID, clearing the partial list
 * and reporting an error if the query fails.
 */
#include "SiteListQuery.h"

#include "Connection.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

SiteListQuery::Result SiteListQuery::read(Connection& connection)
{
    Statement query(connection, u"SELECT ID, site_name, site_domain, "
                                u"(SELECT count(*) FROM t_key WHERE t_key.site_id = t_site.ID), focus "
                                u"FROM t_site ORDER BY ID"_s);
    Result result;
    if (query.isValid()) {
        while (query.step())
            result.sites.append(
                {query.int64(0), query.text(1), query.text(2), query.int64(3), query.int64(4) == 1});
    }
    if (!query.isValid() || query.hasError()) {
        result.sites.clear();
        result.error =
            connection.lastError().isEmpty() ? u"the sites could not be read"_s : connection.lastError();
    }
    return result;
}
