/*
 * Drives the add-site dialog through its widgets the way a user would, then checks what it showed
 * and what reached the database. Each test builds a fresh Window helper that owns a test database
 * with a fixed day and an AddSiteWindow shown on top of it. Controls are found by object name, so
 * a renamed control stops the run instead of quietly passing. init runs before every test function
 * and prepares the message-box seam, so each test compares only its own recorded notices.
 * Data-driven tests pair a _data function that lists the rows with a body that fetches them with
 * QFETCH.
 */
#include "AddSiteWindow.h"
#include "SiteEngines.h"
#include "SiteWindowHelpers.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// The add-site window driven the way a user does: typing into its fields, clicking its buttons
// and selecting in its keyword list, with the message boxes answered by the seam.
class TestAddSiteWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function. Test mode is switched on before reset so no
    // real box can open, and reset starts the seam afresh so a notice left by an earlier test
    // never shows up in shownNotices().
    void init();

    void layout_data();
    void layout();
    void tabOrderFollowsTheForm();

    void addKeyword_data();
    void addKeyword();
    void pastedLinesBecomeOneKeywordEach_data();
    void pastedLinesBecomeOneKeywordEach();
    void enterInSiteFieldsSavesNothing();
    void selectingAKeywordShowsIt();
    void changeKeyword_data();
    void changeKeyword();
    void removeKeyword();
    void removeWithoutSelectionIsRefused();

    void saveRefusesMissingNameOrDomain_data();
    void saveRefusesMissingNameOrDomain();
    void saveStoresSiteWithItsKeywords();
    void domainIsStoredAsItsHost();
    void enginesTickedAreStoredWithTheSite_data();
    void enginesTickedAreStoredWithTheSite();
    void notADomainIsRefusedAndKept_data();
    void notADomainIsRefusedAndKept();
    void saveWithoutKeywordsClosesQuietly();
    void knownDomainKeepsEverythingTyped();
    void failedWriteKeepsEverythingTyped();
    void cancelSavesNothing();
    void mnemonicsReachTheButtons();
};

namespace {

// Member order matters: f is declared before window, so the database exists when the dialog is
// built on f.database(), and it is destroyed after the dialog because members are destroyed in
// reverse order.
struct Window
{
    TestDatabase f{siteDatabase()};
    AddSiteWindow window{f.database()};

    // Shown at once so the visibility checks in stillOpen and the focus checks in the tests have a
    // real window to look at.
    Window() { window.show(); }

    // Field n is the line edit named 编辑框n. widget() stops the run with qFatal when no child of
    // that type and name exists.
    QLineEdit* edit(int n) { return widget<QLineEdit>(window, u"编辑框%1"_s.arg(n)); }
    QPushButton* button(int n) { return widget<QPushButton>(window, u"按钮%1"_s.arg(n)); }
    QListWidget* list() { return widget<QListWidget>(window, u"列表框1"_s); }

    void type(int field, const QString& text) { typeText(edit(field), text); }
    // Types each keyword into field 3 and clicks button 1, the add button. This works for several
    // keywords only because a successful add empties field 3, as addKeyword expects. Without that,
    // {"一", "二"} would leave a second item reading "一二".
    void addKeywords(const QStringList& keywords)
    {
        for (const QString& keyword : keywords) {
            type(3, keyword);
            button(1)->click();
        }
    }
    // ClearAndSelect leaves exactly one row selected, which the change and remove buttons act on.
    void select(int row) { list()->setCurrentRow(row, QItemSelectionModel::ClearAndSelect); }
    QStringList keywords()
    {
        QStringList texts;
        for (int row = 0; row < list()->count(); ++row)
            texts.append(list()->item(row)->text());
        return texts;
    }
    // Open means both still visible and not accepted. A save closes the dialog with Accepted, and
    // a cancel hides it, so either one makes this false.
    bool stillOpen() { return window.isVisible() && window.result() != QDialog::Accepted; }
};

} // namespace

void TestAddSiteWindow::init()
{
    MessageBox::setTestMode(true);
    MessageBox::reset();
}

