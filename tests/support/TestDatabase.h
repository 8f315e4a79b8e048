#pragma once

#include "Clock.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "RankDatabase.h"
#include "UserNotifier.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A fresh ranking database in a temporary folder, open, with "today" pinned to a fixed day.
// Notices meant for the user are collected instead of shown.
//
//     TestDatabase db;
//     QVERIFY2(db.isOpen(), qPrintable(db.error()));
//     const KeywordList keywords = db.addCurrentSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s});
//     ... db.database().GetTodayGooglePosition(keywords[0].id) ...
class TestDatabase
{
public:
    explicit TestDatabase(QDate today = QDate(2026, 3, 14));
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool isOpen() const { return m_connection.isOpen(); }
    QString error() const { return m_error; }
    QString path() const;

    RankDatabase& database() { return *m_database; }
    Connection& connection() { return m_connection; }
    CurrentSite& currentSite() { return m_currentSite; }
    FixedClock& clock() { return m_clock; }
    // Texts the store wanted to show the user, oldest first.
    const QStringList& notices() const { return m_notifier.notices; }

    // Adds a site with these keywords, makes it the current one and returns its keywords with
    // their IDs; empty when that failed.
    KeywordList addCurrentSite(const QString& name, const QString& domain, const QStringList& keywords);

private:
    struct CollectingNotifier final : UserNotifier
    {
        void inform(const QString&, const QString& text) override { notices.append(text); }
        QStringList notices;
    };

    QTemporaryDir m_dir;
    Connection m_connection;
    CurrentSite m_currentSite;
    FixedClock m_clock;
    CollectingNotifier m_notifier;
    std::unique_ptr<RankDatabase> m_database;
    QString m_error;
};
