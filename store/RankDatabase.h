#pragma once

#include "KeywordEntry.h"
#include "StoreResult.h"

#include <QString>

class Clock;
class Connection;
struct CurrentSite;

// Every statement that changes the ranking database, and the look-ups they need.
//
// Sites (t_site) and their keywords (t_key), plus one ranking record per keyword and day
// (t_order). Keeps the in-memory CurrentSite in step when the current site is loaded or
// changed. Changes report what they came to, with the database's reason when they failed; the
// store never talks to the user.
class RankDatabase
{
public:
    RankDatabase(Connection& connection, CurrentSite& currentSite, const Clock& clock);
    virtual ~RankDatabase();
    RankDatabase(const RankDatabase&) = delete;
    RankDatabase& operator=(const RankDatabase&) = delete;

    // Loads the one site whose focus is 1 with its keywords into CurrentSite. false when no site
    // or several are marked current, or the site could not be read; CurrentSite is then left as
    // it was.
    virtual bool LoadCurrentSite();
    // Duplicate when a site with this domain exists. The keyword texts are stored as given when
    // withKeywords is true, and the engines it is ranked on when some are given (else it is ranked
    // on the default engines), in the same transaction as the site. id: the new site's ID.
    virtual StoreResult AddSite(const QString& siteName, const QString& domain, const KeywordList& keywords,
                                bool withKeywords, const QStringList& engines = {});
    // AlreadyCurrent, NotFound (no such site: nothing changes), or Done once the site is current
    // and loaded. Failed when the change, or loading the new current site, failed.
    virtual StoreResult SetCurrentSite(qint64 siteId);
    // Duplicate when the site has the keyword already. id: the new keyword's ID; stored trimmed.
    virtual StoreResult AddKeyword(qint64 siteId, const QString& keyword);
    virtual bool KeywordExists(const QString& keyword, qint64 siteId);
    virtual qint64 GetKeywordId(const QString& keyword, qint64 siteId);
    // Removes the site's ranking records, keywords and row.
    virtual StoreResult DeleteSite(qint64 siteId);
    // Removes the keyword's ranking records and the keyword.
    virtual StoreResult DeleteKeyword(qint64 keywordId);
    virtual qint64 GetSiteIdByDomain(const QString& domain);
    virtual bool SiteExists(const QString& domain);
    virtual bool IsCurrentSite(qint64 siteId);

    // Stores today's position of the keyword on the engine (an engine key such as "google").
    // NotFound when the keyword no longer exists; Failed when the engine has no column in t_order
    // or the write failed.
    virtual StoreResult SavePosition(qint64 keywordId, const QString& engineKey, qint32 position);
    // Today's stored position text of the keyword on the engine; empty when there is none.
    virtual QString GetTodayPosition(qint64 keywordId, const QString& engineKey);
    StoreResult SaveGooglePosition(qint64 keywordId, qint32 position);
    StoreResult SaveBaiduPosition(qint64 keywordId, qint32 position);
    QString GetTodayGooglePosition(qint64 keywordId);
    QString GetTodayBaiduPosition(qint64 keywordId);
    virtual qint64 GetTodayRecordId(qint64 keywordId);

    // "0" to "99" for positions in that range, "100+" for every other value.
    static QString PositionText(qint32 position);

    Connection& connection() const { return m_connection; }
    CurrentSite& currentSite() const { return m_currentSite; }
    const Clock& clock() const { return m_clock; }

private:
    StoreResult failure() const;

    Connection& m_connection;
    CurrentSite& m_currentSite;
    const Clock& m_clock;
};
