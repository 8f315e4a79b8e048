#pragma once

#include "Clock.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "EngineProfile.h"
#include "HttpFetcher.h"
#include "RankDatabase.h"
#include "RankingRun.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QString>

#include <memory>

class MainWindow;

// The objects that live as long as the program: the database and its connection, the current
// site, the engines and the last ranking run, and the start-up that brings them to the main
// window.
//
// Members are destroyed in the reverse order of their declaration, and that order is the
// teardown: the database first, then the current site, then the connection (which closes the
// file), then the last ranking run; everything they use outlives them.
class AppContext
{
public:
    // clock: "today" for the ranking records; the system clock when none is given. engines: the
    // engines a ranking run asks, in the grid's column order; Google and Baidu when none are given.
    explicit AppContext(QString databasePath, std::unique_ptr<Clock> clock = nullptr,
                        QList<EngineProfile> engines = {});
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // "data.mdb" in the given folder (the executable's folder, for the program).
    static QString databasePathIn(const QString& folder);

    // Opens the database; false when it is missing or not the program's. What start-up and the
    // command line begin with.
    bool openDatabase();
    // Opens the database and shows the current site, if there is one, in the window. When the
    // database cannot be opened, the user is told, the window is closed and false is returned:
    // the program then ends without showing it.
    bool startUp(MainWindow& window);

    const QString& databasePath() const { return m_databasePath; }
    RankDatabase& database() { return m_database; }
    CurrentSite& currentSite() { return m_currentSite; }
    Connection& connection() { return m_connection; }
    const Clock& clock() const { return *m_clock; }
    QNetworkAccessManager& network() { return m_network; }
    const QList<EngineProfile>& engines() const { return m_engines; }

    // A new ranking run in place of the last one, which is destroyed first (with anything it
    // still had in flight). One run at a time.
    RankingRun& newRun();
    // The last ranking run; null before the first.
    RankingRun* lastRun() const { return m_lastRun.get(); }

private:
    const QString m_databasePath;
    const QList<EngineProfile> m_engines;
    const std::unique_ptr<Clock> m_clock;
    QNetworkAccessManager m_network;
    HttpFetcherFactory m_fetchers;
    std::unique_ptr<RankingRun> m_lastRun;

    Connection m_connection;
    CurrentSite m_currentSite;
    RankDatabase m_database;
};
