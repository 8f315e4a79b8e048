#pragma once

#include "BrowserModuleLoader.h"
#include "Clock.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "EngineProfile.h"
#include "EngineProfiles.h"
#include "FetchModeRouter.h"
#include "HttpFetcher.h"
#include "RankDatabase.h"
#include "RankingRun.h"
#include "SchemaUpgrade.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QString>

#include <memory>

class BrowserModule;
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
    // engines a ranking run asks, in the grid's column order; when none are given, the default
    // engines, from the profile files beside the database where the user put some.
    // browserPlugin: the browser module's plugin; "keyrank-browser" beside the executable when
    // none is given.
    explicit AppContext(QString databasePath, std::unique_ptr<Clock> clock = nullptr,
                        QList<EngineProfile> engines = {}, QString browserPlugin = {});
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // "data.mdb" in the given folder (the executable's folder, for the program).
    static QString databasePathIn(const QString& folder);
    // Where the browser engine keeps its cookies and storage: "browser-profile" beside the database.
    static QString browserFolderBeside(const QString& databasePath);

    // What opening the database came to, for each front end to tell its user.
    struct DatabaseOpening
    {
        Connection::OpenResult result = Connection::OpenResult::Missing;
        UpgradeResult upgrade; // an older file is upgraded after a backup; a newer one opened read-only
        QString error;         // the database's own words when it could not be opened

        bool opened() const
        {
            return Connection::isOpened(result) && upgrade.status != UpgradeResult::Status::Failed;
        }
    };

    // Opens the database (read-only when it cannot be written or a newer program made it),
    // brings an older file to this program's schema after backing it up, and reads the engines.
    // Tells nobody: the window and the command line word the result themselves.
    DatabaseOpening openDatabase();

    // Opens the database and shows the current site, if there is one, in the window, or what to
    // do next when there is none. When the database cannot be opened, the user is told, the
    // window is closed and false is returned: the program then ends without showing it.
    bool startUp(MainWindow& window);

    const QString& databasePath() const { return m_databasePath; }
    RankDatabase& database() { return m_database; }
    CurrentSite& currentSite() { return m_currentSite; }
    Connection& connection() { return m_connection; }
    const Clock& clock() const { return *m_clock; }
    QNetworkAccessManager& network() { return m_network; }
    // The default engines (a site that made no choice of its own is ranked on these).
    const QList<EngineProfile>& engines() const { return m_engines; }
    // The profiles of these engines (keys), in that order; engines without one are left out.
    QList<EngineProfile> enginesFor(const QStringList& engineKeys);
    // The engines a site is ranked on: its own choice, or the defaults.
    QList<EngineProfile> enginesOf(const CurrentSite& site);
    // Every profile the program knows, the user's files beside the database included.
    const EngineProfiles& profiles() const { return m_profiles; }
    // Reads the profile files and the engine settings again, e.g. after the user changed them.
    // Engines given to the constructor stay as they were.
    void loadEngines();

    // Whether the database was opened only for reading: nothing can be saved.
    bool isReadOnly() const { return m_connection.isReadOnly(); }

    // A new ranking run in place of the last one, which is destroyed first (with anything it
    // still had in flight). One run at a time.
    RankingRun& newRun();
    // The last ranking run; null before the first.
    RankingRun* lastRun() const { return m_lastRun.get(); }

    // The browser module, loaded the first time it is asked for (by the first browser-mode
    // engine of a run); null when its plugin cannot be loaded, the reason in browserModuleError().
    BrowserModule* browserModule();
    const QString& browserModuleError() const { return m_browserLoader.error(); }

private:
    const QString m_databasePath;
    QList<EngineProfile> m_engines;
    const bool m_enginesGiven;
    EngineProfiles m_profiles;
    const std::unique_ptr<Clock> m_clock;
    QNetworkAccessManager m_network;
    HttpFetcherFactory m_httpFetchers;
    // Loaded and made when a browser-mode engine is first used: a run without one loads no
    // browser engine. The plugin stays loaded after the fetchers it made are gone.
    BrowserModuleLoader m_browserLoader;
    std::unique_ptr<PageFetcherFactory> m_browserFetchers;
    FetchModeRouter m_fetchers;
    std::unique_ptr<RankingRun> m_lastRun;

    Connection m_connection;
    CurrentSite m_currentSite;
    RankDatabase m_database;
};
