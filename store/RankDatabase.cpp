/*
 * Runs the ranking database's changes through one Connection, putting each change of several
 * statements inside a Transaction. Look-ups give 0 for no match, which the Exists checks and the
 * Duplicate refusals build on. CurrentSite is filled only after every read for it has succeeded,
 * and SetCurrentSite reloads it after its commit. Positions go into the engine's own t_order
 * column on the row dated the Clock's today.
 */
#include "RankDatabase.h"

#include "Clock.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "EngineColumns.h"
#include "Recordset.h"
#include "SiteEngines.h"
#include "Statement.h"
#include "Transaction.h"

using namespace Qt::StringLiterals;

RankDatabase::RankDatabase(Connection& connection, CurrentSite& currentSite, const Clock& clock)
    : m_connection(connection), m_currentSite(currentSite), m_clock(clock)
{}

RankDatabase::~RankDatabase() = default;

StoreResult RankDatabase::failure() const
{
    // The connection's last error is the reason of every failed statement.
    return StoreResult::failed(m_connection.lastError());
}

bool RankDatabase::LoadCurrentSite()
{
    Recordset site(m_connection, u"SELECT ID, site_name, site_domain FROM t_site WHERE focus=1"_s);
    // Zero rows or several with focus=1 both refuse, leaving CurrentSite as it was.
    if (site.recordCount() != 1)
        return false;

    // Read row by row: a site may have thousands of keywords, and this runs before the window shows.
    Statement keys(m_connection, u"SELECT ID, \"key\" FROM t_key WHERE site_id=? ORDER BY ID"_s);
    if (!keys.isValid() || !keys.bind({site.int64(u"ID"_s)}))
        return false;
    KeywordList keywords;
    while (keys.step())
        keywords.append({keys.int64(0), keys.text(1)});
    if (keys.hasError())
        return false;
    SiteEngines::Result engines = SiteEngines::read(m_connection, site.int64(u"ID"_s));
    if (!engines.ok())
        return false;

    // CurrentSite is written only here, after the keywords and engines have all been read, so a
    // failed read anywhere above leaves it untouched.
    m_currentSite.siteId = site.int64(u"ID"_s);
    m_currentSite.siteName = site.text(u"site_name"_s);
    m_currentSite.domain = site.text(u"site_domain"_s);
    m_currentSite.keywords = std::move(keywords);
    m_currentSite.engines = std::move(engines.engines);
    return true;
}

StoreResult RankDatabase::AddSite(const QString& siteName, const QString& domain, const KeywordList& keywords,
                                  bool withKeywords, const QStringList& engines)
{
    // Checked before the transaction opens, against the trimmed domain, as GetSiteIdByDomain
    // trims.
    if (SiteExists(domain))
        return StoreResult::refused(StoreResult::Status::Duplicate);

    // The site and its first keywords land together or not at all. Domains and keywords are
    // stored trimmed, the way every look-up compares them.
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return failure();
    if (!m_connection.execute(u"INSERT INTO t_site(site_name, site_domain) VALUES(?, ?)"_s,
                              {siteName, domain.trimmed()}))
        return failure();
    // Taken straight after the site insert, before the keyword inserts change lastInsertId.
    const qint64 siteId = m_connection.lastInsertId();
    if (withKeywords) {
        for (const KeywordEntry& keyword : keywords) {
            if (!m_connection.execute(u"INSERT INTO t_key(site_id, \"key\") VALUES(?, ?)"_s,
                                      {siteId, keyword.text.trimmed()}))
                return failure();
        }
    }
    // Each engine's ordinal is its index in the list; INSERT OR IGNORE skips a row the table
    // refuses under a constraint instead of failing the whole site.
    for (qsizetype i = 0; i < engines.size(); ++i) {
        if (!m_connection.execute(
                u"INSERT OR IGNORE INTO t_site_engine(site_id, engine, ordinal) VALUES(?, ?, ?)"_s,
                {siteId, engines.at(i), i}))
            return failure();
    }
    if (!transaction.commit())
        return failure();
    return StoreResult::done(siteId);
}

