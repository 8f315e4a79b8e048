/*
 * Tests ManageSitesWindow, the window that lists every site and deletes the selected one after a
 * confirmation, together with SiteSettingsDialog's rule that a site keeps at least one search
 * engine. The Window fixture seeds three sites with keywords and records and makes the middle one
 * current. A test may change the database before open() builds and shows the window, which reads
 * its list at that point. Deletion is checked for the notices shown, the tree's rows and the
 * t_site, t_key and t_order rows left behind.
 */
#include "ManageSitesWindow.h"
#include "SiteEngines.h"
#include "SiteSettingsDialog.h"
#include "SiteWindowHelpers.h"

#include <QCheckBox>

#include <QPushButton>

class TestManageSitesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void siteSettingsKeepAtLeastOneEngine();
    void init();

    void layout();
    void listsEverySite();
    void resizesWithItsList();
    void deleteWithoutSelectionDoesNothing();
    void currentSiteCannotBeDeleted();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void uncountableSiteIsStillNamedInTheQuestion();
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
    // Sites a, b and c get 2, 1 and 3 keywords, 6 in all, the t_key count checked below.
    TestDatabase f{siteDatabase()};
    qint64 a = f.addSite(u"甲站"_s, u"a.example"_s, {u"一"_s, u"二"_s});
    qint64 b = f.addSite(u"乙站"_s, u"b.example"_s, {u"三"_s});
    qint64 c = f.addSite(u"丙站"_s, u"c.example"_s, {u"四"_s, u"五"_s, u"六"_s});
    std::unique_ptr<ManageSitesWindow> window;

    Window()
    {
        f.makeCurrent(b);
        // a gets two records, b one and c two (六 has none), 5 in all; the question for 丙站
        // therefore reads 3 keywords and 2 records.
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

    // Widgets are found by object name, so these names must match the window's.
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

// The question asked before a site is deleted: No is what Enter answers.
Notice deletionQuestion(const QString& site, int keywords, int records)
{
    // %1 is the site name, %2 its keyword count and %3 its record count, filled in that order by
    // the chained arg calls.
    return {QMessageBox::Warning, u"温馨提示"_s,
            u"您选择的网站是：%1\n它的 %2 个关键词和 %3 条排名记录会和它一起删除，删除后无法恢复。\n"
            u"您真的要删除这个网站吗？"_s.arg(site)
                .arg(keywords)
                .arg(records),
            QMessageBox::Yes | QMessageBox::No};
}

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
    // The default and autoDefault checks matter because a default button would be pressed by
    // Enter.
    QVERIFY(hasSiteListColumns(w.list()));
    // Enter closes the window; it never deletes a site.
    QVERIFY(!w.button(1)->isDefault() && !w.button(1)->autoDefault());
}

void TestManageSitesWindow::listsEverySite()
{
    Window w;
    w.open();
    QCOMPARE(siteNames(w.list()), (QStringList{u"甲站"_s, u"乙站"_s, u"丙站"_s}));
    // Column 3 marks the current site, and column 2 holds the keyword count, 3 for 丙站.
    QCOMPARE(w.list().topLevelItem(1)->text(3), u"是"_s);
    QCOMPARE(w.list().topLevelItem(2)->text(2), u"3"_s);
    // The current site's row is the selected one, so 删除选中 right away only meets the refusal.
    QCOMPARE(w.list().selectedItems(), QList<QTreeWidgetItem*>{w.list().topLevelItem(1)});
    QVERIFY(shownNotices().isEmpty());
}

void TestManageSitesWindow::resizesWithItsList()
{
    Window w;
    w.open();
    // Different minimum and maximum sizes mean the window can be resized at all.
    QVERIFY(w.window->minimumSize() != w.window->maximumSize());

    // Width grows by 300 and height by 200: the list becomes 781 by 432, both buttons move down
    // 200, and only the close button moves right, from 392 to 692.
    w.window->resize(803, 539);
    QCOMPARE(w.list().geometry(), QRect(8, 16, 781, 432));
    QCOMPARE(w.button(1)->geometry(), QRect(32, 464, 80, 32));
    QCOMPARE(w.button(2)->geometry(), QRect(692, 464, 80, 32));

    w.window->resize(503, 339);
    QCOMPARE(w.list().geometry(), QRect(8, 16, 481, 232));
    QCOMPARE(w.button(1)->geometry(), QRect(32, 264, 80, 32));
    QCOMPARE(w.button(2)->geometry(), QRect(392, 264, 80, 32));
}

