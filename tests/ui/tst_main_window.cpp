/*
 * Tests the main window's fixed layout, toolbar, menus and status bar, and how it shows the
 * current site's keywords. They also cover how toolbar and menu items dispatch to injected
 * commands and when the ranking grid is refreshed. Further tests cover the start hint that stands
 * in for the grid until a site is current, and opening the guide through a replaceable URL opener.
 * Each test gets a fresh database and window from init(). The injected commands only record their
 * names in m_calls, and the opener records URLs in m_opened, so no real dialog or browser is
 * involved.
 */
#include "MainWindow.h"
#include "MessageBox.h"
#include "RankingGridModel.h"
#include "RankingGridView.h"
#include "StartHint.h"
#include "TestDatabase.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The store's notices go through the message-box seam, so the tests see them in MessageBox::shown().
TestDatabase::Options uiDatabase()
{
    // Pins today's date for the store, as the history command tests do.
    return {.today = QDate(2026, 12, 8)};
}

} // namespace

// Holds the per-test database and window; the slots after init() and cleanup() each run against a
// fresh pair.
class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init();
    // Destroys the window before the database it was constructed with.
    void cleanup();

    void windowAndControls();
    void toolbarItems();
    void menus();
    void statusBarPanes();
    void showCurrentSite();
    void keywordIdsKeepTheirFullWidth();
    void longSiteNameNeverWidensTheWindow();
    void toolbarDispatch_data();
    void toolbarDispatch();
    void menuCommands_data();
    void menuCommands();
    void quitClosesTheWindow();
    void startHintLeadsToTheFirstCurrentSite();
    void startHintTakesTheGridsPlace();
    void guideOpensFromLinkAndMenu();
    void browserFailureSaysWhereTheGuideIs();

private:
    // Looks up a menu item by the exact texts of its top-level menu and item, mnemonic markers
    // included.
    QAction* menuAction(const QString& menu, const QString& item) const;

    // Recreated in init() for each test.
    std::unique_ptr<TestDatabase> m_db;
    // Built on m_db's database, so it is reset before m_db in cleanup().
    std::unique_ptr<MainWindow> m_window;
    // Names of the commands that ran, in order.
    QStringList m_calls;
    // URLs handed to the opener, in order.
    QList<QUrl> m_opened;
};

void MainWindowTest::init()
{
    MessageBox::reset();
    m_calls.clear();
    m_opened.clear();
    m_db = std::make_unique<TestDatabase>(uiDatabase());
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    m_window = std::make_unique<MainWindow>(m_db->database());
    // The opener records the URL and reports success, so no browser starts and no failure notice
    // appears.
    m_window->setUrlOpener([this](const QUrl& url) {
        m_opened.append(url);
        return true;
    });
    // Every command notes that it ran.
    auto record = [this](const QString& name) { return [this, name] { m_calls.append(name); }; };
    // The entries are given in the order of the Commands fields; each recorder captures its own
    // name by value.
    m_window->setCommands({record(u"addKeyword"_s), record(u"deleteKeyword"_s), record(u"rankKeywords"_s),
                           record(u"addSite"_s), record(u"manageSites"_s), record(u"selectSite"_s),
                           record(u"engineSettings"_s), record(u"importKeywords"_s)});
}

void MainWindowTest::cleanup()
{
    m_window.reset();
    m_db.reset();
}

// Top-level items without a submenu are skipped. The first matching item is returned, or null when
// none matches.
QAction* MainWindowTest::menuAction(const QString& menu, const QString& item) const
{
    for (QAction* top : m_window->menuBar()->actions()) {
        if (top->text() != menu || !top->menu())
            continue;
        for (QAction* action : top->menu()->actions()) {
            if (action->text() == item)
                return action;
        }
    }
    return nullptr;
}

