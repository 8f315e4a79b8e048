#pragma once

#include <QString>

class Connection;

// Ranking histories for the benchmarks, written straight into t_rank the way runs leave them:
// every keyword checked on Google and Baidu every day, mostly found (with the ranking address),
// some not found, now and then a blocked check.
namespace BenchHistory {

// A site with `keywords` keywords and `days` days of history ending on 2026-12-08; returns its
// ID, 0 on failure. current: whether it is the current site.
qint64 addSite(Connection& connection, const QString& domain, int keywords, int days, bool current);
// `days` days of history, ending on 2026-12-08, for every keyword of the site.
bool addHistory(Connection& connection, qint64 siteId, int days);

// Writes many sites faster: the indexes of t_rank are dropped before and rebuilt after, in one
// go, instead of growing record by record.
class BulkLoad
{
public:
    explicit BulkLoad(Connection& connection);
    ~BulkLoad();
    BulkLoad(const BulkLoad&) = delete;
    BulkLoad& operator=(const BulkLoad&) = delete;

    bool finish();

private:
    Connection& m_connection;
    QString m_indexes;
    bool m_finished = false;
};

} // namespace BenchHistory