void TestManageSitesWindow::deleteWithoutSelectionDoesNothing()
{
    Window w;
    w.open();
    // Only a deliberate Ctrl+click leaves the list without a selection.
    w.list().clearSelection();
    // With no selection the button does nothing at all, not even a notice.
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
    // Row 1 is site b, the current one.
    selectRow(w.list(), 1);
    w.button(1)->click();

    QCOMPARE(shownNotices(), QList<Notice>{info(u"对不起，当前网站不能删除。"_s)});
    QCOMPARE(siteNames(w.list()), (QStringList{u"甲站"_s, u"乙站"_s, u"丙站"_s}));
    QCOMPARE(w.f.count(u"t_site"_s), 3);
    QCOMPARE(w.keywordsOf(w.b), 1);
    QCOMPARE(w.recordsOf(w.b), 1);
}

void TestManageSitesWindow::deleteAsksFirst_data()
{
    QTest::addColumn<int>("row");
    // An empty optional queues no answer, so the question's default, No, is taken.
    QTest::addColumn<std::optional<MessageBox::Button>>("answer");
    QTest::addColumn<Notice>("question");
    QTest::addColumn<bool>("deleted");

    const auto yes = std::optional<MessageBox::Button>(QMessageBox::Yes);
    const auto no = std::optional<MessageBox::Button>(QMessageBox::No);
    const auto enter = std::optional<MessageBox::Button>();
    QTest::newRow("No") << 2 << no << deletionQuestion(u"丙站"_s, 3, 2) << false;
    QTest::newRow("Enter answers No") << 2 << enter << deletionQuestion(u"丙站"_s, 3, 2) << false;
    QTest::newRow("Yes") << 2 << yes << deletionQuestion(u"丙站"_s, 3, 2) << true;
    QTest::newRow("Yes, other site") << 0 << yes << deletionQuestion(u"甲站"_s, 2, 2) << true;
}

void TestManageSitesWindow::deleteAsksFirst()
{
    QFETCH(int, row);
    QFETCH(std::optional<MessageBox::Button>, answer);
    QFETCH(Notice, question);
    QFETCH(bool, deleted);

    Window w;
    // Only rows 0 and 2 are used, so row 0 maps to site a and any other row to site c.
    const qint64 site = row == 0 ? w.a : w.c;
    // Counts are read before opening so they can be compared when the answer is No.
    const qint64 keywords = w.keywordsOf(site);
    const qint64 records = w.recordsOf(site);
    w.open();
    selectRow(w.list(), row);
    if (answer)
        MessageBox::setNextAnswer(*answer);
    w.button(1)->click();

    QList<Notice> expected{question};
    if (deleted)
        expected.append(info(u"您所选择的网站已经成功被删除!"_s));
    QCOMPARE(shownNotices(), expected);
    QCOMPARE(w.list().topLevelItemCount(), deleted ? 2 : 3);
    QCOMPARE(w.f.scalar(u"SELECT count(*) FROM t_site WHERE ID=?"_s, {site}), deleted ? 0 : 1);
    QCOMPARE(w.keywordsOf(site), deleted ? 0 : keywords);
    QCOMPARE(w.recordsOf(site), deleted ? 0 : records);
}

void TestManageSitesWindow::uncountableSiteIsStillNamedInTheQuestion()
{
    Window w;
    // With t_order renamed the counts cannot be read. The question then names the site without
    // numbers, and No keeps everything.
    w.f.exec(u"ALTER TABLE t_order RENAME TO t_order_elsewhere"_s);
    w.open();
    selectRow(w.list(), 0);
    MessageBox::setNextAnswer(QMessageBox::No);
    w.button(1)->click();

    const Notice uncounted{QMessageBox::Warning, u"温馨提示"_s,
                           u"您选择的网站是：甲站\n它的全部关键词和排名记录会和它一起删除，删除后无法恢复。\n"
                           u"您真的要删除这个网站吗？"_s,
                           QMessageBox::Yes | QMessageBox::No};
    QCOMPARE(shownNotices(), QList<Notice>{uncounted});
    QCOMPARE(w.f.count(u"t_site"_s), 3);
}

