#pragma once

#include "Connection.h"
#include "CurrentSite.h"
#include "FixedClock.h"
#include "RankDatabase.h"
#include "SchemaFile.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// A fresh ranking database in a temporary folder, open, with the store on top of it and "today"
// pinned to a fixed day.
//
// Rows are seeded with plain SQL, so tests do not lean on the code they check. A database that
// cannot be made ready, or a seeding statement that fails, fails the running test with the reason.
//
//     TestDatabase db(QDate(2026, 12, 8));
//     QVERIFY2(db.isOpen(), qPrintable(db.error()));
//     const KeywordList keywords = db.addCurrentSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s});
//     ... db.database().GetTodayGooglePosition(keywords[0].id) ...
class TestDatabase
{
public:
    // Every member has an initializer, so designated initializers may leave any of them out.
    struct Options
    {
        // "Today" for everything the store dates.
        QDate today = QDate(2026, 3, 14);
        // A folder inside the temporary one to hold data.mdb, made as needed.
        QString subfolder = {};
        // The schema the file is made with: the program's own, or 0 for a file as the first
        // versions of the program made it (t_site, t_key, t_order; no t_rank, user_version 0),
        // to be upgraded by the test.
        int schemaVersion = SchemaFile::CurrentVersion;
    };

    TestDatabase();
    explicit TestDatabase(QDate today);
    explicit TestDatabase(Options options);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool isOpen() const { return m_connection.isOpen(); }
    QString error() const { return m_error; }
    // The database file, and the folder that holds it.
    QString path() const { return m_path; }
    QString folder() const;

    RankDatabase& database() { return *m_database; }
    Connection& connection() { return m_connection; }
    CurrentSite& currentSite() { return m_currentSite; }
    FixedClock& clock() { return m_clock; }

    // Runs a statement that returns no rows; false (and the test failed) when it did not succeed.
    bool exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row as an integer; -1 when there is no row.
    qint64 scalar(const QString& sql, const QVariantList& params = {});
    // The first column of every row as text.
    QStringList texts(const QString& sql, const QVariantList& params = {});
    qint64 count(const QString& table);

    // A site with these keywords in this order, marked current in the file when focused (nothing
    // is loaded into currentSite()). Returns the site's ID, 0 when it could not be stored.
    qint64 addSite(const QString& name, const QString& domain, const QStringList& keywords = {},
                   bool focused = false);
    // A keyword of the site with the given ID, or the next free one when id is 0. Returns its ID.
    qint64 addKeyword(qint64 siteId, const QString& keyword, qint64 id = 0);
    qint64 keywordId(qint64 siteId, const QString& keyword);
    // One ranking record as stored: the date is bound as given, a QDate or a text as another tool
    // may have written it; a null position leaves that engine's column unstored. Without positions
    // the record holds Google 3 and Baidu "100+".
    void addRecord(qint64 keywordId, const QVariant& date, const QVariant& google = QStringLiteral("3"),
                   const QVariant& baidu = QStringLiteral("100+"));

    // One day's Google and Baidu positions as the program stores them: in t_order, and each given
    // one ("1".."99", or "100+" for not found) in t_rank. A null position leaves that engine out.
    void addDay(qint64 keywordId, QDate day, const QVariant& google, const QVariant& baidu);

    // One check as t_rank holds it. outcome is the stored key: "found" (give the position),
    // "not-found", "blocked", "network-error"...
    void addRank(qint64 keywordId, const QVariant& day, const QString& engine, const QString& outcome,
                 const QVariant& position = {}, const QString& url = {}, const QString& detail = {},
                 const QString& checkedAt = {});

    // Marks the site as the only current one in the file and loads it, as the program does at
    // start-up; false (and the test failed) when it could not be loaded.
    bool makeCurrent(qint64 siteId);
    // Adds a site with these keywords, makes it the current one and returns its keywords with
    // their IDs; empty when that failed.
    KeywordList addCurrentSite(const QString& name, const QString& domain, const QStringList& keywords);

    // Makes every statement of the kind ("INSERT", "UPDATE", "DELETE") on the table fail the way
    // a full disk or a locked file would, so the handling of a failed write can be watched.
    void failWrites(const QString& when, const QString& table);

private:
    // The reason the database could not be made ready, or nothing.
    QString createAndOpen(const QString& subfolder, int schemaVersion);

    // First, so the folder outlives the connection to the file inside it.
    QTemporaryDir m_dir;
    QString m_path;
    Connection m_connection;
    CurrentSite m_currentSite;
    FixedClock m_clock;
    std::unique_ptr<RankDatabase> m_database;
    QString m_error;
};
