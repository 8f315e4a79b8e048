#include "MainWindowCommands.h"

#include "AddSiteWindow.h"
#include "AppContext.h"
#include "MainWindow.h"
#include "ManageSitesWindow.h"
#include "MessageBox.h"
#include "ProgressWindow.h"
#include "SelectSiteWindow.h"

using namespace Qt::StringLiterals;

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
    // Without a current site there is nothing to rank; say what to do rather than claim that
    // today's figures are in.
    if (m_context.currentSite().siteId == 0) {
        MessageBox::information(&m_window, u"温馨提示"_s, u"请先在“选择”菜单里选择一个当前网站。"_s);
        return;
    }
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