// One row per control: its object name, the object name of its parent, its geometry inside that
// parent and its visible text. Text is empty where nothing is compared. The geometry of 分组框2 has a
// negative x of -64 and is expected exactly as given. Buttons 4 and 5 are placed relative to that
// group box.
void TestAddSiteWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    const QString window = u"AddSiteWindow"_s;
    const QString keywords = u"分组框1"_s;
    const QString buttons = u"分组框2"_s;
    QTest::newRow("标签1") << u"标签1"_s << window << QRect(16, 16, 53, 20) << u"网站名称:"_s;
    QTest::newRow("编辑框1") << u"编辑框1"_s << window << QRect(72, 16, 400, 20) << QString();
    QTest::newRow("标签2") << u"标签2"_s << window << QRect(16, 40, 53, 20) << u"网站域名:"_s;
    QTest::newRow("编辑框2") << u"编辑框2"_s << window << QRect(72, 40, 400, 20) << QString();
    QTest::newRow("分组框1") << u"分组框1"_s << window << QRect(32, 80, 448, 160) << u"关键词"_s;
    QTest::newRow("标签3") << u"标签3"_s << keywords << QRect(16, 16, 41, 20) << u"关键词:"_s;
    QTest::newRow("编辑框3") << u"编辑框3"_s << keywords << QRect(61, 16, 136, 20) << QString();
    QTest::newRow("按钮1") << u"按钮1"_s << keywords << QRect(200, 16, 48, 20) << u"添加"_s;
    QTest::newRow("标签4") << u"标签4"_s << keywords << QRect(16, 45, 41, 20) << u"关键词:"_s;
    QTest::newRow("编辑框4") << u"编辑框4"_s << keywords << QRect(61, 45, 136, 20) << QString();
    QTest::newRow("按钮2") << u"按钮2"_s << keywords << QRect(200, 45, 48, 20) << u"修改"_s;
    QTest::newRow("标签5") << u"标签5"_s << keywords << QRect(16, 72, 41, 20) << u"关键词:"_s;
    QTest::newRow("编辑框5") << u"编辑框5"_s << keywords << QRect(61, 72, 136, 20) << QString();
    QTest::newRow("按钮3") << u"按钮3"_s << keywords << QRect(200, 72, 48, 20) << u"删除"_s;
    QTest::newRow("列表框1") << u"列表框1"_s << keywords << QRect(264, 16, 168, 136) << QString();
    QTest::newRow("分组框2") << u"分组框2"_s << window << QRect(-64, 248, 568, 96) << QString();
    QTest::newRow("按钮4") << u"按钮4"_s << buttons << QRect(336, 16, 80, 25) << u"确认添加(&A)"_s;
    QTest::newRow("按钮5") << u"按钮5"_s << buttons << QRect(432, 16, 80, 25) << u"取消(&C)"_s;
}

