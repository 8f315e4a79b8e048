#pragma once

#include "Clock.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "EngineSettings.h"
#include "MessageBoxNotifier.h"
#include "QueryContext.h"
#include "RankDatabase.h"
#include "RankingRun.h"
#include "RunCounters.h"

#include <QNetworkAccessManager>
#include <QString>

#include <memory>

class MainWindow;

// The objects that live as long as the program: the database and its connection, the current
// site, what a ranking run shares, and the start-up that brings them to the main window.
//
// Members are destroyed in the reverse order of their declaration, and that order is the
// teardown: the database first (which closes the connection), then the current site, then the
// connection, then the ranking run's query objects; everything they use outlives them.
class AppContext
{
public:
    // clock: "today" for the ranking records; the system clock when none is given.
    explicit AppContext(QString databasePath, std::unique_ptr<Clock> clock = nullptr,
                        EngineSettings engineSettings = {});
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // "data.mdb" in the given folder (the executable's folder, for the program).
    static QString databasePathIn(const QString& folder);

    // Opens the database and shows the current site, if there is one, in the window. When the
    // database cannot be opened, the user is told, the window is closed and false is returned:
    // the program then ends without showing it.
    bool startUp(MainWindow& window);

    const QString& databasePath() const { return m_databasePath; }
    RankDatabase& database() { return m_database; }
    CurrentSite& currentSite() { return m_currentSite; }
    Connection& connection() { return m_connection; }
    const Clock& clock() const { return *m_clock; }
    RunCounters& runCounters() { return m_runCounters; }
    QNetworkAccessManager& network() { return m_network; }
    const EngineSettings& engineSettings() const { return m_engineSettings; }
    MessageBoxNotifier& notifier() { return m_notifier; }
    // What the ranking run's queries work with.
    QueryContext queryContext() { return {m_database, m_runCounters, m_engineSettings, m_network}; }
    // The query objects of the last ranking run (GoogleQueries, BaiduQueries).
    GoogleQueryList& googleQueries() { return m_googleQueries; }
    BaiduQueryList& baiduQueries() { return m_baiduQueries; }

private:
    const QString m_databasePath;
    const EngineSettings m_engineSettings;
    const std::unique_ptr<Clock> m_clock;
    MessageBoxNotifier m_notifier;
    RunCounters m_runCounters;
    QNetworkAccessManager m_network;

    // Baidu's list is declared first so that Google's objects are destroyed first: after the
    // connection, and before the network, counters and settings they use.
    BaiduQueryList m_baiduQueries;
    GoogleQueryList m_googleQueries;

    Connection m_connection;
    CurrentSite m_currentSite;
    RankDatabase m_database;
};
