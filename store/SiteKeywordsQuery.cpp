/*
 * Reads every site with its keywords in one LEFT JOIN ordered by site and keyword ID, groups the
 * rows into Site entries, and then fetches each site's engines through SiteEngines::read on the
 * same connection. Any failure along the way returns no sites at all, only the error.
 */
#include "SiteKeywordsQuery.h"

#include "Connection.h"
#include "SiteEngines.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

SiteKeywordsQuery::Result SiteKeywordsQuery::read(Connection& connection)
{
    Statement query(connection, u"SELECT s.ID, s.site_name, s.site_domain, k.ID, k.\"key\" FROM t_site s "
                                u"LEFT JOIN t_key k ON k.site_id = s.ID ORDER BY s.ID, k.ID"_s);
    Result result;
    if (query.isValid()) {
        while (query.step()) {
            const qint64 siteId = query.int64(0);
            // The rows are sorted by site ID, so a new site begins whenever the ID differs from
            // the last one appended.
            if (result.sites.isEmpty() || result.sites.last().id != siteId)
                result.sites.append({siteId, query.text(1), query.text(2), {}, {}});
            // A site with no keywords still yields one row, with null keyword columns; that row
            // adds the site but no keyword.
            if (!query.isNull(3))
                result.sites.last().keywords.append({query.int64(3), query.text(4)});
        }
    }
    for (Site& site : result.sites) {
        // The engine reads are skipped when the main query failed; its error is reported after the
        // loop.
        if (!query.isValid() || query.hasError())
            break;
        SiteEngines::Result engines = SiteEngines::read(connection, site.id);
        if (!engines.ok()) {
            result.sites.clear();
            result.error = engines.error;
            return result;
        }
        site.engines = std::move(engines.engines);
    }
    if (!query.isValid() || query.hasError()) {
        result.sites.clear();
        result.error =
            connection.lastError().isEmpty() ? u"the sites could not be read"_s : connection.lastError();
    }
    return result;
}