void TestManageSitesWindow::deleteRemovesSiteWithItsKeywordsAndRecords()
{
    Window w;
    w.open();
    selectRow(w.list(), 2);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w.button(1)->click();

    QCOMPARE(shownNotices(),
             (QList<Notice>{deletionQuestion(u"丙站"_s, 3, 2), info(u"您所选择的网站已经成功被删除!"_s)}));
    QCOMPARE(siteNames(w.list()), (QStringList{u"甲站"_s, u"乙站"_s}));
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.f.scalar(u"SELECT count(*) FROM t_site WHERE ID=?"_s, {w.c}), 0);
    QCOMPARE(w.keywordsOf(w.c), 0);
    QCOMPARE(w.recordsOf(w.c), 0);
    // Nothing of the other sites goes with it.
    QCOMPARE(w.keywordsOf(w.a), 2);
    QCOMPARE(w.recordsOf(w.a), 2);
    // 5 records minus the 2 of 丙站 leaves 3.
    QCOMPARE(w.f.count(u"t_order"_s), 3);

    // The window stays open for the next one.
    MessageBox::clearShown();
    selectRow(w.list(), 0);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w.button(1)->click();
    QCOMPARE(shownNotices(),
             (QList<Notice>{deletionQuestion(u"甲站"_s, 2, 2), info(u"您所选择的网站已经成功被删除!"_s)}));
    QCOMPARE(siteNames(w.list()), QStringList{u"乙站"_s});
    QCOMPARE(w.f.count(u"t_site"_s), 1);
}

void TestManageSitesWindow::failedDeleteKeepsSiteAndRow()
{
    Window w;
    // Makes the DELETE on t_site fail. The site, its keywords and its records all stay, as does
    // its row.
    w.f.failWrites(u"DELETE"_s, u"t_site"_s);
    w.open();
    selectRow(w.list(), 0);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w.button(1)->click();

    QCOMPARE(shownNotices().size(), 2);
    QCOMPARE(shownNotices().constFirst(), deletionQuestion(u"甲站"_s, 2, 2));
    QVERIFY(isWriteError(shownNotices().constLast(), u"网站没有删除"_s));
    QCOMPARE(siteNames(w.list()), (QStringList{u"甲站"_s, u"乙站"_s, u"丙站"_s}));
    QCOMPARE(w.f.count(u"t_site"_s), 3);
    QCOMPARE(w.keywordsOf(w.a), 2);
    QCOMPARE(w.recordsOf(w.a), 2);
}

void TestManageSitesWindow::unreadableSiteListIsReported()
{
    Window w;
    // Without t_key the site list cannot be read, so the error appears when the window opens and
    // the tree stays empty.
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
    // Return on the list does not reach the delete button; no question is asked and nothing is
    // deleted.
    QTest::keyClick(&w.list(), Qt::Key_Return);

    QVERIFY(shownNotices().isEmpty());
    QCOMPARE(w.f.count(u"t_site"_s), 3);
}

// The dialog opens on a site with no stored choice and gets google and baidu as its defaults.
// Unticking both makes accept refuse with one notice and save nothing. Ticking bing-cn and baidu
// then saves them in the engine list's order, baidu first, not in the order they were ticked.
void TestManageSitesWindow::siteSettingsKeepAtLeastOneEngine()
{
    TestDatabase f{siteDatabase()};
    const qint64 site = f.addSite(u"花店"_s, u"flowers.example"_s);
    const QList<EngineChoice> engines{
        {u"google"_s, u"Google"_s}, {u"baidu"_s, u"百度"_s}, {u"bing-cn"_s, u"必应"_s}};
    SiteSettingsDialog dialog(f.connection(), site, u"花店"_s, engines, {u"google"_s, u"baidu"_s});
    // Each engine's checkbox is named "engine_" followed by its key.
    auto box = [&](const QString& key) { return dialog.findChild<QCheckBox*>(u"engine_"_s + key); };
    // A site that made no choice shows the defaults ticked.
    QVERIFY(box(u"google"_s)->isChecked() && box(u"baidu"_s)->isChecked() && !box(u"bing-cn"_s)->isChecked());

    box(u"google"_s)->setChecked(false);
    box(u"baidu"_s)->setChecked(false);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Relies on init having reset MessageBox, so the refusal is the only notice recorded.
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).text, u"请至少勾选一个搜索引擎。"_s);
    QVERIFY(SiteEngines::read(f.connection(), site).engines.isEmpty());

    box(u"bing-cn"_s)->setChecked(true);
    box(u"baidu"_s)->setChecked(true);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(SiteEngines::read(f.connection(), site).engines, (QStringList{u"baidu"_s, u"bing-cn"_s}));
}

// QTEST_MAIN because the tests create windows, dialogs and check boxes.
QTEST_MAIN(TestManageSitesWindow)
#include "tst_manage_sites_window.moc"
