#include "MainWindowCommands.h"

#include "AddSiteWindow.h"
#include "AppContext.h"
#include "MainWindow.h"
#include "ManageSitesWindow.h"
#include "Notices.h"
#include "ProgressWindow.h"
#include "SelectSiteWindow.h"
#include "UserTexts.h"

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
    commands.importKeywords = [this] { m_keywordImport.run(); };
    m_window.setCommands(std::move(commands));
}

void MainWindowCommands::rankKeywords()
{
    // Without a current site there is nothing to rank; say what to do rather than claim that
    // today's figures are in.
    const CurrentSite& site = m_context.currentSite();
    if (site.siteId == 0) {
        Notices::inform(&m_window, UserTexts::chooseCurrentSiteFirst());
        return;
    }
    // The site as it is now: the run does not follow later changes.
    const RunSite runSite{site.siteId, site.siteName, site.domain, site.keywords};
    ProgressWindow dialog(m_context.newRun(), {runSite}, m_context.engines(), &m_window);
    dialog.exec();
}

void MainWindowCommands::addSite()
{
    AddSiteWindow dialog(m_context.database(), &m_window);
    dialog.exec();
}

void MainWindowCommands::manageSites()
{
    ManageSitesWindow dialog(m_context.database(), &m_window);
    dialog.exec();
}

void MainWindowCommands::selectSite()
{
    SelectSiteWindow dialog(
        m_context.database(), [this] { m_window.ShowCurrentSite(); }, &m_window);
    dialog.exec();
}
