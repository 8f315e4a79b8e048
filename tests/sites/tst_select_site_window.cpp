/*
 * Tests the window that makes one stored site the current one. The Window helper fills a test
 * database with two sites and marks the first one current. It opens the window with a callback
 * that records the current site each time the window asks for it to be shown, so shownSites counts
 * how often a change was announced. Message boxes run in test mode and are reset before each test,
 * so shownNotices holds only that test's notices. Each test picks a row by selection, mouse or
 * key, then checks notices, whether the dialog was accepted, the focus flag in t_site and the
 * callback record.
 */
#include "SelectSiteWindow.h"
#include "SiteWindowHelpers.h"

#include <QPushButton>

class TestSelectSiteWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void layout();
    void resizesWithItsList();
    void enterOnOpeningActsOnTheSelectedRow_data();
    void enterOnOpeningActsOnTheSelectedRow();
    void choosingWithoutSelectionIsRefused();
    void choosingTheCurrentSiteKeepsWindowOpen();
    void choosingAnotherSiteMakesItCurrent_data();
    void choosingAnotherSiteMakesItCurrent();
    void failedWriteLeavesCurrentSiteAlone();
    void unreadableSiteListIsReported();
};

namespace {

// Two sites, the first one current. Records what the main window would show when asked to.
struct Window
{
    TestDatabase f{siteDatabase()};
    qint64 a = f.addSite(u"甲站"_s, u"a.example"_s, {u"一"_s});
    qint64 b = f.addSite(u"乙站"_s, u"b.example"_s, {u"二"_s, u"三"_s});
    QList<CurrentSite> shownSites;
    std::unique_ptr<SelectSiteWindow> window;

    Window() { f.makeCurrent(a); }

    void open()
    {
        // The callback reads f.currentSite() at the moment it is called, so it records the site as
        // the database holds it after the change.
        window =
            std::make_unique<SelectSiteWindow>(f.database(), [this] { shownSites.append(f.currentSite()); });
        window->show();
    }

    QTreeWidget& list() { return *widget<QTreeWidget>(*window, u"超级列表框1"_s); }
    QPushButton* button() { return widget<QPushButton>(*window, u"按钮1"_s); }
    // Visible and not accepted counts as still open; a refused choice must leave the window in
    // exactly this state.
    bool stillOpen() { return window->isVisible() && window->result() != QDialog::Accepted; }
    // Reads the focus=1 rows straight from the table, so the check sees what was written to the
    // file and not what the window holds.
    QStringList currentInFile() { return f.texts(u"SELECT site_name FROM t_site WHERE focus=1"_s); }
};

} // namespace

void TestSelectSiteWindow::init()
{
    // Runs before every test so that notices recorded by one test are not seen by the next.
    MessageBox::setTestMode(true);
    MessageBox::reset();
}

void TestSelectSiteWindow::layout()
{
    Window w;
    w.open();
    QCOMPARE(w.window->windowTitle(), u"选择当前网站"_s);
    // At the starting size the list spans from x 8 to 489 and the button sits 10 pixels below the
    // list, at y 250.
    QCOMPARE(w.window->size(), QSize(506, 325));
    QCOMPARE(w.list().geometry(), QRect(8, 8, 481, 232));
    QCOMPARE(w.button()->geometry(), QRect(192, 250, 87, 28));
    QCOMPARE(w.button()->text(), u"置为当前"_s);
    QVERIFY(hasSiteListColumns(w.list()));
    QCOMPARE(siteNames(w.list()), (QStringList{u"甲站"_s, u"乙站"_s}));
}

void TestSelectSiteWindow::resizesWithItsList()
{
    Window w;
    w.open();
    // Unequal minimum and maximum sizes show that the window can be resized at all.
    QVERIFY(w.window->minimumSize() != w.window->maximumSize());

    // Growing the window by 300 in both directions makes the list 300 wider and 300 taller. The
    // button moves right by 150, half the growth, and down by 300.
    w.window->resize(806, 625);
    QCOMPARE(w.list().geometry(), QRect(8, 8, 781, 532));
    // The button stays centred under the list.
    QCOMPARE(w.button()->geometry(), QRect(342, 550, 87, 28));

    // Shrinking back must restore the first geometry exactly, so the layout follows the size both
    // ways.
    w.window->resize(506, 325);
    QCOMPARE(w.list().geometry(), QRect(8, 8, 481, 232));
    QCOMPARE(w.button()->geometry(), QRect(192, 250, 87, 28));
}

void TestSelectSiteWindow::enterOnOpeningActsOnTheSelectedRow_data()
{
    QTest::addColumn<bool>("withCurrentSite");
    QTest::newRow("current site") << true;
    QTest::newRow("no current site") << false;
}