void MainWindowTest::windowAndControls()
{
    // The size and positions checked below only hold once the window is shown and laid out.
    MainWindow& window = *m_window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), u"关键词排名统计"_s);
    // The window opens at a fixed 766 by 518.
    QCOMPARE(window.size(), QSize(766, 518));

    auto* toolbar = window.findChild<QToolBar*>(u"工具条1"_s);
    auto* link = window.findChild<QLabel*>(u"超级链接框1"_s);
    auto* group = window.findChild<QGroupBox*>(u"分组框1"_s);
    auto* keywords = window.findChild<QListWidget*>(u"关键词列表框"_s);
    auto* grid = window.findChild<QTableView*>(u"高级表格1"_s);
    auto* status = window.findChild<QStatusBar*>(u"状态条1"_s);
    QVERIFY(toolbar && link && group && keywords && grid && status);
    QCOMPARE(group->title(), u"关键词列表"_s);
    QCOMPARE(keywords->parentWidget(), group);
    QCOMPARE(window.statusBar(), status);
    QCOMPARE(window.keywordList(), keywords);

    // Positions as left, top, width, height in the client area below the menu bar.
    const QWidget* client = window.centralWidget();
    // Maps each widget into the central widget's coordinates, so positions do not depend on which
    // parent holds them.
    auto place = [client](const QWidget* widget) {
        return QRect(widget->mapTo(client, QPoint(0, 0)), widget->size());
    };
    QCOMPARE(place(toolbar).topLeft(), QPoint(0, 0));
    QCOMPARE(place(toolbar).height(), 28);
    QCOMPARE(place(link).x(), 668);
    QCOMPARE(place(link).width(), 81);
    QCOMPARE(place(group).topLeft(), QPoint(5, 32));
    QCOMPARE(place(group).width(), 182);
    QCOMPARE(place(grid).topLeft(), QPoint(193, 32));
    QCOMPARE(place(grid).width(), 560);
    // The list's own geometry is relative to the group box, so x = 5 is inside the group, which
    // itself sits at x = 5.
    QCOMPARE(keywords->geometry().x(), 5);
    QCOMPARE(keywords->width(), 170);

    // The support link works from the keyboard as well.
    QVERIFY(link->focusPolicy() & Qt::TabFocus);
    QVERIFY(link->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
    QCOMPARE(link->text().contains(u"技术支持"_s), true);
}

void MainWindowTest::toolbarItems()
{
    auto* toolbar = m_window->findChild<QToolBar*>(u"工具条1"_s);
    QVERIFY(toolbar);
    const QList<QAction*> items = toolbar->actions();
    // Six entries: four buttons plus two separators, matching the captions below where an empty
    // string marks a separator.
    QCOMPARE(items.size(), 6);
    const QStringList captions{u"添加关键词"_s, u"删除关键词"_s, QString(),
                               u"统计排名"_s,   QString(),       u"刷新显示"_s};
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i)->isSeparator(), captions.at(i).isEmpty());
        if (items.at(i)->isSeparator())
            continue;
        QCOMPARE(items.at(i)->text(), captions.at(i));
        // Every button needs an icon that renders at the toolbar's 16 by 16 size.
        QVERIFY2(!items.at(i)->icon().pixmap(16, 16).isNull(), qPrintable(captions.at(i)));
    }
    QCOMPARE(toolbar->iconSize(), QSize(16, 16));
}