// The title and size checks repeat on every row, so a wrong window size fails every row at once.
void TestAddSiteWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    Window w;
    QCOMPARE(w.window.windowTitle(), u"添加网站"_s);
    QCOMPARE(w.window.size(), QSize(503, 339));

    QWidget* control = widget<QWidget>(w.window, name);
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(control->geometry(), geometry);
    // Text is checked according to the widget kind. For a line edit the text column is ignored and
    // only the read-only flag is checked, which is true only for 编辑框5. The list widget gets no
    // text check at all.
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), text);
    else if (auto* button = qobject_cast<QPushButton*>(control))
        QCOMPARE(button->text(), text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        QCOMPARE(group->title(), text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        QCOMPARE(edit->isReadOnly(), name == u"编辑框5"_s);
}

// Walks nextInFocusChain from field 1 until it comes back to field 1, so the whole chain is
// covered. Only widgets whose focus policy includes Tab focus are kept, which drops labels and
// group boxes. 导入按钮 has no numbered helper, so its place is checked only here.
void TestAddSiteWindow::tabOrderFollowsTheForm()
{
    Window w;
    const QStringList expected{u"编辑框1"_s, u"编辑框2"_s,  u"编辑框3"_s, u"按钮1"_s,
                               u"列表框1"_s, u"编辑框4"_s,  u"按钮2"_s,   u"编辑框5"_s,
                               u"按钮3"_s,   u"导入按钮"_s, u"按钮4"_s,   u"按钮5"_s};
    QStringList order;
    QWidget* current = w.edit(1);
    do {
        if (current->focusPolicy() & Qt::TabFocus)
            order.append(current->objectName());
        current = current->nextInFocusChain();
    } while (current != w.edit(1));
    QCOMPARE(order, expected);
}

// Adding keeps the text exactly as typed, spaces included, unlike a change, which trims. Empty
// text is refused and leaves the field empty. Text of only spaces is refused and left in the field
// as typed. Return in field 3 does the same as the add button.
void TestAddSiteWindow::addKeyword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressEnter");
    QTest::addColumn<QStringList>("expectedList");
    QTest::addColumn<QString>("expectedField");
    QTest::addColumn<QList<Notice>>("expectedNotices");

    const QList<Notice> none;
    const QList<Notice> refused{info(u"您必须输入关键词内容才能添加！"_s)};
    QTest::newRow("clicked") << u"关键词排名"_s << false << QStringList{u"关键词排名"_s} << QString() << none;
    QTest::newRow("enter") << u"seo"_s << true << QStringList{u"seo"_s} << QString() << none;
    QTest::newRow("spaces kept") << u"  带空格  "_s << false << QStringList{u"  带空格  "_s} << QString()
                                 << none;
    QTest::newRow("empty") << QString() << false << QStringList() << QString() << refused;
    QTest::newRow("only spaces") << u"   "_s << false << QStringList() << u"   "_s << refused;
    QTest::newRow("only spaces, enter") << u"   "_s << true << QStringList() << u"   "_s << refused;
}

// Focus starts in field 1, and typing sends key events straight to field 3 without moving focus.
// So after a refusal, the check that focus is in field 3 proves the window moved it there.
void TestAddSiteWindow::addKeyword()
{
    QFETCH(QString, typed);
    QFETCH(bool, pressEnter);
    QFETCH(QStringList, expectedList);
    QFETCH(QString, expectedField);
    QFETCH(QList<Notice>, expectedNotices);

    Window w;
    w.edit(1)->setFocus();
    w.type(3, typed);
    if (pressEnter)
        QTest::keyClick(w.edit(3), Qt::Key_Return);
    else
        w.button(1)->click();

    QCOMPARE(w.keywords(), expectedList);
    QCOMPARE(w.edit(3)->text(), expectedField);
    QCOMPARE(shownNotices(), expectedNotices);
    if (!expectedNotices.isEmpty())
        QCOMPARE(w.window.focusWidget(), w.edit(3));
    QVERIFY(w.stillOpen());
}

// Lines are split on both "\n" and "\r\n", blank lines are dropped, and spaces inside a line are
// kept. So "一\n二\r\n\n 三 \n" gives 一, 二 and " 三 ". "\n \n" gives nothing, because a line of one
// space counts as blank. A single line with no line break stays in the field instead.
void TestAddSiteWindow::pastedLinesBecomeOneKeywordEach_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("expectedList");
    QTest::addColumn<QString>("expectedField");

    QTest::newRow("several lines") << u"一\n二\r\n\n 三 \n"_s << QStringList{u"一"_s, u"二"_s, u" 三 "_s}
                                   << QString();
    QTest::newRow("blank lines only") << u"\n \n"_s << QStringList() << QString();
    // One line waits in the field for "添加", as typed text does.
    QTest::newRow("one line") << u"单个"_s << QStringList() << u"单个"_s;
}

// A keyword is added first so the test shows that pasted lines are appended after it, not
// replacing it. The paste is sent as the standard paste key sequence to the focused field, so it
// goes through the edit's normal paste path from the clipboard.
void TestAddSiteWindow::pastedLinesBecomeOneKeywordEach()
{
    QFETCH(QString, pasted);
    QFETCH(QStringList, expectedList);
    QFETCH(QString, expectedField);

    Window w;
    w.addKeywords({u"已有"_s});
    QGuiApplication::clipboard()->setText(pasted);
    w.edit(3)->setFocus();
    QTest::keySequence(w.edit(3), QKeySequence::Paste);

    QCOMPARE(w.keywords(), QStringList{u"已有"_s} + expectedList);
    QCOMPARE(w.edit(3)->text(), expectedField);
    QVERIFY(shownNotices().isEmpty());
    QVERIFY(w.stillOpen());
}