StoreResult RankDatabase::SetCurrentSite(qint64 siteId)
{
    if (IsCurrentSite(siteId))
        return StoreResult::refused(StoreResult::Status::AlreadyCurrent);

    Transaction transaction(m_connection);
    // Every focus flag is cleared before the one site is set, so at most one site is current
    // afterwards.
    if (!transaction.isActive() || !m_connection.execute(u"UPDATE t_site SET focus=0 WHERE focus<>0"_s) ||
        !m_connection.execute(u"UPDATE t_site SET focus=1 WHERE ID=?"_s, {siteId}))
        return failure();
    // A site that no longer exists must not leave the program without any current site: the
    // transaction rolls back.
    if (m_connection.changes() != 1)
        return StoreResult::refused(StoreResult::Status::NotFound);
    if (!transaction.commit())
        return failure();
    // The file says the site is current; the window must not go on showing another one as if
    // nothing had happened.
    if (!LoadCurrentSite()) {
        // LoadCurrentSite returns only a bool, so the connection's last error serves as the
        // reason, with a fixed text when it is empty.
        const QString reason = m_connection.lastError();
        return StoreResult::failed(reason.isEmpty() ? u"the new current site could not be read"_s : reason);
    }
    return StoreResult::done(siteId);
}

StoreResult RankDatabase::AddKeyword(qint64 siteId, const QString& keyword)
{
    // Compares the trimmed text, the way AddKeyword stores it.
    if (KeywordExists(keyword, siteId))
        return StoreResult::refused(StoreResult::Status::Duplicate);
    if (!m_connection.execute(u"INSERT INTO t_key(site_id, \"key\") VALUES(?, ?)"_s,
                              {siteId, keyword.trimmed()}))
        return failure();
    return StoreResult::done(m_connection.lastInsertId());
}

bool RankDatabase::KeywordExists(const QString& keyword, qint64 siteId)
{
    // GetKeywordId's 0 stands for no match.
    return GetKeywordId(keyword, siteId) != 0;
}

qint64 RankDatabase::GetKeywordId(const QString& keyword, qint64 siteId)
{
    // The lowest ID wins when several rows match.
    Recordset rs(m_connection, u"SELECT ID FROM t_key WHERE site_id=? AND \"key\"=? ORDER BY ID LIMIT 1"_s,
                 {siteId, keyword.trimmed()});
    return rs.int64(u"ID"_s);
}

StoreResult RankDatabase::DeleteSite(qint64 siteId)
{
    Transaction transaction(m_connection);
    // t_order and t_rank rows are reached through t_key, so they go before the keys, and the site
    // row goes last; the && chain stops at the first failed statement.
    const bool deleted =
        transaction.isActive() &&
        m_connection.execute(u"DELETE FROM t_order WHERE key_id IN (SELECT ID FROM t_key WHERE site_id=?)"_s,
                             {siteId}) &&
        m_connection.execute(u"DELETE FROM t_rank WHERE key_id IN (SELECT ID FROM t_key WHERE site_id=?)"_s,
                             {siteId}) &&
        m_connection.execute(u"DELETE FROM t_key WHERE site_id=?"_s, {siteId}) &&
        m_connection.execute(u"DELETE FROM t_site_engine WHERE site_id=?"_s, {siteId}) &&
        m_connection.execute(u"DELETE FROM t_site WHERE ID=?"_s, {siteId});
    if (!deleted)
        return failure();
    // changes() counts the last statement only, the t_site delete: 0 means no such site, and the
    // result is returned without committing.
    if (m_connection.changes() != 1)
        return StoreResult::refused(StoreResult::Status::NotFound);
    return transaction.commit() ? StoreResult::done() : failure();
}