void MainWindowTest::menus()
{
    const QList<QAction*> top = m_window->menuBar()->actions();
    // Six top-level menus; within each, an empty caption marks a separator.
    QCOMPARE(top.size(), 6);
    const QList<QPair<QString, QStringList>> expected{
        {u"管理(&G)"_s, {u"添加网站"_s, u"管理网站"_s, QString(), u"退出"_s}},
        {u"选择(&S)"_s, {u"选择网站"_s}},
        {u"统计(&R)"_s, {u"统计排名"_s, u"统计全部网站"_s, u"重试失败项"_s}},
        {u"数据(&D)"_s,
         {u"导入关键词(&I)..."_s, u"导出CSV(&E)..."_s, QString(), u"排名趋势(&T)"_s, u"排名概况(&O)"_s}},
        {u"设置(&T)"_s, {u"引擎设置…"_s}},
        {u"帮助(&A)"_s, {u"&B.访问计数支持论坛"_s}},
    };
    for (int m = 0; m < expected.size(); ++m) {
        QCOMPARE(top.at(m)->text(), expected.at(m).first);
        QVERIFY(top.at(m)->menu());
        const QList<QAction*> items = top.at(m)->menu()->actions();
        QCOMPARE(items.size(), expected.at(m).second.size());
        for (int i = 0; i < items.size(); ++i) {
            const QString& caption = expected.at(m).second.at(i);
            QCOMPARE(items.at(i)->isSeparator(), caption.isEmpty());
            if (!caption.isEmpty())
                QCOMPARE(items.at(i)->text(), caption);
        }
    }
}

void MainWindowTest::statusBarPanes()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Panes are found by object name: pane 0 is the fixed caption and pane 1 the site text.
    auto* caption = m_window->findChild<QLabel*>(u"状态条1窗格0"_s);
    auto* site = m_window->findChild<QLabel*>(u"状态条1窗格1"_s);
    QVERIFY(caption && site);
    QCOMPARE(caption->text(), u"当前网站:"_s);
    QVERIFY(caption->width() >= 55);
    // Nothing is shown for the site until a current site is loaded.
    QVERIFY(site->text().isEmpty());
    // Pane 1 takes the rest of the bar.
    QVERIFY(site->geometry().left() > caption->geometry().left());
    QVERIFY(site->width() > m_window->statusBar()->width() / 2);
}

void MainWindowTest::showCurrentSite()
{
    const qint64 site = m_db->addSite(u"我的网站"_s, u"www.example.com"_s, {}, true);
    const qint64 a = m_db->addKeyword(site, u"英语培训"_s);
    const qint64 b = m_db->addKeyword(site, u"seo 工具"_s);
    QVERIFY(m_db->database().LoadCurrentSite());
    m_window->ShowCurrentSite();

    auto* pane = m_window->findChild<QLabel*>(u"状态条1窗格1"_s);
    // The format is "[name] domain", three spaces, then the keyword count.
    QCOMPARE(pane->text(), u"[我的网站] www.example.com   关键词数目:2"_s);
    auto* list = m_window->findChild<QListWidget*>(u"关键词列表框"_s);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), u"英语培训"_s);
    QCOMPARE(list->item(0)->data(Qt::UserRole).toLongLong(), a);
    QCOMPARE(list->item(1)->text(), u"seo 工具"_s);
    QCOMPARE(list->item(1)->data(Qt::UserRole).toLongLong(), b);

    // Another site replaces the list and the text entirely.
    const qint64 other = m_db->addSite(u"另一个"_s, u"other.cn"_s);
    const qint64 c = m_db->addKeyword(other, u"唯一"_s);
    // Switching the current site and showing again must replace the earlier list and text, not
    // append to them.
    QVERIFY(m_db->database().SetCurrentSite(other).isDone());
    m_window->ShowCurrentSite();
    QCOMPARE(pane->text(), u"[另一个] other.cn   关键词数目:1"_s);
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), u"唯一"_s);
    QCOMPARE(list->item(0)->data(Qt::UserRole).toLongLong(), c);
}

void MainWindowTest::keywordIdsKeepTheirFullWidth()
{
    const qint64 site = m_db->addSite(u"站"_s, u"a.com"_s, {}, true);
    // 5000000001 is above the 32-bit range (2147483647 signed, 4294967295 unsigned), so any
    // narrowing of the ID on its way into the list would change it.
    const qint64 big = m_db->addKeyword(site, u"大编号"_s, Q_INT64_C(5000000001));
    QCOMPARE(big, Q_INT64_C(5000000001));
    QVERIFY(m_db->database().LoadCurrentSite());
    m_window->ShowCurrentSite();
    QCOMPARE(m_window->keywordList()->item(0)->data(Qt::UserRole).toLongLong(), big);
}

