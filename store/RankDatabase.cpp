#include "RankDatabase.h"

#include "Clock.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "Recordset.h"
#include "Transaction.h"
#include "UserNotifier.h"

using namespace Qt::StringLiterals;

namespace {

const QString NoticeTitle = u"温馨提示"_s;

} // namespace

RankDatabase::RankDatabase(Connection& connection, CurrentSite& currentSite, const Clock& clock,
                           UserNotifier& notifier)
    : m_connection(connection), m_currentSite(currentSite), m_clock(clock), m_notifier(notifier)
{}

RankDatabase::~RankDatabase()
{
    m_connection.close();
}

bool RankDatabase::LoadCurrentSite()
{
    Recordset site(m_connection, u"SELECT ID, site_name, site_domain FROM t_site WHERE focus=1"_s);
    if (site.recordCount() != 1)
        return false;

    Recordset keys(m_connection, u"SELECT ID, \"key\" FROM t_key WHERE site_id=? ORDER BY ID"_s,
                   {site.int64(u"ID"_s)});
    if (!keys.isOpen())
        return false;

    KeywordList keywords;
    keywords.reserve(keys.recordCount());
    for (; !keys.eof(); keys.moveNext())
        keywords.append({keys.int64(u"ID"_s), keys.text(u"key"_s)});

    m_currentSite.siteId = site.int64(u"ID"_s);
    m_currentSite.siteName = site.text(u"site_name"_s);
    m_currentSite.domain = site.text(u"site_domain"_s);
    m_currentSite.keywords = std::move(keywords);
    return true;
}

bool RankDatabase::AddSite(const QString& siteName, const QString& domain, const KeywordList& keywords,
                           bool withKeywords)
{
    if (SiteExists(domain)) {
        m_notifier.inform(NoticeTitle, u"对不起,该域名的网站已经存在，请不要重复添加。"_s);
        return false;
    }

    // The site and its first keywords land together or not at all. Domains and keywords are
    // stored trimmed, the way every look-up compares them.
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return false;
    if (!m_connection.execute(u"INSERT INTO t_site(site_name, site_domain) VALUES(?, ?)"_s,
                              {siteName, domain.trimmed()}))
        return false;
    const qint64 siteId = m_connection.lastInsertId();
    if (withKeywords) {
        for (const KeywordEntry& keyword : keywords) {
            if (!m_connection.execute(u"INSERT INTO t_key(site_id, \"key\") VALUES(?, ?)"_s,
                                      {siteId, keyword.text.trimmed()}))
                return false;
        }
    }
    return transaction.commit();
}

bool RankDatabase::SetCurrentSite(qint64 siteId)
{
    if (IsCurrentSite(siteId))
        return false;

    Transaction transaction(m_connection);
    if (!transaction.isActive() || !m_connection.execute(u"UPDATE t_site SET focus=0 WHERE focus<>0"_s) ||
        !m_connection.execute(u"UPDATE t_site SET focus=1 WHERE ID=?"_s, {siteId}))
        return false;
    // A site that no longer exists must not leave the program without any current site.
    if (m_connection.changes() != 1) {
        m_connection.setLastError(u"no site with ID %1"_s.arg(siteId));
        return false;
    }
    if (!transaction.commit())
        return false;
    LoadCurrentSite();
    return true;
}

qint64 RankDatabase::AddKeyword(qint64 siteId, const QString& keyword)
{
    if (KeywordExists(keyword, siteId)) {
        m_notifier.inform(NoticeTitle, u"对不起，该站的同名关键词已经存在。"_s);
        return 0;
    }
    if (!m_connection.execute(u"INSERT INTO t_key(site_id, \"key\") VALUES(?, ?)"_s,
                              {siteId, keyword.trimmed()}))
        return 0;
    return m_connection.lastInsertId();
}

bool RankDatabase::KeywordExists(const QString& keyword, qint64 siteId)
{
    return GetKeywordId(keyword, siteId) != 0;
}

