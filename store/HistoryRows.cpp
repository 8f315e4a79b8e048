#include "HistoryRows.h"

#include "Connection.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

HistoryRows::HistoryRows(Connection& connection, qint64 siteId)
    : m_connection(connection),
      // The site's records are found through its keywords and sorted by SQLite, which spills
      // to a temporary file for a large history instead of growing in memory.
      m_query(std::make_unique<Statement>(
          connection, u"SELECT r.\"date\", k.\"key\", r.engine, r.position, r.url, r.outcome "
                      u"FROM t_rank r JOIN t_key k ON k.ID = r.key_id WHERE k.site_id = ? "
                      u"ORDER BY r.\"date\", k.ID, "
                      u"CASE r.engine WHEN 'google' THEN 0 WHEN 'baidu' THEN 1 ELSE 2 END, r.engine"_s))
{
    if (!m_query->isValid() || !m_query->bind({siteId}))
        m_error = StoreError::fromConnection(m_connection);
}

HistoryRows::~HistoryRows() = default;

qint64 HistoryRows::count(Connection& connection, qint64 siteId)
{
    Statement query(connection,
                    u"SELECT count(*) FROM t_rank r JOIN t_key k ON k.ID = r.key_id WHERE k.site_id = ?"_s);
    if (!query.bind({siteId}) || !query.step())
        return -1;
    return query.int64(0);
}

bool HistoryRows::next()
{
    if (m_error)
        return false;
    if (!m_query->step()) {
        if (m_query->hasError())
            m_error = StoreError::fromConnection(m_connection);
        return false;
    }
    m_row.day = QDate::fromString(m_query->text(0), Qt::ISODate);
    m_row.keyword = m_query->text(1);
    m_row.engine = m_query->text(2);
    m_row.position = m_query->isNull(3) ? std::nullopt : std::optional<int>(int(m_query->int64(3)));
    m_row.url = m_query->text(4);
    // The file accepts no other outcome (see schema.sql).
    m_row.outcome = RankOutcomes::fromKey(m_query->text(5)).value_or(RankOutcome::Failed);
    return true;
}