void MainWindowTest::longSiteNameNeverWidensTheWindow()
{
    // The 7-character phrase repeated 30 times gives a 210-character name, far wider than the
    // status bar.
    const QString name = QString(u"很长的网站名字"_s).repeated(30);
    m_db->addSite(name, u"www.example.com"_s, {u"一"_s}, true);
    QVERIFY(m_db->database().LoadCurrentSite());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->ShowCurrentSite();

    auto* pane = m_window->findChild<QLabel*>(u"状态条1窗格1"_s);
    const QString full = u'[' + name + u"] www.example.com   关键词数目:1"_s;
    // The pane holds the whole text, for screen readers and the tooltip, and cuts it short on screen.
    QCOMPARE(pane->text(), full);
    QCOMPARE(pane->toolTip(), full);
    // The layout must not demand more width than the window's fixed width.
    QVERIFY(m_window->minimumSizeHint().width() < 766);
    // Lets pending layout requests take effect before the size is checked.
    QCoreApplication::processEvents();
    QCOMPARE(m_window->size(), QSize(766, 518));
    QVERIFY(pane->geometry().right() <= m_window->statusBar()->width());
}

void MainWindowTest::toolbarDispatch_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("refreshes");

    // Rows follow toolbar indices 0 to 5; separators at 2 and 4 must do nothing.
    QTest::newRow("0 add keyword") << 0 << QStringList{u"addKeyword"_s} << false;
    QTest::newRow("1 delete keyword") << 1 << QStringList{u"deleteKeyword"_s} << false;
    QTest::newRow("2 separator") << 2 << QStringList{} << false;
    // Ranking runs its command and then refreshes the grid.
    QTest::newRow("3 rank, then refresh") << 3 << QStringList{u"rankKeywords"_s} << true;
    QTest::newRow("4 separator") << 4 << QStringList{} << false;
    // Refresh calls no command but resets the grid model once.
    QTest::newRow("5 refresh") << 5 << QStringList{} << true;
}

void MainWindowTest::toolbarDispatch()
{
    QFETCH(int, index);
    QFETCH(QStringList, calls);
    QFETCH(bool, refreshes);

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Each refresh of the grid shows up as one modelReset.
    QSignalSpy resets(m_window->rankingGridModel(), &QAbstractItemModel::modelReset);
    // The ranking run's results must be in the grid: the refresh follows the run.
    qsizetype resetsWhenRankRan = -1;
    // Only the three toolbar commands are set; the rest stay empty.
    MainWindow::Commands commands;
    commands.addKeyword = [this] { m_calls.append(u"addKeyword"_s); };
    commands.deleteKeyword = [this] { m_calls.append(u"deleteKeyword"_s); };
    commands.rankKeywords = [&] {
        m_calls.append(u"rankKeywords"_s);
        resetsWhenRankRan = resets.size();
    };
    m_window->setCommands(commands);

    auto* toolbar = m_window->findChild<QToolBar*>(u"工具条1"_s);
    QAction* item = toolbar->actions().at(index);
    // Separators have no button, so the index is dispatched directly, as a click at that position
    // would be.
    if (item->isSeparator()) {
        m_window->onToolbarItemClicked(index);
    } else {
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(item));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(m_calls, calls);
    QCOMPARE(resets.size(), refreshes ? 1 : 0);
    // No reset had happened when ranking ran, so the single reset came after the run.
    if (index == 3)
        QCOMPARE(resetsWhenRankRan, 0);
}

