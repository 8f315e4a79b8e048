/*
 * Fills a benchmark database with sites, keywords and ranking history through SQL that generates
 * its own rows, rather than one insert per row. addSite stores the site, then its keywords, then
 * its history through addHistory. BulkLoad wraps many such calls in one transaction with t_rank's
 * indexes dropped, and recreates the indexes in finish() or its destructor.
 */
#include "BenchHistory.h"

#include "Connection.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

qint64 BenchHistory::addSite(Connection& connection, const QString& domain, int keywords, int days,
                             bool current)
{
    if (!connection.execute(u"INSERT INTO t_site(site_name, site_domain, focus) VALUES(?, ?, ?)"_s,
                            {QString(u"基准 "_s + domain), domain, current ? 1 : 0}))
        return 0;
    const qint64 site = connection.lastInsertId();
    // Keywords are numbered by a recursive count; keywords 3 gives 关键词1 to 关键词3. days 0 skips the
    // history.
    const bool stored =
        connection.execute(u"WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                           u"INSERT INTO t_key(site_id, \"key\") SELECT ?, '关键词' || i FROM k"_s,
                           {keywords, site}) &&
        (days == 0 || addHistory(connection, site, days));
    return stored ? site : 0;
}

// d counts 0 to days-1 days back from the end date, crossed with every keyword and both engines.
// Worked case: d.i 0, key ID 1, google (n 0) gives p 13 and fail 3, so the row is found at
// position 14 on pages 13/10+1 = 2, with URL …/p/1.html. fail 0 gives blocked with captcha, and p
// of 100 or more gives not-found with pages 10.
bool BenchHistory::addHistory(Connection& connection, qint64 siteId, int days)
{
    // Day by day, as runs write them.
    return connection.execute(
        u"WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i < ?), "
        u"e(engine, n) AS (VALUES('google', 0), ('baidu', 1)), "
        u"c AS (SELECT date('2026-12-08', '-' || d.i || ' days') AS day, t_key.ID AS key_id, e.engine, "
        u"(d.i * 7 + t_key.ID * 13 + e.n * 5) % 120 AS p, (d.i + t_key.ID * 3 + e.n) % 97 AS fail "
        u"FROM d, t_key, e WHERE t_key.site_id = ? ORDER BY d.i DESC, t_key.ID, e.n) "
        u"INSERT INTO t_rank(key_id, \"date\", engine, position, outcome, url, detail, checked_at, pages) "
        u"SELECT key_id, day, engine, "
        u"CASE WHEN fail > 0 AND p < 100 THEN p + 1 END, "
        u"CASE WHEN fail = 0 THEN 'blocked' WHEN p < 100 THEN 'found' ELSE 'not-found' END, "
        u"CASE WHEN fail > 0 AND p < 100 THEN 'https://www.example.com/p/' || (key_id % 500) || '.html' END, "
        u"CASE WHEN fail = 0 THEN 'captcha' END, day || 'T08:30:00', "
        u"CASE WHEN fail = 0 THEN 1 WHEN p < 100 THEN p / 10 + 1 ELSE 10 END FROM c"_s,
        {days - 1, siteId});
}

BenchHistory::BulkLoad::BulkLoad(Connection& connection) : m_connection(connection)
{
    // A benchmark's own file in a temporary folder: nothing to lose on a crash.
    m_connection.execute(u"PRAGMA journal_mode = OFF"_s);
    // Journaling and syncing off for the load; a negative cache_size counts KiB, so this is 256
    // MiB.
    m_connection.execute(u"PRAGMA synchronous = OFF"_s);
    m_connection.execute(u"PRAGMA cache_size = -262144"_s);
    // The CREATE statements are saved for finish(). sql IS NOT NULL leaves out the automatic
    // indexes of constraints, which cannot be dropped.
    Statement indexes(m_connection, u"SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                    u"AND tbl_name = 't_rank' AND sql IS NOT NULL"_s);
    QStringList names;
    while (indexes.step()) {
        names.append(indexes.text(0));
        m_indexes += indexes.text(1) + u";\n"_s;
    }
    // Dropped only after the query over sqlite_master has finished stepping, so the schema does
    // not change under it.
    for (const QString& name : names)
        m_connection.execute(u"DROP INDEX "_s + name);
    // Every insert until finish() goes into this one transaction.
    m_connection.execute(u"BEGIN"_s);
}

bool BenchHistory::BulkLoad::finish()
{
    // Runs once; the destructor's call after an explicit finish() returns at once.
    if (m_finished)
        return true;
    m_finished = true;
    bool ok = m_connection.execute(u"COMMIT"_s);
    // Splits on the same ";\n" the constructor appended. Every index is rebuilt even after one
    // fails, and ok stays false once any step has failed.
    for (const QString& statement : m_indexes.split(u";\n"_s, Qt::SkipEmptyParts))
        ok = m_connection.execute(statement) && ok;
    // Back to the durable settings for any later use of the connection.
    m_connection.execute(u"PRAGMA journal_mode = DELETE"_s);
    m_connection.execute(u"PRAGMA synchronous = FULL"_s);
    return ok;
}

BenchHistory::BulkLoad::~BulkLoad()
{
    finish();
}