StoreResult RankDatabase::DeleteKeyword(qint64 keywordId)
{
    Transaction transaction(m_connection);
    // Unlike DeleteSite, the count of deleted rows is not checked: an ID with no row still gives
    // Done.
    const bool deleted = transaction.isActive() &&
                         m_connection.execute(u"DELETE FROM t_order WHERE key_id=?"_s, {keywordId}) &&
                         m_connection.execute(u"DELETE FROM t_rank WHERE key_id=?"_s, {keywordId}) &&
                         m_connection.execute(u"DELETE FROM t_key WHERE ID=?"_s, {keywordId});
    if (!deleted)
        return failure();
    return transaction.commit() ? StoreResult::done() : failure();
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

bool RankDatabase::IsCurrentSite(qint64 siteId)
{
    Recordset rs(m_connection, u"SELECT focus FROM t_site WHERE ID=?"_s, {siteId});
    // Only a focus of exactly 1 counts as current.
    return rs.int64(u"focus"_s) == 1;
}

StoreResult RankDatabase::SavePosition(qint64 keywordId, const QString& engineKey, qint32 position)
{
    const QString column = EngineColumns::orderColumn(engineKey);
    // An engine without a t_order column is refused before any transaction opens.
    if (column.isEmpty())
        return StoreResult::failed(u"no column for engine %1 in t_order"_s.arg(engineKey));

    // Look-up and write in one transaction, so two copies of the program cannot both insert the
    // day's record. Files made by this program also refuse a second record of a day outright.
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return failure();
    // Another copy of the program may have deleted the keyword meanwhile: a record for it would
    // never be shown, nor ever deleted.
    Recordset keyword(m_connection, u"SELECT ID FROM t_key WHERE ID=?"_s, {keywordId});
    // A query that did not open is a database failure; an open one with no row means the keyword
    // is gone.
    if (!keyword.isOpen())
        return failure();
    if (keyword.recordCount() == 0)
        return StoreResult::refused(StoreResult::Status::NotFound);

    // Today's row, when present, gets only this engine's column updated, keeping other engines'
    // values; otherwise a row dated today is inserted. Example: Google saved first inserts the
    // row, Baidu later the same day updates it.
    const qint64 record = GetTodayRecordId(keywordId);
    const QString text = PositionText(position);
    const bool written =
        record != 0
            ? m_connection.execute(u"UPDATE t_order SET %1=? WHERE ID=?"_s.arg(column), {text, record})
            : m_connection.execute(u"INSERT INTO t_order(key_id, \"date\", %1) VALUES(?, ?, ?)"_s.arg(column),
                                   {keywordId, m_clock.today(), text});
    if (!written || !transaction.commit())
        return failure();
    return StoreResult::done();
}

QString RankDatabase::GetTodayPosition(qint64 keywordId, const QString& engineKey)
{
    const QString column = EngineColumns::orderColumn(engineKey);
    if (column.isEmpty())
        return {};
    Recordset rs(
        m_connection,
        u"SELECT %1 FROM t_order WHERE key_id=? AND date(\"date\")=? ORDER BY ID LIMIT 1"_s.arg(column),
        {keywordId, m_clock.today()});
    // Empty text also when the engine has no column.
    return rs.text(column);
}

StoreResult RankDatabase::SaveGooglePosition(qint64 keywordId, qint32 position)
{
    return SavePosition(keywordId, u"google"_s, position);
}

StoreResult RankDatabase::SaveBaiduPosition(qint64 keywordId, qint32 position)
{
    return SavePosition(keywordId, u"baidu"_s, position);
}

QString RankDatabase::GetTodayGooglePosition(qint64 keywordId)
{
    return GetTodayPosition(keywordId, u"google"_s);
}

QString RankDatabase::GetTodayBaiduPosition(qint64 keywordId)
{
    return GetTodayPosition(keywordId, u"baidu"_s);
}

qint64 RankDatabase::GetTodayRecordId(qint64 keywordId)
{
    Recordset rs(m_connection,
                 u"SELECT ID FROM t_order WHERE key_id=? AND date(\"date\")=? ORDER BY ID LIMIT 1"_s,
                 {keywordId, m_clock.today()});
    return rs.int64(u"ID"_s);
}

QString RankDatabase::PositionText(qint32 position)
{
    // Example: 7 gives "7", 100 or -1 give "100+".
    return EngineColumns::orderText(position);
}
