#include "ManageSitesWindow.h"
#include "SiteWindowHelpers.h"

#include <QPushButton>

class TestManageSitesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void layout();
    void listsEverySite();
    void deleteWithoutSelectionDoesNothing();
    void currentSiteCannotBeDeleted();
    void deleteRemovesSiteWithItsKeywordsAndRecords();
    void failedDeleteKeepsSiteAndRow();
    void unreadableSiteListIsReported();
    void closeButtonCloses();
    void enterNeverDeletes();
};

namespace {

// Three sites, the second one current, each with keywords and a day of ranking records.
struct Window
{
    TestDatabase f{siteDatabase()};
    qint64 a = f.addSite(u"甲站"_s, u"a.example"_s, {u"一"_s, u"二"_s});
    qint64 b = f.addSite(u"乙站"_s, u"b.example"_s, {u"三"_s});
    qint64 c = f.addSite(u"丙站"_s, u"c.example"_s, {u"四"_s, u"五"_s, u"六"_s});
    std::unique_ptr<ManageSitesWindow> window;

    Window()
    {
        f.makeCurrent(b);
        for (const auto& [site, keyword] :
             {std::pair{a, u"一"_s}, {a, u"二"_s}, {b, u"三"_s}, {c, u"四"_s}, {c, u"五"_s}})
            f.addRecord(f.keywordId(site, keyword), QDate(2026, 12, 11));
    }

    // Opened only once the test has prepared the database.
    void open()
    {
        window = std::make_unique<ManageSitesWindow>(f.database());
        window->show();
    }

    QTreeWidget& list() { return *widget<QTreeWidget>(*window, u"超级列表框1"_s); }
    QPushButton* button(int n) { return widget<QPushButton>(*window, u"按钮%1"_s.arg(n)); }
    qint64 keywordsOf(qint64 site)
    {
        return f.scalar(u"SELECT count(*) FROM t_key WHERE site_id=?"_s, {site});
    }
    qint64 recordsOf(qint64 site)
    {
        return f.scalar(
            u"SELECT count(*) FROM t_order WHERE key_id IN (SELECT ID FROM t_key WHERE site_id=?)"_s, {site});
    }
};

} // namespace

void TestManageSitesWindow::init()
{
    MessageBox::setTestMode(true);
    MessageBox::reset();
}

void TestManageSitesWindow::layout()
{
    Window w;
    w.open();
    QCOMPARE(w.window->windowTitle(), u"管理网站"_s);
    QCOMPARE(w.window->size(), QSize(503, 339));
    QCOMPARE(w.list().geometry(), QRect(8, 16, 481, 232));
    QCOMPARE(w.button(1)->geometry(), QRect(32, 264, 80, 32));
    QCOMPARE(w.button(1)->text(), u"删除选中"_s);
    QCOMPARE(w.button(2)->geometry(), QRect(392, 264, 80, 32));
    QCOMPARE(w.button(2)->text(), u"关闭"_s);
    QVERIFY(hasSiteListColumns(w.list()));
    // Enter closes the window; it never deletes a site.
    QVERIFY(!w.button(1)->isDefault() && !w.button(1)->autoDefault());
}

void TestManageSitesWindow::listsEverySite()
{
    Window w;
    w.open();
    QCOMPARE(siteNames(w.list()), (QStringList{u"甲站"_s, u"乙站"_s, u"丙站"_s}));
    QCOMPARE(w.list().topLevelItem(1)->text(3), u"是"_s);
    QCOMPARE(w.list().topLevelItem(2)->text(2), u"3"_s);
    QVERIFY(shownNotices().isEmpty());
}

void TestManageSitesWindow::deleteWithoutSelectionDoesNothing()
{
    Window w;
    w.open();
    w.button(1)->click();

    QVERIFY(shownNotices().isEmpty());
    QCOMPARE(w.list().topLevelItemCount(), 3);
    QCOMPARE(w.f.count(u"t_site"_s), 3);
    QCOMPARE(w.f.count(u"t_key"_s), 6);
}