// Return in the name and domain fields must neither save the site (t_site stays empty) nor be
// treated as adding an empty keyword (no refusal notice).
void TestAddSiteWindow::enterInSiteFieldsSavesNothing()
{
    Window w;
    w.type(1, u"甲站"_s);
    QTest::keyClick(w.edit(1), Qt::Key_Return);
    w.type(2, u"a.example"_s);
    QTest::keyClick(w.edit(2), Qt::Key_Return);

    // Half a form is neither saved nor taken for an empty keyword.
    QVERIFY(shownNotices().isEmpty());
    QVERIFY(w.stillOpen());
    QCOMPARE(w.f.count(u"t_site"_s), 0);
}

// Selecting a row copies its exact text, surrounding spaces included, into both the editable field
// 4 and the read-only field 5.
void TestAddSiteWindow::selectingAKeywordShowsIt()
{
    Window w;
    w.addKeywords({u"一"_s, u" 二 "_s});
    w.select(1);
    QCOMPARE(w.edit(4)->text(), u" 二 "_s);
    QCOMPARE(w.edit(5)->text(), u" 二 "_s);

    // Losing the selection leaves the fields as they were.
    w.list()->clearSelection();
    QCOMPARE(w.edit(4)->text(), u" 二 "_s);
    QCOMPARE(w.edit(5)->text(), u" 二 "_s);
    QVERIFY(shownNotices().isEmpty());
}

// A change is stored trimmed, so "  新的  " becomes 新的. Empty text or text of only spaces is refused
// and the list is left alone. With nothing selected, clicking 修改 does nothing and shows nothing,
// even when the field is empty. So the selection is checked before the text.
void TestAddSiteWindow::changeKeyword_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QStringList>("expectedList");
    QTest::addColumn<QList<Notice>>("expectedNotices");

    QTest::newRow("stored trimmed") << true << u"  新的  "_s << QStringList{u"一"_s, u"新的"_s}
                                    << QList<Notice>();
    QTest::newRow("empty") << true << QString() << QStringList{u"一"_s, u"二"_s}
                           << QList<Notice>{
                                  info(u"关键词内容不能为空。如果想删除关键词。请单击删除按钮！"_s)};
    QTest::newRow("only spaces") << true << u"   "_s << QStringList{u"一"_s, u"二"_s}
                                 << QList<Notice>{
                                        info(u"关键词内容不能为空。如果想删除关键词。请单击删除按钮！"_s)};
    QTest::newRow("nothing selected")
        << false << u"新的"_s << QStringList{u"一"_s, u"二"_s} << QList<Notice>();
    QTest::newRow("nothing selected, empty")
        << false << QString() << QStringList{u"一"_s, u"二"_s} << QList<Notice>();
}

// Field 4 is cleared first because selecting row 1 filled it with 二, and typing would otherwise
// append to it. After a successful change, field 5 shows the trimmed new text.
void TestAddSiteWindow::changeKeyword()
{
    QFETCH(bool, selected);
    QFETCH(QString, replacement);
    QFETCH(QStringList, expectedList);
    QFETCH(QList<Notice>, expectedNotices);

    Window w;
    w.addKeywords({u"一"_s, u"二"_s});
    if (selected)
        w.select(1);
    w.edit(4)->clear();
    w.type(4, replacement);
    w.button(2)->click();

    QCOMPARE(w.keywords(), expectedList);
    QCOMPARE(shownNotices(), expectedNotices);
    if (!expectedNotices.isEmpty())
        QCOMPARE(w.window.focusWidget(), w.edit(4));
    if (selected && expectedNotices.isEmpty())
        QCOMPARE(w.edit(5)->text(), u"新的"_s);
}

