#pragma once

#include "EngineLabel.h"
#include "EngineProfile.h"
#include "KeywordEntry.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class ElidedLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class RankDatabase;
class RankingGridModel;
class RankingGridView;
class StartHint;
struct CurrentSite;

namespace Ui {
class MainWindow;
}

// The program's one main window: the current site in the status bar, its keywords in the
// keyword list, their ranking history in the grid, and every command in the toolbar and menus.
//
// The window reads the current site and the database but changes neither itself: the commands
// that do (keywords, sites, the ranking run) are handed in through setCommands().
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // What the toolbar and the site menu run. Each command runs its whole dialogue (modal) and
    // returns; one left empty does nothing.
    struct Commands
    {
        // Toolbar items 0 and 1. They keep the keyword list and the grid up to date themselves.
        std::function<void()> addKeyword;
        std::function<void()> deleteKeyword;
        // Toolbar item 3; the grid is refreshed once it has returned.
        std::function<void()> rankKeywords;
        // "添加网站" and "管理网站": nothing in this window changes afterwards.
        std::function<void()> addSite;
        std::function<void()> manageSites;
        // "选择网站"; the grid is refreshed once it has returned, whether or not the site changed.
        std::function<void()> selectSite;
        // "引擎设置"; the grid is refreshed once it has returned (its engine columns may change).
        std::function<void()> engineSettings;
        // "导入关键词"; like addKeyword, it keeps the keyword list and the grid up to date itself.
        std::function<void()> importKeywords;
    };

    // Toolbar item indexes, separators included.
    enum ToolbarItem
    {
        AddKeywordItem = 0,
        DeleteKeywordItem = 1,
        RankItem = 3,
        RefreshItem = 5,
    };

    explicit MainWindow(RankDatabase& database, QWidget* parent = nullptr);
    ~MainWindow() override;

    void setCommands(Commands commands);
    // The engines whose positions the grid shows, in column order (the default engines unless set).
    void setEngines(const QList<EngineProfile>& engines);
    const QList<EngineLabel>& engines() const { return m_engines; }
    // The user guide that "技术支持" and the forum menu item open.
    void setGuideUrl(const QUrl& url) { m_guideUrl = url; }
    QUrl guideUrl() const { return m_guideUrl; }
    // Hands a page to the web browser; QDesktopServices::openUrl unless replaced (tests do).
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }

    // Puts the current site into the status bar and refills the keyword list from it.
    void ShowCurrentSite();
    // Writes only the status bar's site text, e.g. after the keyword count changed.
    void ShowSiteStatus();
    // Lays the history grid out anew for the current site's keywords and the engines. The grid
    // reads its days from the database afterwards, newest first, as the event loop runs and the
    // user scrolls: the window never waits for the history.
    void RefreshRankingGrid();
    // "排名趋势" of the keyword (one of the current site's), over the engines; opens without
    // blocking and closes itself.
    void showKeywordTrend(const KeywordEntry& keyword);
    // "排名概况" of the current site.
    void showSiteSummary();
    // "导出CSV" of the current site's history.
    void exportHistory();
    // While no site is current, the grid's place says what to do next: add a site when there is
    // none, else choose one. Called at start-up and after every site command.
    void updateStartHint();
    // Opens the user guide in the web browser. When none can be started, a notice says where the
    // guide is.
    void OpenSupportForum();

    RankDatabase& database() const { return m_database; }
    CurrentSite& currentSite() const;
    // Item text: the keyword; item data (Qt::UserRole): its keyword ID as qint64.
    QListWidget* keywordList() const;
    RankingGridView* rankingGrid() const;
    RankingGridModel* rankingGridModel() const { return m_gridModel; }
    StartHint* startHint() const { return m_startHint; }
    // "数据": keyword import, CSV export and the charts.
    QMenu* dataMenu() const { return m_dataMenu; }

public Q_SLOTS:
    // Runs the command of toolbar item index (0 to 5); the separators 2 and 4 do nothing.
    void onToolbarItemClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static void run(const std::function<void()>& command);
    void placeStartHint();
    void addDataMenu();
    // The trend of the keyword selected in the keyword list, or a word about selecting one.
    void showSelectedKeywordTrend();
    void showTrendOfKeywordItem(const QListWidgetItem* item);
    // Reads the grid's first page of days with the next turn of the event loop.
    void readFirstDaysSoon();
    void showTrendOfColumn(const QModelIndex& index);

    std::unique_ptr<Ui::MainWindow> m_ui;
    RankDatabase& m_database;
    RankingGridModel* m_gridModel;
    ElidedLabel* m_sitePane;
    StartHint* m_startHint;
    qint64 m_gridSiteId = -1;
    QMenu* m_dataMenu = nullptr;
    // Whether the window has been on screen: the grid reads no history before.
    bool m_onScreen = false;
    Commands m_commands;
    QList<EngineLabel> m_engines;
    QUrl m_guideUrl;
    std::function<bool(const QUrl&)> m_openUrl;
};
