#pragma once

#include "EngineChoiceBox.h"
#include "KeywordCommands.h"
#include "KeywordImportCommand.h"
#include "RunPlan.h"

#include <QList>

class AppContext;
class MainWindow;
struct RunSite;

// Connects the main window's toolbar and menus to the commands that change keywords, sites and
// rankings. Lives as long as the window.
class MainWindowCommands
{
public:
    MainWindowCommands(AppContext& context, MainWindow& window);
    MainWindowCommands(const MainWindowCommands&) = delete;
    MainWindowCommands& operator=(const MainWindowCommands&) = delete;

private:
    // "统计排名": every keyword of the current site, again even if ranked earlier today.
    void rankKeywords();
    // "统计全部网站": every site in one run, each with its own domain and keywords.
    void rankAllSites();
    // "重试失败项": only the current site's tasks without a position today.
    void retryFailed();
    // Whether the current site can be ranked; tells the user why not.
    bool currentSiteCanRank();
    // The planned sites in the progress window; tells the user instead when the plan could not
    // be read (unreadable, with the database's words) or holds no keyword (nothing).
    void runPlanned(const RunPlan::Result& plan, const QString& unreadable, const QString& nothing);
    // The progress window over these sites, unless another run holds the database.
    void runInProgressWindow(const QList<RunSite>& sites);
    void addSite();
    void manageSites();
    void selectSite();
    void engineSettings();
    // Every engine a site can be ranked on, for the site windows.
    QList<EngineChoice> engineChoices();

    AppContext& m_context;
    MainWindow& m_window;
    KeywordCommands m_keywordCommands;
    KeywordImportCommand m_keywordImport;
};
