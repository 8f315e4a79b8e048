#pragma once

#include "KeywordCommands.h"
#include "KeywordImportCommand.h"

class AppContext;
class MainWindow;

// Connects the main window's toolbar and menus to the commands that change keywords, sites and
// rankings. Lives as long as the window.
class MainWindowCommands
{
public:
    MainWindowCommands(AppContext& context, MainWindow& window);
    MainWindowCommands(const MainWindowCommands&) = delete;
    MainWindowCommands& operator=(const MainWindowCommands&) = delete;

private:
    void rankKeywords();
    void addSite();
    void manageSites();
    void selectSite();

    AppContext& m_context;
    MainWindow& m_window;
    KeywordCommands m_keywordCommands;
    KeywordImportCommand m_keywordImport;
};