// After a removal no row is selected and both fields are emptied, so nothing stale can be changed
// or removed by a second click.
void TestAddSiteWindow::removeKeyword()
{
    Window w;
    w.addKeywords({u"一"_s, u"二"_s, u"三"_s});
    w.select(1);
    w.button(3)->click();

    QCOMPARE(w.keywords(), (QStringList{u"一"_s, u"三"_s}));
    QVERIFY(w.list()->selectedItems().isEmpty());
    QCOMPARE(w.edit(4)->text(), QString());
    QCOMPARE(w.edit(5)->text(), QString());
    QVERIFY(shownNotices().isEmpty());
}

void TestAddSiteWindow::removeWithoutSelectionIsRefused()
{
    Window w;
    w.addKeywords({u"一"_s});
    w.button(3)->click();

    QCOMPARE(w.keywords(), QStringList{u"一"_s});
    QCOMPARE(shownNotices(),
             QList<Notice>{info(u"请从右边的列表里选择一个要删除的关键词，然后才能执行删除操作！"_s)});
}

// The name is checked before the domain, so the "neither" row reports the name. Text of only
// spaces counts as missing. focusedField is the number of the field that should receive focus: 1
// for the name and 2 for the domain.
void TestAddSiteWindow::saveRefusesMissingNameOrDomain_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focusedField");

    QTest::newRow("no name") << QString() << u"a.example"_s << u"网站名字不能为空！"_s << 1;
    QTest::newRow("name of spaces") << u"   "_s << u"a.example"_s << u"网站名字不能为空！"_s << 1;
    QTest::newRow("no domain") << u"甲站"_s << QString() << u"网站域名不能为空！"_s << 2;
    QTest::newRow("domain of spaces") << u"甲站"_s << u"  "_s << u"网站域名不能为空！"_s << 2;
    QTest::newRow("neither") << QString() << QString() << u"网站名字不能为空！"_s << 1;
}

// Focus is put on field 3 before saving, so the focus check proves the window moved focus to the
// faulty field. Nothing typed is lost, and no site row is written.
void TestAddSiteWindow::saveRefusesMissingNameOrDomain()
{
    QFETCH(QString, name);
    QFETCH(QString, domain);
    QFETCH(QString, message);
    QFETCH(int, focusedField);

    Window w;
    w.type(1, name);
    w.type(2, domain);
    w.addKeywords({u"一"_s});
    w.edit(3)->setFocus();
    w.button(4)->click();

    QCOMPARE(shownNotices(), QList<Notice>{info(message)});
    QCOMPARE(w.window.focusWidget(), w.edit(focusedField));
    QVERIFY(w.stillOpen());
    QCOMPARE(w.edit(1)->text(), name);
    QCOMPARE(w.edit(2)->text(), domain);
    QCOMPARE(w.keywords(), QStringList{u"一"_s});
    QCOMPARE(w.f.count(u"t_site"_s), 0);
}

// The name and domain are stored trimmed, so "  我的网站 " is stored as 我的网站. Another site is made
// current beforehand, so the last checks can show that saving leaves it current.
void TestAddSiteWindow::saveStoresSiteWithItsKeywords()
{
    Window w;
    const qint64 current = w.f.addSite(u"旧站"_s, u"old.example"_s, {u"旧词"_s});
    w.f.makeCurrent(current);

    w.type(1, u"  我的网站 "_s);
    w.type(2, u" www.example.com  "_s);
    w.addKeywords({u" 关键词 "_s, u"排名"_s, u"排名"_s});
    w.button(4)->click();

    QCOMPARE(shownNotices(),
             QList<Notice>{info(u"添加网站成功。如需统计数据，请到‘选择网站’菜单里设置为当前网站。"_s)});
    QVERIFY(!w.window.isVisible());
    QCOMPARE(w.window.result(), int(QDialog::Accepted));

    const qint64 site = w.f.scalar(u"SELECT ID FROM t_site WHERE site_domain='www.example.com'"_s);
    QCOMPARE(w.f.texts(u"SELECT site_name FROM t_site WHERE ID=?"_s, {site}), QStringList{u"我的网站"_s});
    // The same keyword twice in the list is saved twice.
    QCOMPARE(w.f.texts(u"SELECT \"key\" FROM t_key WHERE site_id=? ORDER BY ID"_s, {site}),
             (QStringList{u"关键词"_s, u"排名"_s, u"排名"_s}));
    // The new site does not become current.
    QCOMPARE(w.f.scalar(u"SELECT focus FROM t_site WHERE ID=?"_s, {site}), 0);
    QCOMPARE(w.f.currentSite().siteId, current);
}

