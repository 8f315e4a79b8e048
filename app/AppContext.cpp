/*
 * Builds and holds the program's long-lived objects, and brings the database from its file to the
 * main window. The constructor wires up fetching: plain HTTP fetchers run on the shared network
 * manager, and the router's browser side is made only when first asked for, through the plugin
 * loader. openDatabase opens the file, runs the schema upgrade, reopens the file read-only when a
 * newer program made it, and then reads the engine profiles. startUp calls it and turns each
 * outcome into a notice, or into an error that closes the window. Engines passed to the
 * constructor replace the profile-based choice for the whole life of the object.
 */
#include "AppContext.h"

#include "BrowserModule.h"
#include "EngineProfiles.h"
#include "EngineSelection.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "Notices.h"
#include "SchemaUpgrade.h"
#include "Settings.h"
#include "UserTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// m_enginesGiven is read from m_engines after the move, so it records whether the caller passed
// any engines; an empty list leaves the choice to the profiles in loadEngines. An empty
// browserPlugin falls back to the plugin beside the executable.
AppContext::AppContext(QString databasePath, std::unique_ptr<Clock> clock, QList<EngineProfile> engines,
                       QString browserPlugin)
    : m_databasePath(std::move(databasePath)), m_engines(std::move(engines)),
      m_enginesGiven(!m_engines.isEmpty()),
      m_clock(clock ? std::move(clock) : std::make_unique<SystemClock>()), m_httpFetchers(m_network),
      m_browserLoader(browserPlugin.isEmpty()
                          ? BrowserModuleLoader::pluginPathIn(QCoreApplication::applicationDirPath())
                          : std::move(browserPlugin)),
      m_fetchers(m_httpFetchers,
                 [this]() -> PageFetcherFactory* {
                     // The first call loads the browser module and makes its fetchers, and later
                     // calls return the same factory. If the module cannot be loaded, null is
                     // returned, and it stays null because the loader keeps the result of its
                     // single attempt. The browser profile folder is derived from the database
                     // path.
                     if (!m_browserFetchers) {
                         if (BrowserModule* browser = browserModule())
                             m_browserFetchers = browser->createFetchers(
                                 BrowserOptions{browserFolderBeside(m_databasePath), {}});
                     }
                     return m_browserFetchers.get();
                 }),
      m_database(m_connection, m_currentSite, *m_clock)
{}

AppContext::~AppContext() = default;

BrowserModule* AppContext::browserModule()
{
    return m_browserLoader.module();
}

// Example: folder "/opt/keyrank" gives "/opt/keyrank/data.mdb".
QString AppContext::databasePathIn(const QString& folder)
{
    return QDir(folder).filePath(u"data.mdb"_s);
}

QString AppContext::browserFolderBeside(const QString& databasePath)
{
    // Example: "/opt/keyrank/data.mdb" gives "/opt/keyrank/browser-profile"; absoluteDir first
    // resolves a relative database path against the working directory.
    return QFileInfo(databasePath).absoluteDir().filePath(u"browser-profile"_s);
}

AppContext::DatabaseOpening AppContext::openDatabase()
{
    // opening starts as Missing with a default upgrade result, so an early return carries only the
    // open result and the connection's error text.
    DatabaseOpening opening;
    opening.result = m_connection.openFile(m_databasePath);
    if (!Connection::isOpened(opening.result)) {
        opening.error = m_connection.lastError();
        return opening;
    }
    // The upgrade runs on the writable connection, so an older file can be rewritten; the clock's
    // date is handed to it.
    opening.upgrade = SchemaUpgrade(m_connection).upgradeIfNeeded(m_clock->today());
    if (opening.upgrade.status == UpgradeResult::Status::NewerThanProgram) {
        // Writing with an older schema could damage what the newer program keeps there.
        opening.result = m_connection.openFile(m_databasePath, Connection::Access::ReadOnly);
        if (!Connection::isOpened(opening.result)) {
            opening.error = m_connection.lastError();
            return opening;
        }
    }
    // On a failed upgrade the connection is closed and the engines are not read. result still says
    // the file opened, so callers must also check upgrade.status, as DatabaseOpening::opened does.
    if (opening.upgrade.status == UpgradeResult::Status::Failed) {
        m_connection.close();
        return opening;
    }
    // Engines are read only once the file is usable, because loadEngines reads the engine settings
    // through the connection.
    loadEngines();
    return opening;
}

