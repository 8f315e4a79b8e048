#include "HistoryRows.h"

#include "Connection.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

namespace {

// The query for the site's records on these engines (all when none), in their order.
QString rowsSql(const QStringList& engines)
{
    QString inList;
    QString order;
    for (qsizetype i = 0; i < engines.size(); ++i) {
        const QString parameter = u"?%1"_s.arg(i + 2);
        inList += (i == 0 ? QString() : u", "_s) + parameter;
        order += u" WHEN "_s + parameter + u" THEN "_s + QString::number(i);
    }
    // The site's records are found through its keywords and sorted by SQLite, which spills to a
    // temporary file for a large history instead of growing in memory.
    return u"SELECT r.\"date\", k.\"key\", r.engine, r.position, r.url, r.outcome "
           u"FROM t_rank r JOIN t_key k ON k.ID = r.key_id WHERE k.site_id = ?1"_s +
           (engines.isEmpty() ? QString() : u" AND r.engine IN ("_s + inList + u')') +
           u" ORDER BY r.\"date\", k.ID"_s +
           (engines.isEmpty() ? QString() : u", CASE r.engine"_s + order + u" END"_s) + u", r.engine"_s;
}

} // namespace

HistoryRows::HistoryRows(Connection& connection, qint64 siteId, const QStringList& engines)
    : m_connection(connection), m_query(std::make_unique<Statement>(connection, rowsSql(engines)))
{
    QVariantList parameters{siteId};
    for (const QString& engine : engines)
        parameters.append(engine);
    if (!m_query->isValid() || !m_query->bind(parameters))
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
