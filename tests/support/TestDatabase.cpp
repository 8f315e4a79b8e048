#include "TestDatabase.h"

#include "SchemaFile.h"

using namespace Qt::StringLiterals;

TestDatabase::TestDatabase(QDate today) : m_clock(today)
{
    if (!m_dir.isValid())
        m_error = u"no temporary folder: %1"_s.arg(m_dir.errorString());
    else if (!SchemaFile::createDatabase(path(), &m_error))
        m_error = u"cannot create %1: %2"_s.arg(path(), m_error);
    else if (!m_connection.open(path()))
        m_error = u"cannot open %1: %2"_s.arg(path(), m_connection.lastError());
    m_database = std::make_unique<RankDatabase>(m_connection, m_currentSite, m_clock, m_notifier);
}

TestDatabase::~TestDatabase() = default;

QString TestDatabase::path() const
{
    return m_dir.filePath(u"data.mdb"_s);
}

KeywordList TestDatabase::addCurrentSite(const QString& name, const QString& domain,
                                         const QStringList& keywords)
{
    KeywordList entries;
    for (const QString& keyword : keywords)
        entries.append({0, keyword});
    if (!m_database->AddSite(name, domain, entries, true))
        return {};
    const qint64 siteId = m_database->GetSiteIdByDomain(domain);
    if (siteId == 0 || !m_database->SetCurrentSite(siteId))
        return {};
    return m_currentSite.keywords;
}
