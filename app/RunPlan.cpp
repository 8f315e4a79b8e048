/*
 * Builds the list of RunSite a ranking run works through: from the current site, from every site
 * in the database, or cut down to the day's pending tasks. It also counts tasks and collects
 * engine keys. The fifth RunSite field, empty except in pendingOnly, limits single keywords to
 * certain engines. An empty engine list on a site means the default engines.
 */
#include "RunPlan.h"

#include "PendingTasks.h"
#include "SiteKeywordsQuery.h"

RunSite RunPlan::currentSite(const CurrentSite& site)
{
    // The empty member leaves every keyword on every engine of the site.
    return {site.siteId, site.siteName, site.domain, site.keywords, {}, site.engines};
}

RunPlan::Result RunPlan::allSites(Connection& connection)
{
    SiteKeywordsQuery::Result read = SiteKeywordsQuery::read(connection);
    Result result;
    // The error is copied as read; whatever sites the query returned are still converted.
    result.error = read.error;
    for (SiteKeywordsQuery::Site& site : read.sites)
        result.sites.append(
            {site.id, site.name, site.domain, std::move(site.keywords), {}, std::move(site.engines)});
    return result;
}

RunPlan::Result RunPlan::pendingOnly(Connection& connection, const QList<RunSite>& sites,
                                     const QStringList& engineKeys, QDate day)
{
    Result result;
    for (const RunSite& site : sites) {
        // A site without engines of its own is checked against the given defaults.
        const QStringList keys = site.engines.isEmpty() ? engineKeys : site.engines;
        const PendingTasks::Result pending = PendingTasks::read(connection, site.siteId, keys, day);
        if (!pending.ok()) {
            // The first failed read drops the sites already planned, so the caller never gets a
            // partial plan.
            result.sites.clear();
            result.error = pending.error;
            return result;
        }
        RunSite retry{site.siteId, site.siteName, site.domain, {}, {}, site.engines};
        for (const PendingTasks::Keyword& keyword : pending.keywords) {
            retry.keywords.append(keyword.keyword);
            // A keyword is limited only when it misses fewer than all engines: keys baidu,bing
            // with only bing pending gives onlyOn[id] = {bing}; both pending leaves no entry and
            // it runs on every engine.
            if (keyword.engineKeys.size() < keys.size())
                retry.onlyOn.insert(keyword.keyword.id, keyword.engineKeys);
        }
        result.sites.append(std::move(retry));
    }
    return result;
}

int RunPlan::taskCount(const QList<RunSite>& sites, const QList<EngineProfile>& engines)
{
    int count = 0;
    for (const RunSite& site : sites) {
        for (const KeywordEntry& keyword : site.keywords) {
            for (const EngineProfile& engine : engines)
                count += site.ranks(keyword.id, engine.engine) ? 1 : 0;
        }
    }
    return count;
}

bool RunPlan::hasKeywords(const QList<RunSite>& sites)
{
    return std::any_of(sites.cbegin(), sites.cend(),
                       [](const RunSite& site) { return !site.keywords.isEmpty(); });
}

QStringList RunPlan::engineKeysOf(const QList<RunSite>& sites, const QStringList& defaults)
{
    QStringList keys;
    for (const RunSite& site : sites) {
        // Keys are added in order of first appearance without duplicates: site A with no choice
        // and defaults baidu,bing, then site B with sogou,baidu, gives baidu, bing, sogou.
        for (const QString& key : site.engines.isEmpty() ? defaults : site.engines) {
            if (!keys.contains(key))
                keys.append(key);
        }
    }
    return keys;
}

QStringList RunPlan::engineKeys(const QList<EngineProfile>& engines)
{
    QStringList keys;
    for (const EngineProfile& engine : engines)
        keys.append(engine.engine);
    return keys;
}
