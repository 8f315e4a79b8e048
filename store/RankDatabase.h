#pragma once

#include "KeywordEntry.h"

#include <QString>

class Clock;
class Connection;
struct CurrentSite;
class UserNotifier;

// Every statement that changes the ranking database, and the look-ups they need.
//
// Sites (t_site) and their keywords (t_key), plus one ranking record per keyword and day
// (t_order). Keeps the in-memory CurrentSite in step when the current site is loaded or
// changed. Operations that write report failure through their result instead of pretending
// success; Connection::lastError() then holds the reason.
class RankDatabase
{
public:
    RankDatabase(Connection& connection, CurrentSite& currentSite, const Clock& clock,
                 UserNotifier& notifier);
    // Closes the connection.
    virtual ~RankDatabase();
    RankDatabase(const RankDatabase&) = delete;
    RankDatabase& operator=(const RankDatabase&) = delete;

    // Loads the one site whose focus is 1 with its keywords into CurrentSite. false when no site
    // or several are marked current; CurrentSite is then left as it was.
    virtual bool LoadCurrentSite();
    // false when a site with this domain exists (the user is told) or when writing failed.
    // The keyword texts are stored as given when withKeywords is true.
    virtual bool AddSite(const QString& siteName, const QString& domain, const KeywordList& keywords,
                         bool withKeywords);
    // false when the site already was the current one, or when writing failed.
    virtual bool SetCurrentSite(qint64 siteId);
    // ID of the new keyword, stored trimmed; 0 when the site already has it (the user is told)
    // or when writing failed.
    virtual qint64 AddKeyword(qint64 siteId, const QString& keyword);
    virtual bool KeywordExists(const QString& keyword, qint64 siteId);
    virtual qint64 GetKeywordId(const QString& keyword, qint64 siteId);
    // Removes the site's ranking records, keywords and row.
    virtual bool DeleteSite(qint32 siteId);
    // Removes the keyword's ranking records and the keyword.
    virtual bool DeleteKeyword(qint64 keywordId);
    virtual qint64 GetSiteIdByDomain(const QString& domain);
    virtual bool SiteExists(const QString& domain);
    // Store today's position of the keyword; false when it could not be stored.
    virtual bool SaveGooglePosition(qint64 keywordId, qint32 position);
    virtual bool SaveBaiduPosition(qint64 keywordId, qint32 position);
    virtual QString GetTodayGooglePosition(qint64 keywordId);
    virtual bool IsCurrentSite(qint64 siteId);
    virtual QString GetTodayBaiduPosition(qint64 keywordId);
    virtual qint64 GetTodayRecordId(qint64 keywordId);

    // "0" to "99" for positions in that range, "100+" for every other value.
    static QString PositionText(qint32 position);

    Connection& connection() const { return m_connection; }
    CurrentSite& currentSite() const { return m_currentSite; }
    const Clock& clock() const { return m_clock; }

private:
    bool savePosition(qint64 keywordId, qint32 position, const QString& column);
    QString todaysColumn(qint64 keywordId, const QString& column);

    Connection& m_connection;
    CurrentSite& m_currentSite;
    const Clock& m_clock;
    UserNotifier& m_notifier;
};
