#include "MainWindowCommands.h"

#include "AddSiteWindow.h"
#include "AppContext.h"
#include "EngineSelection.h"
#include "EngineSettingsDialog.h"
#include "MainWindow.h"
#include "ManageSitesWindow.h"
#include "Notices.h"
#include "ProgressWindow.h"
#include "RunLock.h"
#include "RunPlan.h"
#include "SelectSiteWindow.h"
#include "Settings.h"
#include "UserTexts.h"

#include <QAction>

using namespace Qt::StringLiterals;

MainWindowCommands::MainWindowCommands(AppContext& context, MainWindow& window)
    : m_context(context), m_window(window),
      m_keywordCommands(&window, context.database(), *window.keywordList(),
                        [&window] {
                            // The keyword count in the status bar follows every add and delete.
                            window.ShowSiteStatus();
                            window.RefreshRankingGrid();
                        }),
      m_keywordImport(&window, context.database(), *window.keywordList(), [&window] {
          window.ShowSiteStatus();
          window.RefreshRankingGrid();
      })
{
    MainWindow::Commands commands;
    commands.addKeyword = [this] { m_keywordCommands.AddKeywordCommand(); };
    commands.deleteKeyword = [this] { m_keywordCommands.DeleteKeywordCommand(); };
    commands.rankKeywords = [this] { rankKeywords(); };
    commands.addSite = [this] { addSite(); };
    commands.manageSites = [this] { manageSites(); };
    commands.selectSite = [this] { selectSite(); };
    commands.engineSettings = [this] { engineSettings(); };
    commands.importKeywords = [this] { m_keywordImport.run(); };
    m_window.setCommands(std::move(commands));

    // "统计全部网站" and "重试失败项" live only in the window's "统计" menu, found by their names in
    // its layout. Either may store positions of the current site, so the grid is read again.
    const QList<std::pair<QString, void (MainWindowCommands::*)()>> menuCommands{
        {u"rankAllSitesAction"_s, &MainWindowCommands::rankAllSites},
        {u"retryFailedAction"_s, &MainWindowCommands::retryFailed}};
    for (const auto& [name, command] : menuCommands) {
        if (auto* action = m_window.findChild<QAction*>(name)) {
            QObject::connect(action, &QAction::triggered, &m_window, [this, command] {
                (this->*command)();
                m_window.RefreshRankingGrid();
            });
        }
    }
}

void MainWindowCommands::rankKeywords()
{
    if (currentSiteCanRank())
        runInProgressWindow({RunPlan::currentSite(m_context.currentSite())});
}

void MainWindowCommands::rankAllSites()
{
    runPlanned(RunPlan::allSites(m_context.connection()), UserTexts::siteListUnreadable(),
               UserTexts::noSiteHasKeywords());
}

void MainWindowCommands::retryFailed()
{
    if (!currentSiteCanRank())
        return;
    runPlanned(RunPlan::pendingOnly(m_context.connection(), {RunPlan::currentSite(m_context.currentSite())},
                                    RunPlan::engineKeys(m_context.engines()), m_context.clock().today()),
               UserTexts::historyUnreadable(), UserTexts::nothingToRetry());
}

bool MainWindowCommands::currentSiteCanRank()
{
    // Without a current site there is nothing to rank; say what to do rather than claim that
    // today's figures are in.
    const CurrentSite& site = m_context.currentSite();
    if (site.siteId == 0) {
        Notices::inform(&m_window, UserTexts::chooseCurrentSiteFirst());
        return false;
    }
    if (site.keywords.isEmpty()) {
        Notices::inform(&m_window, UserTexts::siteHasNoKeywords());
        return false;
    }
    return true;
}

void MainWindowCommands::runPlanned(const RunPlan::Result& plan, const QString& unreadable,
                                    const QString& nothing)
{
    if (!plan.ok()) {
        Notices::readFailed(&m_window, unreadable, plan.error);
        return;
    }
    if (!RunPlan::hasKeywords(plan.sites)) {
        Notices::inform(&m_window, nothing);
        return;
    }
    runInProgressWindow(plan.sites);
}

void MainWindowCommands::runInProgressWindow(const QList<RunSite>& sites)
{
    // A scheduled run from the command line may be at work on the same file.
    RunLock lock(m_context.databasePath());
    if (!lock.tryLock()) {
        Notices::inform(&m_window, UserTexts::anotherRunInProgress());
        return;
    }
    // Every engine any of the sites is ranked on; each site only on its own.
    const QList<EngineProfile> engines =
        m_context.enginesFor(RunPlan::engineKeysOf(sites, RunPlan::engineKeys(m_context.engines())));
    ProgressWindow dialog(m_context.newRun(), sites, engines, &m_window);
    dialog.setBrowserModule([this] { return m_context.browserModule(); });
    dialog.exec();
}

QList<EngineChoice> MainWindowCommands::engineChoices()
{
    // The default engines first, in their order, then every other engine a profile describes.
    QStringList keys = RunPlan::engineKeys(m_context.engines());
    for (const auto& [engine, ids] : EngineSelection::enginesWithProfiles(m_context.profiles())) {
        if (!keys.contains(engine))
            keys.append(engine);
    }
    QList<EngineChoice> choices;
    for (const EngineProfile& profile : m_context.enginesFor(keys))
        choices.append({profile.engine, profile.name});
    return choices;
}

void MainWindowCommands::addSite()
{
    AddSiteWindow dialog(m_context.database(), &m_window);
    dialog.setEngineChoices(engineChoices(), RunPlan::engineKeys(m_context.engines()));
    dialog.exec();
}

void MainWindowCommands::manageSites()
{
    ManageSitesWindow dialog(m_context.database(), &m_window);
    dialog.setEngineChoices(engineChoices(), RunPlan::engineKeys(m_context.engines()));
    dialog.exec();
    // The current site's engines may have changed there: the grid follows them.
    if (m_context.currentSite().siteId != 0 && m_context.database().LoadCurrentSite()) {
        m_window.setEngines(m_context.enginesOf(m_context.currentSite()));
        m_window.RefreshRankingGrid();
    }
}

void MainWindowCommands::engineSettings()
{
    Settings settings(m_context.connection());
    EngineSettingsDialog dialog(m_context.profiles(), settings, &m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The next run asks the engines as now set; the grid shows their columns.
    m_context.loadEngines();
    m_window.setEngines(m_context.enginesOf(m_context.currentSite()));
}

void MainWindowCommands::selectSite()
{
    SelectSiteWindow dialog(
        m_context.database(),
        [this] {
            // Another site may be ranked on other engines: the grid shows its columns.
            m_window.setEngines(m_context.enginesOf(m_context.currentSite()));
            m_window.ShowCurrentSite();
        },
        &m_window);
    dialog.exec();
}