// The defaults are google and baidu. Unticking google and ticking so360 leaves baidu and so360
// ticked, and that list is stored. Leaving the defaults as they are stores no list at all.
void TestAddSiteWindow::enginesTickedAreStoredWithTheSite_data()
{
    QTest::addColumn<QStringList>("untick");
    QTest::addColumn<QStringList>("tick");
    QTest::addColumn<QStringList>("stored"); // empty: the site follows the default engines
    QTest::newRow("the defaults are no choice") << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("Baidu and 360") << QStringList{u"google"_s} << QStringList{u"so360"_s}
                                   << QStringList{u"baidu"_s, u"so360"_s};
}

// Engine choices are key and label pairs, followed by the keys ticked by default. Each choice gets
// a checkbox named "engine_" followed by its key, and the tests look it up by that name.
void TestAddSiteWindow::enginesTickedAreStoredWithTheSite()
{
    QFETCH(QStringList, untick);
    QFETCH(QStringList, tick);
    QFETCH(QStringList, stored);
    Window w;
    w.window.setEngineChoices(
        {{u"google"_s, u"Google"_s}, {u"baidu"_s, u"百度"_s}, {u"so360"_s, u"360搜索"_s}},
        {u"google"_s, u"baidu"_s});
    for (const QString& key : untick)
        w.window.findChild<QCheckBox*>(u"engine_"_s + key)->setChecked(false);
    for (const QString& key : tick)
        w.window.findChild<QCheckBox*>(u"engine_"_s + key)->setChecked(true);
    w.type(1, u"测试站"_s);
    w.type(2, u"example.com"_s);
    w.button(4)->click();

    QCOMPARE(w.window.result(), int(QDialog::Accepted));
    const qint64 site = w.f.scalar(u"SELECT ID FROM t_site WHERE site_domain='example.com'"_s);
    QCOMPARE(SiteEngines::read(w.f.connection(), site).engines, stored);
}

void TestAddSiteWindow::domainIsStoredAsItsHost()
{
    Window w;
    w.f.addSite(u"旧站"_s, u"old.example"_s);
    w.type(1, u"测试站"_s);
    w.type(2, u"https://www.Test-Site.com/index.html"_s);
    w.button(4)->click();

    QVERIFY(shownNotices().isEmpty());
    QCOMPARE(w.window.result(), int(QDialog::Accepted));
    QCOMPARE(w.f.texts(u"SELECT site_domain FROM t_site ORDER BY ID"_s),
             (QStringList{u"old.example"_s, u"www.test-site.com"_s}));
}

void TestAddSiteWindow::notADomainIsRefusedAndKept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("a word") << u"测试"_s;
    QTest::newRow("a scheme") << u"http://"_s;
    QTest::newRow("spaces inside") << u"my site.com"_s;
}

void TestAddSiteWindow::notADomainIsRefusedAndKept()
{
    QFETCH(QString, typed);

    Window w;
    w.type(1, u"甲站"_s);
    w.type(2, typed);
    w.addKeywords({u"一"_s});
    w.button(4)->click();

    QCOMPARE(shownNotices(),
             QList<Notice>{info(
                 u"“%1”不是一个网站域名。\n请只填写网站的域名，例如：example.com 或 www.example.com"_s.arg(
                     typed))});
    QVERIFY(w.stillOpen());
    QCOMPARE(w.window.focusWidget(), w.edit(2));
    QCOMPARE(w.edit(1)->text(), u"甲站"_s);
    QCOMPARE(w.edit(2)->text(), typed);
    QCOMPARE(w.keywords(), QStringList{u"一"_s});
    QCOMPARE(w.f.count(u"t_site"_s), 0);
}

