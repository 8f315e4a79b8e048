#include "AppContext.h"

#include "EngineProfiles.h"
#include "EngineSelection.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "Notices.h"
#include "SchemaUpgrade.h"
#include "Settings.h"
#include "UserTexts.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

AppContext::AppContext(QString databasePath, std::unique_ptr<Clock> clock, QList<EngineProfile> engines)
    : m_databasePath(std::move(databasePath)), m_engines(std::move(engines)),
      m_enginesGiven(!m_engines.isEmpty()),
      m_clock(clock ? std::move(clock) : std::make_unique<SystemClock>()), m_fetchers(m_network),
      m_database(m_connection, m_currentSite, *m_clock)
{}

AppContext::~AppContext() = default;

QString AppContext::databasePathIn(const QString& folder)
{
    return QDir(folder).filePath(u"data.mdb"_s);
}

bool AppContext::startUp(MainWindow& window)
{
    if (!m_connection.open(m_databasePath)) {
        MessageBox::information(nullptr, UserTexts::errorTitle(), UserTexts::databaseMissing());
        window.close();
        return false;
    }
    if (!upgradeSchema()) {
        window.close();
        return false;
    }
    loadEngines();
    window.setEngines(m_engines);
    // A profile file the user edited and got wrong: said once, and the built-in one is used.
    if (!m_profiles.errors().isEmpty())
        Notices::inform(nullptr, UserTexts::engineProfileErrors(m_profiles.errors()));
    if (m_database.LoadCurrentSite()) {
        window.ShowCurrentSite();
        window.RefreshRankingGrid();
    }
    window.updateStartHint();
    return true;
}

bool AppContext::upgradeSchema()
{
    const UpgradeResult upgrade = SchemaUpgrade(m_connection).upgradeIfNeeded(m_clock->today());
    switch (upgrade.status) {
    case UpgradeResult::Status::UpToDate:
        return true;
    case UpgradeResult::Status::Upgraded:
        Notices::inform(nullptr, UserTexts::databaseUpgraded(upgrade.backupPath));
        return true;
    case UpgradeResult::Status::NewerThanProgram:
        // Writing with an older schema could damage what the newer program keeps there.
        m_connection.close();
        if (!m_connection.openReadOnly(m_databasePath)) {
            MessageBox::information(nullptr, UserTexts::errorTitle(), UserTexts::databaseMissing());
            return false;
        }
        m_readOnly = true;
        Notices::inform(nullptr, UserTexts::databaseFromNewerProgram());
        return true;
    case UpgradeResult::Status::Failed:
        MessageBox::show(nullptr, QMessageBox::Critical, UserTexts::errorTitle(),
                         UserTexts::databaseUpgradeFailed(upgrade.error));
        return false;
    }
    return false;
}

void AppContext::loadEngines()
{
    // The user's own profile files lie beside data.mdb, in engines/.
    m_profiles = EngineProfiles::load(QFileInfo(m_databasePath).absolutePath());
    if (!m_enginesGiven)
        m_engines =
            EngineSelection::select(m_profiles, Settings(m_connection), EngineSelection::defaultEngineKeys());
}

RankingRun& AppContext::newRun()
{
    m_lastRun.reset();
    m_lastRun = std::make_unique<RankingRun>(m_database, m_fetchers);
    return *m_lastRun;
}