void TestSelectSiteWindow::enterOnOpeningActsOnTheSelectedRow()
{
    QFETCH(bool, withCurrentSite);

    Window w;
    // Clearing every focus flag leaves no site current, yet the first row must still come up
    // selected.
    if (!withCurrentSite)
        w.f.exec(u"UPDATE t_site SET focus = 0"_s);
    w.open();
    w.window->activateWindow();
    // The list only gains focus once the window is active, so activation is awaited before the
    // selection is checked.
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    // Focus arrives through the event loop, so the check polls instead of testing once.
    QTRY_VERIFY(w.list().hasFocus());
    // The row that looks chosen is chosen: the current site's, else the first.
    QCOMPARE(w.list().selectedItems(), QList<QTreeWidgetItem*>{w.list().topLevelItem(0)});
    QCOMPARE(w.list().currentItem(), w.list().topLevelItem(0));

    // With a current site, Enter re-chooses it and is refused with a notice. Without one, Enter
    // makes the first site current and closes the window.
    QTest::keyClick(&w.list(), Qt::Key_Return);
    if (withCurrentSite) {
        QCOMPARE(shownNotices(), QList<Notice>{info(u"这个网站已经是当前网站。"_s)});
        QVERIFY(w.stillOpen());
    } else {
        QVERIFY(shownNotices().isEmpty());
        QCOMPARE(w.window->result(), int(QDialog::Accepted));
        QCOMPARE(w.currentInFile(), QStringList{u"甲站"_s});
        QCOMPARE(w.shownSites.size(), 1);
    }
}

void TestSelectSiteWindow::choosingWithoutSelectionIsRefused()
{
    Window w;
    w.open();
    // Only a deliberate Ctrl+click leaves the list without a selection.
    w.list().clearSelection();
    w.button()->click();

    QCOMPARE(shownNotices(), QList<Notice>{info(u"您还没有选择一个网站。"_s)});
    QVERIFY(w.stillOpen());
    QVERIFY(w.shownSites.isEmpty());
}

void TestSelectSiteWindow::choosingTheCurrentSiteKeepsWindowOpen()
{
    Window w;
    w.open();
    // Row 0 is the first site, the one the helper made current.
    selectRow(w.list(), 0);
    w.button()->click();

    QCOMPARE(shownNotices(), QList<Notice>{info(u"这个网站已经是当前网站。"_s)});
    QVERIFY(w.stillOpen());
    QVERIFY(w.shownSites.isEmpty());
    QCOMPARE(w.currentInFile(), QStringList{u"甲站"_s});
}

void TestSelectSiteWindow::choosingAnotherSiteMakesItCurrent_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << u"button"_s;
    QTest::newRow("double click") << u"double click"_s;
    QTest::newRow("enter") << u"enter"_s;
}

void TestSelectSiteWindow::choosingAnotherSiteMakesItCurrent()
{
    QFETCH(QString, how);

    Window w;
    w.open();
    // Waiting for exposure gives the rows real on-screen rectangles, which the mouse branch needs.
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
    // A single click first selects the second row, and the double click on the same point then
    // chooses it.
    if (how == u"double click"_s) {
        const QRect row = w.list().visualItemRect(w.list().topLevelItem(1));
        QTest::mouseClick(w.list().viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(w.list().viewport(), Qt::LeftButton, {}, row.center());
    } else {
        selectRow(w.list(), 1);
        if (how == u"enter"_s)
            QTest::keyClick(&w.list(), Qt::Key_Return);
        else
            w.button()->click();
    }

    QVERIFY(shownNotices().isEmpty());
    QCOMPARE(w.window->result(), int(QDialog::Accepted));
    QVERIFY(!w.window->isVisible());
    QCOMPARE(w.currentInFile(), QStringList{u"乙站"_s});
    // The main window was asked once to show the site, by then loaded with its keywords.
    QCOMPARE(w.shownSites.size(), 1);
    const CurrentSite& shown = w.shownSites.constFirst();
    QCOMPARE(shown.siteId, w.b);
    QCOMPARE(shown.siteName, u"乙站"_s);
    QCOMPARE(shown.domain, u"b.example"_s);
    QCOMPARE(shown.keywords.size(), 2);
    QCOMPARE(shown.keywords.at(1).text, u"三"_s);
}

void TestSelectSiteWindow::failedWriteLeavesCurrentSiteAlone()
{
    Window w;
    // Makes UPDATEs on t_site fail, so the window's attempt to move the focus flag fails.
    w.f.failWrites(u"UPDATE"_s, u"t_site"_s);
    w.open();
    selectRow(w.list(), 1);
    w.button()->click();

    QVERIFY(shownOneWriteError(u"没能把这个网站设为当前网站"_s));
    QVERIFY(w.stillOpen());
    QVERIFY(w.shownSites.isEmpty());
    // Both the in-memory current site and the file must still name the first site.
    QCOMPARE(w.f.currentSite().siteId, w.a);
    QCOMPARE(w.currentInFile(), QStringList{u"甲站"_s});
}

void TestSelectSiteWindow::unreadableSiteListIsReported()
{
    Window w;
    // The site list read fails once t_key is gone, so opening the window hits the error path.
    w.f.exec(u"DROP TABLE t_key"_s);
    w.open();

    // Exactly one error notice is shown, and the list stays empty rather than half-filled.
    QCOMPARE(shownNotices().size(), 1);
    QCOMPARE(shownNotices().constFirst().title, u"错误"_s);
    QVERIFY(shownNotices().constFirst().text.startsWith(u"网站列表读取失败"_s));
    QCOMPARE(w.list().topLevelItemCount(), 0);
}

QTEST_MAIN(TestSelectSiteWindow)
#include "tst_select_site_window.moc"