// Unlike saveStoresSiteWithItsKeywords, a site saved without keywords shows no notice at all. The
// dialog is still accepted and no keyword rows are written.
void TestAddSiteWindow::saveWithoutKeywordsClosesQuietly()
{
    Window w;
    w.type(1, u"甲站"_s);
    w.type(2, u"a.example"_s);
    w.button(4)->click();

    QVERIFY(shownNotices().isEmpty());
    QCOMPARE(w.window.result(), int(QDialog::Accepted));
    QCOMPARE(w.f.texts(u"SELECT site_domain FROM t_site"_s), QStringList{u"a.example"_s});
    QCOMPARE(w.f.count(u"t_key"_s), 0);
}

// The domain is compared after trimming, so " a.example " collides with the stored a.example. The
// fields keep the text as typed, and no keyword rows are written. clearShown empties the record so
// the second attempt starts clean, and the same window then saves both keywords.
void TestAddSiteWindow::knownDomainKeepsEverythingTyped()
{
    Window w;
    w.f.addSite(u"甲站"_s, u"a.example"_s);

    w.type(1, u"另一个站"_s);
    w.type(2, u" a.example "_s);
    w.addKeywords({u"一"_s, u"二"_s});
    w.button(4)->click();

    QCOMPARE(shownNotices(), QList<Notice>{info(u"对不起,该域名的网站已经存在，请不要重复添加。"_s)});
    QVERIFY(w.stillOpen());
    QCOMPARE(w.edit(1)->text(), u"另一个站"_s);
    QCOMPARE(w.edit(2)->text(), u" a.example "_s);
    QCOMPARE(w.keywords(), (QStringList{u"一"_s, u"二"_s}));
    QCOMPARE(w.window.focusWidget(), w.edit(2));
    QCOMPARE(w.f.count(u"t_site"_s), 1);
    QCOMPARE(w.f.count(u"t_key"_s), 0);

    // Corrected, the same window saves the site.
    MessageBox::clearShown();
    w.edit(2)->clear();
    w.type(2, u"b.example"_s);
    w.button(4)->click();
    QCOMPARE(w.window.result(), int(QDialog::Accepted));
    QCOMPARE(w.f.count(u"t_key"_s), 2);
}

// Only inserts into t_key are made to fail. The error notice must begin with 网站没有添加成功 and carry
// the reason raised by the failing write.
void TestAddSiteWindow::failedWriteKeepsEverythingTyped()
{
    Window w;
    w.f.failWrites(u"INSERT"_s, u"t_key"_s);

    w.type(1, u"甲站"_s);
    w.type(2, u"a.example"_s);
    w.addKeywords({u"一"_s});
    w.button(4)->click();

    QVERIFY(shownOneWriteError(u"网站没有添加成功"_s));
    QVERIFY(w.stillOpen());
    QCOMPARE(w.edit(1)->text(), u"甲站"_s);
    QCOMPARE(w.edit(2)->text(), u"a.example"_s);
    QCOMPARE(w.keywords(), QStringList{u"一"_s});
    // The site and its keywords are stored together or not at all.
    QCOMPARE(w.f.count(u"t_site"_s), 0);
}

// Button 5 rejects the dialog: it closes with Rejected, shows nothing and stores nothing, even
// with a full form and a keyword in the list.
void TestAddSiteWindow::cancelSavesNothing()
{
    Window w;
    w.type(1, u"甲站"_s);
    w.type(2, u"a.example"_s);
    w.addKeywords({u"一"_s});
    w.button(5)->click();

    QVERIFY(!w.window.isVisible());
    QCOMPARE(w.window.result(), int(QDialog::Rejected));
    QVERIFY(shownNotices().isEmpty());
    QCOMPARE(w.f.count(u"t_site"_s), 0);
}

// The window must be active for Alt mnemonics to be delivered as shortcuts, hence the wait. Alt+A
// presses 确认添加 with an empty name and gets the name refusal. Alt+C presses 取消 and closes the
// dialog.
void TestAddSiteWindow::mnemonicsReachTheButtons()
{
    Window w;
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));

    // A mnemonic presses its button visibly, so the click lands a moment later.
    QTest::keyClick(w.edit(1), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(shownNotices(), QList<Notice>{info(u"网站名字不能为空！"_s)});

    QTest::keyClick(w.edit(1), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!w.window.isVisible());
    QCOMPARE(w.window.result(), int(QDialog::Rejected));
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(TestAddSiteWindow)
#include "tst_add_site_window.moc"