void MainWindowTest::menuCommands_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("refreshes");

    QTest::newRow("add site") << u"管理(&G)"_s << u"添加网站"_s << u"addSite"_s << false;
    QTest::newRow("manage sites") << u"管理(&G)"_s << u"管理网站"_s << u"manageSites"_s << false;
    // Choosing a site or changing engine settings refreshes the grid; the other items only run
    // their command.
    QTest::newRow("select site") << u"选择(&S)"_s << u"选择网站"_s << u"selectSite"_s << true;
    QTest::newRow("engine settings") << u"设置(&T)"_s << u"引擎设置…"_s << u"engineSettings"_s << true;
    QTest::newRow("import keywords") << u"数据(&D)"_s << u"导入关键词(&I)..."_s << u"importKeywords"_s
                                     << false;
}

void MainWindowTest::menuCommands()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, call);
    QFETCH(bool, refreshes);

    QSignalSpy resets(m_window->rankingGridModel(), &QAbstractItemModel::modelReset);
    QAction* action = menuAction(menu, item);
    QVERIFY(action);
    action->trigger();
    // Exactly one command runs, the one for the chosen item.
    QCOMPARE(m_calls, QStringList{call});
    QCOMPARE(resets.size(), refreshes ? 1 : 0);
}

void MainWindowTest::quitClosesTheWindow()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QAction* quit = menuAction(u"管理(&G)"_s, u"退出"_s);
    QVERIFY(quit);
    quit->trigger();
    // Quitting closes the window without running any injected command.
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_calls.isEmpty());
}

void MainWindowTest::startHintLeadsToTheFirstCurrentSite()
{
    // The commands do what the real ones would: add a site, then make it current.
    MainWindow::Commands commands;
    // Adds a site without making it current, which moves the hint to its second step.
    commands.addSite = [this] {
        m_calls.append(u"addSite"_s);
        m_db->addSite(u"我的网站"_s, u"example.com"_s, {u"鲜花"_s});
    };
    commands.selectSite = [this] {
        m_calls.append(u"selectSite"_s);
        // Makes the only site current and shows it, as the real select command would.
        QVERIFY(m_db->database().SetCurrentSite(m_db->scalar(u"SELECT ID FROM t_site"_s)).isDone());
        m_window->ShowCurrentSite();
    };
    m_window->setCommands(commands);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The hint is updated only after the window is shown, so the visibility checks below are
    // meaningful.
    m_window->updateStartHint();

    StartHint* hint = m_window->findChild<StartHint*>(u"startHint"_s);
    auto* button = m_window->findChild<QPushButton*>(u"startHintButton"_s);
    auto* text = m_window->findChild<QLabel*>(u"startHintText"_s);
    QVERIFY(hint && button && text);
    RankingGridView* grid = m_window->rankingGrid();

    // No site at all: add one.
    QVERIFY(hint->isVisible());
    QVERIFY(!grid->isVisible());
    QCOMPARE(text->text(),
             u"还没有登记任何网站。\n第一步：添加一个网站，填写网站名称和域名，也可以同时填写关键词。"_s);
    QCOMPARE(button->text(), u"添加网站"_s);
    // The hint's button takes focus, so Space alone activates it.
    QVERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(m_calls, QStringList{u"addSite"_s});

    // A site, none current: choose one.
    QVERIFY(hint->isVisible());
    QCOMPARE(
        text->text(),
        u"还没有选择当前网站。\n下一步：选择一个网站设为当前网站，然后就可以添加关键词、点击“统计排名”。"_s);
    QCOMPARE(button->text(), u"选择网站"_s);
    QSignalSpy resets(m_window->rankingGridModel(), &QAbstractItemModel::modelReset);
    // The button now runs the select command instead of the add command.
    button->click();
    QCOMPARE(m_calls, (QStringList{u"addSite"_s, u"selectSite"_s}));

    // Current: the grid, refreshed as after the menu item.
    QVERIFY(!hint->isVisible());
    QVERIFY(grid->isVisible());
    // One grid refresh after selecting, the same as when the menu item is used.
    QCOMPARE(resets.size(), 1);
    QCOMPARE(m_window->rankingGridModel()->rowCount(), 2);
    QCOMPARE(m_window->keywordList()->count(), 1);
}