qint64 RankDatabase::GetKeywordId(const QString& keyword, qint64 siteId)
{
    Recordset rs(m_connection, u"SELECT ID FROM t_key WHERE site_id=? AND \"key\"=? ORDER BY ID LIMIT 1"_s,
                 {siteId, keyword.trimmed()});
    return rs.int64(u"ID"_s);
}

bool RankDatabase::DeleteSite(qint32 siteId)
{
    Transaction transaction(m_connection);
    return transaction.isActive() &&
           m_connection.execute(
               u"DELETE FROM t_order WHERE key_id IN (SELECT ID FROM t_key WHERE site_id=?)"_s, {siteId}) &&
           m_connection.execute(u"DELETE FROM t_key WHERE site_id=?"_s, {siteId}) &&
           m_connection.execute(u"DELETE FROM t_site WHERE ID=?"_s, {siteId}) && transaction.commit();
}

bool RankDatabase::DeleteKeyword(qint64 keywordId)
{
    Transaction transaction(m_connection);
    return transaction.isActive() &&
           m_connection.execute(u"DELETE FROM t_order WHERE key_id=?"_s, {keywordId}) &&
           m_connection.execute(u"DELETE FROM t_key WHERE ID=?"_s, {keywordId}) && transaction.commit();
}

qint64 RankDatabase::GetSiteIdByDomain(const QString& domain)
{
    Recordset rs(m_connection, u"SELECT ID FROM t_site WHERE site_domain=? ORDER BY ID LIMIT 1"_s,
                 {domain.trimmed()});
    return rs.int64(u"ID"_s);
}

bool RankDatabase::SiteExists(const QString& domain)
{
    return GetSiteIdByDomain(domain) != 0;
}

bool RankDatabase::SaveGooglePosition(qint64 keywordId, qint32 position)
{
    return savePosition(keywordId, position, u"order_gg"_s);
}

bool RankDatabase::SaveBaiduPosition(qint64 keywordId, qint32 position)
{
    return savePosition(keywordId, position, u"order_bd"_s);
}

bool RankDatabase::savePosition(qint64 keywordId, qint32 position, const QString& column)
{
    // Look-up and write in one transaction, so two copies of the program cannot both insert the
    // day's record. Files made by this program also refuse a second record of a day outright.
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return false;
    const qint64 record = GetTodayRecordId(keywordId);
    const QString text = PositionText(position);
    const bool written =
        record != 0
            ? m_connection.execute(u"UPDATE t_order SET %1=? WHERE ID=?"_s.arg(column), {text, record})
            : m_connection.execute(u"INSERT INTO t_order(key_id, \"date\", %1) VALUES(?, ?, ?)"_s.arg(column),
                                   {keywordId, m_clock.today(), text});
    return written && transaction.commit();
}

QString RankDatabase::todaysColumn(qint64 keywordId, const QString& column)
{
    Recordset rs(m_connection,
                 u"SELECT ID, order_gg, order_bd FROM t_order WHERE key_id=? AND date(\"date\")=? "
                 u"ORDER BY ID LIMIT 1"_s,
                 {keywordId, m_clock.today()});
    return rs.text(column);
}

QString RankDatabase::GetTodayGooglePosition(qint64 keywordId)
{
    return todaysColumn(keywordId, u"order_gg"_s);
}

bool RankDatabase::IsCurrentSite(qint64 siteId)
{
    Recordset rs(m_connection, u"SELECT focus FROM t_site WHERE ID=?"_s, {siteId});
    return rs.int64(u"focus"_s) == 1;
}

QString RankDatabase::GetTodayBaiduPosition(qint64 keywordId)
{
    return todaysColumn(keywordId, u"order_bd"_s);
}

qint64 RankDatabase::GetTodayRecordId(qint64 keywordId)
{
    return todaysColumn(keywordId, u"ID"_s).toLongLong();
}

QString RankDatabase::PositionText(qint32 position)
{
    if (position >= 0 && position < 100)
        return QString::number(position);
    return u"100+"_s;
}