bool AppContext::startUp(MainWindow& window)
{
    const DatabaseOpening opening = openDatabase();
    // Only the open result is checked here; a failed upgrade is handled in the switch below.
    if (!Connection::isOpened(opening.result)) {
        MessageBox::information(nullptr, UserTexts::errorTitle(),
                                UserTexts::databaseCannotOpen(opening.result, opening.error));
        window.close();
        return false;
    }
    // Every UpgradeResult status has a case, and only Failed ends start-up.
    switch (opening.upgrade.status) {
    case UpgradeResult::Status::UpToDate:
        // Said once, here, rather than by every save that would fail.
        if (opening.result == Connection::OpenResult::OpenedReadOnly)
            Notices::inform(nullptr, UserTexts::databaseReadOnly());
        break;
    case UpgradeResult::Status::Upgraded:
        Notices::inform(nullptr, UserTexts::databaseUpgraded(opening.upgrade.backupPath));
        break;
    case UpgradeResult::Status::NewerThanProgram:
        Notices::inform(nullptr, UserTexts::databaseFromNewerProgram());
        break;
    case UpgradeResult::Status::Failed:
        MessageBox::show(nullptr, QMessageBox::Critical, UserTexts::errorTitle(),
                         UserTexts::databaseUpgradeFailed(opening.upgrade.error));
        window.close();
        return false;
    }
    // A profile file the user edited and got wrong: said once, and the built-in one is used.
    if (!m_profiles.errors().isEmpty())
        Notices::inform(nullptr, UserTexts::engineProfileErrors(m_profiles.errors()));
    // The engines are set on the window whether or not a current site was loaded; enginesOf falls
    // back to the default engines when the site names none.
    const bool current = m_database.LoadCurrentSite();
    window.setEngines(enginesOf(m_currentSite));
    if (current) {
        window.ShowCurrentSite();
        window.RefreshRankingGrid();
    }
    window.updateStartHint();
    return true;
}

// The profiles are always reloaded, so their errors and the user's files stay current. The default
// engine list is rebuilt from them and the stored settings only when the constructor was given no
// engines.
void AppContext::loadEngines()
{
    // The user's own profile files lie beside data.mdb, in engines/.
    m_profiles = EngineProfiles::load(QFileInfo(m_databasePath).absolutePath());
    if (!m_enginesGiven)
        m_engines =
            EngineSelection::select(m_profiles, Settings(m_connection), EngineSelection::defaultEngineKeys());
}

QList<EngineProfile> AppContext::enginesFor(const QStringList& engineKeys)
{
    // With given engines, the profiles and settings are ignored: each key is matched against the
    // given list by its engine field, in the order of engineKeys. Unmatched keys are dropped, and
    // a repeated key adds the same profile twice. Example: given [a, b] and keys [b, c, b], the
    // result is [b, b].
    if (m_enginesGiven) {
        QList<EngineProfile> chosen;
        for (const QString& key : engineKeys) {
            const auto found =
                std::find_if(m_engines.cbegin(), m_engines.cend(),
                             [&key](const EngineProfile& engine) { return engine.engine == key; });
            if (found != m_engines.cend())
                chosen.append(*found);
        }
        return chosen;
    }
    // Otherwise the choice comes from the profiles and from engine settings read through the
    // connection on each call.
    return EngineSelection::select(m_profiles, Settings(m_connection), engineKeys);
}

QList<EngineProfile> AppContext::enginesOf(const CurrentSite& site)
{
    return site.engines.isEmpty() ? m_engines : enginesFor(site.engines);
}

RankingRun& AppContext::newRun()
{
    // The old run is destroyed before the new one is made, so two runs never exist at once; any
    // reference to the previous run is invalid after this call.
    m_lastRun.reset();
    m_lastRun = std::make_unique<RankingRun>(m_database, m_fetchers);
    return *m_lastRun;
}