void MainWindowTest::startHintTakesTheGridsPlace()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    RankingGridView* grid = m_window->rankingGrid();
    // The grid's place is recorded before the hint appears, so it can be compared against the
    // hint.
    const QRect gridPlace = grid->geometry();
    m_window->updateStartHint();

    StartHint* hint = m_window->startHint();
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->geometry(), gridPlace);
    // The hidden grid keeps its place, ready for when a site is current.
    QCOMPARE(grid->geometry(), gridPlace);
    m_window->resize(900, 600);
    // QTRY waits for the layout to apply after the resize before comparing.
    QTRY_COMPARE(hint->geometry(), grid->geometry());

    // From the keyboard the button sits between the keyword list and the link.
    auto* link = m_window->findChild<QLabel*>(u"超级链接框1"_s);
    // Tab order runs from the keyword list to the hint's button, and then on to the link.
    m_window->keywordList()->setFocus();
    QTest::keyClick(m_window->keywordList(), Qt::Key_Tab);
    QVERIFY(hint->button()->hasFocus());
    QTest::keyClick(hint->button(), Qt::Key_Tab);
    QVERIFY(link->hasFocus());
}

void MainWindowTest::guideOpensFromLinkAndMenu()
{
    // A space in the file name checks that the local-file URL survives to the opener unchanged.
    const QUrl guide = QUrl::fromLocalFile(m_db->folder() + u"/使用 说明.html"_s);
    m_window->setGuideUrl(guide);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // From the keyboard: one Tab onto the link, Enter follows it.
    auto* link = m_window->findChild<QLabel*>(u"超级链接框1"_s);
    QWidget* grid = m_window->findChild<QWidget*>(u"高级表格1"_s);
    grid->setFocus();
    // From the grid, one Tab reaches the link.
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(link->hasFocus());
    // Waits until keyboard focus has selected the link, which Return then follows.
    QTRY_VERIFY(link->hasSelectedText());
    QTest::keyClick(link, Qt::Key_Return);
    QCOMPARE(m_opened, QList<QUrl>{guide});

    QAction* forum = menuAction(u"帮助(&A)"_s, u"&B.访问计数支持论坛"_s);
    QVERIFY(forum);
    forum->trigger();
    // The help menu item opens the same guide URL as the link.
    QCOMPARE(m_opened, (QList<QUrl>{guide, guide}));
    QVERIFY(MessageBox::shown().isEmpty());
}

void MainWindowTest::browserFailureSaysWhereTheGuideIs()
{
    const QString guide = m_db->folder() + u"/使用 说明.html"_s;
    m_window->setGuideUrl(QUrl::fromLocalFile(guide));
    int attempts = 0;
    // The opener counts calls and reports failure, so the window must fall back to a notice.
    m_window->setUrlOpener([&attempts](const QUrl&) {
        ++attempts;
        return false;
    });
    m_window->OpenSupportForum();
    // One attempt only: a failed open is not retried.
    QCOMPARE(attempts, 1);
    QCOMPARE(MessageBox::shown().size(), 1);
    const MessageBox::Shown notice = MessageBox::shown().constFirst();
    QCOMPARE(notice.title, u"温馨提示"_s);
    QCOMPARE(notice.icon, QMessageBox::Information);
    QVERIFY2(notice.text.startsWith(u"没能打开浏览器来显示使用说明。"_s), qPrintable(notice.text));
    // The notice ends with the guide's local path in native separators, so the user can open it by
    // hand.
    QVERIFY2(notice.text.endsWith(QDir::toNativeSeparators(guide)), qPrintable(notice.text));
    QVERIFY(m_calls.isEmpty());
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