void TestManageSitesWindow::currentSiteCannotBeDeleted()
{
    Window w;
    w.open();
    selectRow(w.list(), 1);
    w.button(1)->click();

    QCOMPARE(shownNotices(), QList<Notice>{info(u"对不起，当前网站不能删除。"_s)});
    QCOMPARE(siteNames(w.list()), (QStringList{u"甲站"_s, u"乙站"_s, u"丙站"_s}));
    QCOMPARE(w.f.count(u"t_site"_s), 3);
    QCOMPARE(w.keywordsOf(w.b), 1);
    QCOMPARE(w.recordsOf(w.b), 1);
}

void TestManageSitesWindow::deleteRemovesSiteWithItsKeywordsAndRecords()
{
    Window w;
    w.open();
    selectRow(w.list(), 2);
    w.button(1)->click();

    QCOMPARE(shownNotices(), QList<Notice>{info(u"您所选择的网站已经成功被删除!"_s)});
    QCOMPARE(siteNames(w.list()), (QStringList{u"甲站"_s, u"乙站"_s}));
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.f.scalar(u"SELECT count(*) FROM t_site WHERE ID=?"_s, {w.c}), 0);
    QCOMPARE(w.keywordsOf(w.c), 0);
    QCOMPARE(w.recordsOf(w.c), 0);
    // Nothing of the other sites goes with it.
    QCOMPARE(w.keywordsOf(w.a), 2);
    QCOMPARE(w.recordsOf(w.a), 2);
    QCOMPARE(w.f.count(u"t_order"_s), 3);

    // The window stays open for the next one.
    MessageBox::clearShown();
    selectRow(w.list(), 0);
    w.button(1)->click();
    QCOMPARE(shownNotices(), QList<Notice>{info(u"您所选择的网站已经成功被删除!"_s)});
    QCOMPARE(siteNames(w.list()), QStringList{u"乙站"_s});
    QCOMPARE(w.f.count(u"t_site"_s), 1);
}

void TestManageSitesWindow::failedDeleteKeepsSiteAndRow()
{
    Window w;
    w.f.failWrites(u"DELETE"_s, u"t_site"_s);
    w.open();
    selectRow(w.list(), 0);
    w.button(1)->click();

    QVERIFY(shownOneWriteError(u"网站没有删除"_s));
    QCOMPARE(siteNames(w.list()), (QStringList{u"甲站"_s, u"乙站"_s, u"丙站"_s}));
    QCOMPARE(w.f.count(u"t_site"_s), 3);
    QCOMPARE(w.keywordsOf(w.a), 2);
    QCOMPARE(w.recordsOf(w.a), 2);
}

void TestManageSitesWindow::unreadableSiteListIsReported()
{
    Window w;
    w.f.exec(u"DROP TABLE t_key"_s);
    w.open();

    QCOMPARE(shownNotices().size(), 1);
    const Notice shown = shownNotices().constFirst();
    QCOMPARE(shown.title, u"错误"_s);
    QCOMPARE(shown.icon, QMessageBox::Warning);
    QVERIFY(shown.text.startsWith(u"网站列表读取失败"_s));
    QCOMPARE(w.list().topLevelItemCount(), 0);
}

void TestManageSitesWindow::closeButtonCloses()
{
    Window w;
    w.open();
    w.button(2)->click();
    QVERIFY(!w.window->isVisible());
    QCOMPARE(w.f.count(u"t_site"_s), 3);
}

void TestManageSitesWindow::enterNeverDeletes()
{
    Window w;
    w.open();
    selectRow(w.list(), 0);
    QTest::keyClick(&w.list(), Qt::Key_Return);

    QVERIFY(shownNotices().isEmpty());
    QCOMPARE(w.f.count(u"t_site"_s), 3);
}

QTEST_MAIN(TestManageSitesWindow)
#include "tst_manage_sites_window.moc"
