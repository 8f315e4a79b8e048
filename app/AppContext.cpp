#include "AppContext.h"

#include "LegacyProfiles.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "UserTexts.h"

#include <QDir>

using namespace Qt::StringLiterals;

AppContext::AppContext(QString databasePath, std::unique_ptr<Clock> clock, QList<EngineProfile> engines)
    : m_databasePath(std::move(databasePath)),
      m_engines(engines.isEmpty() ? QList<EngineProfile>{LegacyProfiles::google(), LegacyProfiles::baidu()}
                                  : std::move(engines)),
      m_clock(clock ? std::move(clock) : std::make_unique<SystemClock>()), m_fetchers(m_network),
      m_database(m_connection, m_currentSite, *m_clock)
{}

AppContext::~AppContext() = default;

QString AppContext::databasePathIn(const QString& folder)
{
    return QDir(folder).filePath(u"data.mdb"_s);
}

bool AppContext::openDatabase()
{
    return m_connection.open(m_databasePath);
}

bool AppContext::startUp(MainWindow& window)
{
    window.setEngines(m_engines);
    if (!openDatabase()) {
        MessageBox::information(nullptr, UserTexts::errorTitle(), UserTexts::databaseMissing());
        window.close();
        return false;
    }
    if (m_database.LoadCurrentSite()) {
        window.ShowCurrentSite();
        window.RefreshRankingGrid();
    }
    return true;
}

RankingRun& AppContext::newRun()
{
    m_lastRun.reset();
    m_lastRun = std::make_unique<RankingRun>(m_database, m_fetchers);
    return *m_lastRun;
}
