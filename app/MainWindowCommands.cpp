#include "MainWindowCommands.h"

#include "AddSiteWindow.h"
#include "AppContext.h"
#include "MainWindow.h"
#include "ManageSitesWindow.h"
#include "ProgressWindow.h"
#include "SelectSiteWindow.h"

MainWindowCommands::MainWindowCommands(AppContext& context, MainWindow& window)
    : m_context(context), m_window(window),
      m_keywordCommands(&window, context.database(), *window.keywordList(), [&window] {
          // The keyword count in the status bar follows every add and delete.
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
    m_window.setCommands(std::move(commands));
}

void MainWindowCommands::rankKeywords()
{
    ProgressWindow dialog(m_context.currentSite(), m_context.queryContext(), m_context.googleQueries(),
                          m_context.baiduQueries(), &m_window);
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
