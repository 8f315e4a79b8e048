#include "AppContext.h"

#include "MainWindow.h"
#include "MessageBox.h"

#include <QDir>

using namespace Qt::StringLiterals;

AppContext::AppContext(QString databasePath, std::unique_ptr<Clock> clock, EngineSettings engineSettings)
    : m_databasePath(std::move(databasePath)), m_engineSettings(std::move(engineSettings)),
      m_clock(clock ? std::move(clock) : std::make_unique<SystemClock>()),
      m_database(m_connection, m_currentSite, *m_clock, m_notifier)
{}

AppContext::~AppContext() = default;

QString AppContext::databasePathIn(const QString& folder)
{
    return QDir(folder).filePath(u"data.mdb"_s);
}

bool AppContext::startUp(MainWindow& window)
{
    m_notifier.setParentWidget(&window);
    if (!m_connection.open(m_databasePath)) {
        MessageBox::information(nullptr, u"错误"_s, u"数据库文件没有找到,请检查。"_s);
        window.close();
        return false;
    }
    if (m_database.LoadCurrentSite()) {
        window.ShowCurrentSite();
        window.RefreshRankingGrid();
    }
    return true;
}
