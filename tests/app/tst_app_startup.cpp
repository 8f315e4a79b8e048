/*
 * Qt Test cases for start-up through AppContext and MainWindow. Each test builds a database in a
 * temporary folder, by TestDatabase or by hand, closes its own connection, then runs startUp() and
 * checks the message boxes, the site pane, the keyword list, the grid's size and contents, and
 * whether the file changed. MessageBox test mode records boxes instead of showing them, and init()
 * empties that record so counts never carry over between tests.
 */
#include "AppContext.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "RankingGridModel.h"
#include "RankingGridView.h"
#include "SchemaFile.h"
#include "StartHint.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class AppStartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init() { MessageBox::reset(); }

    void databaseBesideTheExecutable();
    void unusableDatabase_data();
    void unusableDatabase();
    void folderWithSpacesAndChinese();
    void olderFileIsBackedUpAndUpgraded();
    void newerFileOpensReadOnly();
    void noCurrentSite_data();
    void noCurrentSite();
    void currentSiteWithoutKeywords();
    void currentSiteWithHistory();
};

namespace {

// The store's notices go through the message-box seam, so the tests see them in MessageBox::shown().
TestDatabase::Options uiDatabase(const QString& subfolder = {})
{
    // A fixed today keeps backup names and grid days the same on every run.
    return {.today = QDate(2026, 12, 8), .subfolder = subfolder};
}

QString sitePaneText(const MainWindow& window)
{
    // The pane is found by its object name; "<no pane>" makes a missing pane fail the comparison
    // instead of crashing.
    const auto* pane = window.findChild<QLabel*>(u"状态条1窗格1"_s);
    return pane ? pane->text() : u"<no pane>"_s;
}

// What a test leaves at the database path, to show that start-up changed nothing.
QByteArray snapshot(const QString& path)
{
    // Missing, folder, unreadable and file contents are told apart so a before-and-after
    // comparison shows start-up wrote nothing.
    const QFileInfo info(path);
    if (!info.exists())
        return "missing";
    if (info.isDir())
        return "folder";
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QByteArray("file:" + file.readAll()) : QByteArray("unreadable");
}

} // namespace

void AppStartupTest::databaseBesideTheExecutable()
{
    QCOMPARE(AppContext::databasePathIn(u"C:/Program Files/关键词 排名"_s),
             u"C:/Program Files/关键词 排名/data.mdb"_s);
    // A trailing slash does not give a doubled separator.
    QCOMPARE(AppContext::databasePathIn(u"/opt/keyrank/"_s), u"/opt/keyrank/data.mdb"_s);
}

void AppStartupTest::unusableDatabase_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says"); // the start of what the user is told
    // Missing keeps the program's old words; the others say what is wrong instead.
    QTest::newRow("missing") << u"missing"_s << u"数据库文件没有找到,请检查。"_s;
    QTest::newRow("text file") << u"text"_s << u"数据库文件已损坏，或者不是本程序的数据库。"_s;
    QTest::newRow("empty file") << u"empty"_s << u"数据库文件已损坏，或者不是本程序的数据库。"_s;
    QTest::newRow("database without the tables") << u"tableless"_s << u"这个文件不是本程序的数据库"_s;
    QTest::newRow("folder") << u"folder"_s << u"数据库文件没有找到,请检查。"_s;
}

void AppStartupTest::unusableDatabase()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = AppContext::databasePathIn(dir.path());
    if (kind == u"text") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is given because the text holds a NUL; the bytes are not an SQLite database.
        file.write("Standard Jet DB\0 not really", 27);
    } else if (kind == u"empty") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == u"tableless") {
        // A real database of the program's schema, made unusable by dropping one table.
        QVERIFY(SchemaFile::createDatabase(path));
        Connection connection;
        QVERIFY(connection.open(path));
        QVERIFY(connection.execute(u"DROP TABLE t_order"_s));
    } else if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(u"data.mdb"_s));
    }
    const QByteArray before = snapshot(path);

    AppContext context(path);
    MainWindow window(context.database());
    QVERIFY(!context.startUp(window));

    QCOMPARE(MessageBox::shown().size(), 1);
    const MessageBox::Shown& box = MessageBox::shown().first();
    QVERIFY2(box.text.startsWith(says), qPrintable(box.text));
    QCOMPARE(box.title, u"错误"_s);
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, MessageBox::Buttons(QMessageBox::Ok));
    QVERIFY(!window.isVisible());
    QVERIFY(!context.connection().isOpen());
    QCOMPARE(window.rankingGridModel()->rowCount(), 0);
    QCOMPARE(snapshot(path), before);
    // In the missing case the folder stays empty, so start-up must not create a database where
    // none was.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             kind == u"missing" ? 0 : 1);
}

void AppStartupTest::folderWithSpacesAndChinese()
{
    TestDatabase db(uiDatabase(u"Program Files/关键词 排名 统计"_s));
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    db.addKeyword(site, u"关键词"_s);
    // Closed so that AppContext is the only one with the file open.
    db.connection().close();

    AppContext context(AppContext::databasePathIn(db.folder()));
    MainWindow window(context.database());
    QVERIFY(context.startUp(window));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(sitePaneText(window), u"[示例] example.com   关键词数目:1"_s);
}

void AppStartupTest::olderFileIsBackedUpAndUpgraded()
{
    TestDatabase::Options options = uiDatabase();
    // Version 0 makes the file older than the program; the backup name then carries that version
    // and the fixed day, 20261208.
    options.schemaVersion = 0;
    TestDatabase db(std::move(options));
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {u"鲜花"_s}, true);
    db.addRecord(db.keywordId(site, u"鲜花"_s), QDate(2026, 12, 1), u"4"_s, u"100+"_s);
    db.connection().close();

    AppContext context(db.path(), std::make_unique<FixedClock>(QDate(2026, 12, 8)));
    MainWindow window(context.database());
    QVERIFY(context.startUp(window));

    // The user hears of it once, with where the old file went; the history is all there.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().at(0).text.contains(db.path() + u".bak-0-20261208"_s));
    QVERIFY(QFileInfo::exists(db.path() + u".bak-0-20261208"_s));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Three rows are the two header rows plus the one day, 2026-12-01. QTRY waits because days are
    // read only once the window is on screen.
    QTRY_COMPARE(window.rankingGridModel()->rowCount(), 3);
    QVERIFY(!context.isReadOnly());
}

void AppStartupTest::newerFileOpensReadOnly()
{
    TestDatabase db(uiDatabase());
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {u"鲜花"_s}, true);
    // A schema version above what the program knows makes start-up open the file read-only.
    db.exec(u"PRAGMA user_version = 99"_s);
    db.connection().close();
    const QByteArray before = snapshot(db.path());

    AppContext context(db.path(), std::make_unique<FixedClock>(QDate(2026, 12, 8)));
    MainWindow window(context.database());
    QVERIFY(context.startUp(window));

    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().at(0).text.contains(u"只能查看，无法保存排名"_s));
    QVERIFY(context.isReadOnly());
    QCOMPARE(sitePaneText(window), u"[示例] example.com   关键词数目:1"_s);
    // The write must fail instead of changing the file, which the snapshot after closing confirms.
    QCOMPARE(context.database().AddKeyword(site, u"玫瑰"_s).status, StoreResult::Status::Failed);
    context.connection().close();
    QCOMPARE(snapshot(db.path()), before);
}

void AppStartupTest::noCurrentSite_data()
{
    QTest::addColumn<QList<int>>("focus");
    QTest::newRow("no sites") << QList<int>{};
    // One flag per site, 1 marking it current; two current sites are treated the same as none.
    QTest::newRow("none marked current") << QList<int>{0, 0};
    QTest::newRow("two marked current") << QList<int>{1, 0, 1};
}

void AppStartupTest::noCurrentSite()
{
    QFETCH(QList<int>, focus);
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    for (int i = 0; i < focus.size(); ++i) {
        const qint64 site = db.addSite(u"站%1"_s.arg(i), u"s%1.com"_s.arg(i), {}, focus.at(i) == 1);
        const qint64 keyword = db.addKeyword(site, u"词%1"_s.arg(i));
        // Each site has a keyword and a record, so an empty grid comes from having no current site
        // and not from having no data.
        db.addRecord(keyword, u"2026-12-08"_s, u"1"_s, u"2"_s);
    }
    db.connection().close();

    AppContext context(db.path());
    MainWindow window(context.database());
    QVERIFY(context.startUp(window));
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(context.connection().isOpen());

    QCOMPARE(sitePaneText(window), QString());
    QCOMPARE(window.keywordList()->count(), 0);
    QCOMPARE(window.rankingGridModel()->rowCount(), 0);
    QCOMPARE(window.rankingGridModel()->columnCount(), 0);
    // In the grid's place, what to do next: add a site, or choose one of those there are.
    QVERIFY(window.startHint()->isVisibleTo(&window));
    QVERIFY(!window.rankingGrid()->isVisibleTo(&window));
    // With no sites the hint asks to add one; with sites it asks to choose one.
    QVERIFY(window.startHint()->text().contains(focus.isEmpty() ? u"添加一个网站"_s : u"选择一个网站"_s));
    // Nothing a ranking run could take for a keyword.
    QCOMPARE(context.currentSite().siteId, 0);
    QVERIFY(context.currentSite().keywords.isEmpty());
}

void AppStartupTest::currentSiteWithoutKeywords()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    db.addSite(u"空站"_s, u"empty.cn"_s, {}, true);
    db.connection().close();

    AppContext context(db.path());
    MainWindow window(context.database());
    QVERIFY(context.startUp(window));
    QCOMPARE(sitePaneText(window), u"[空站] empty.cn   关键词数目:0"_s);
    QCOMPARE(window.keywordList()->count(), 0);
    // The grid is still refreshed: the two header rows over the day column.
    QCOMPARE(window.rankingGridModel()->rowCount(), 2);
    QCOMPARE(window.rankingGridModel()->columnCount(), 1);
}

void AppStartupTest::currentSiteWithHistory()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    // A second site that is not current; its keywords must not appear.
    db.addSite(u"别的"_s, u"other.org"_s);
    const qint64 site = db.addSite(u"我的网站"_s, u"www.example.com"_s, {}, true);
    const qint64 first = db.addKeyword(site, u"英语培训"_s);
    const qint64 second = db.addKeyword(site, u"seo"_s);
    db.addRank(first, QDate(2026, 12, 7), u"google"_s, u"found"_s, 3);
    db.addRank(first, QDate(2026, 12, 7), u"baidu"_s, u"not-found"_s);
    db.addRank(second, QDate(2026, 12, 8), u"google"_s, u"found"_s, 1);
    db.addRank(second, QDate(2026, 12, 8), u"baidu"_s, u"found"_s, 2);
    db.connection().close();

    AppContext context(db.path(), std::make_unique<FixedClock>(QDate(2026, 12, 8)));
    MainWindow window(context.database());
    QVERIFY(context.startUp(window));
    // Laid out for the site, but no day is read before the window is on screen.
    QCOMPARE(window.rankingGridModel()->rowCount(), 2);
    QCOMPARE(window.rankingGridModel()->columnCount(), 5);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(sitePaneText(window), u"[我的网站] www.example.com   关键词数目:2"_s);
    QVERIFY(!window.startHint()->isVisible());
    QVERIFY(window.rankingGrid()->isVisible());
    QCOMPARE(window.keywordList()->count(), 2);
    QCOMPARE(window.keywordList()->item(1)->text(), u"seo"_s);
    const QAbstractItemModel* grid = window.rankingGridModel();
    // Four rows: the two headers, then 2026-12-08 and 2026-12-07, newest first.
    QTRY_COMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->columnCount(), 5);
    QCOMPARE(grid->index(2, 0).data().toString(), u"2026-12-8"_s);
    // Row 3 is 2026-12-07: the first keyword was found at 3 on the first engine, and its not-found
    // answer on the second shows as "100+".
    QCOMPARE(grid->index(3, 1).data().toString(), u"3"_s);
    QCOMPARE(grid->index(3, 2).data().toString(), u"100+"_s);
    // The clock is the fixed one passed in, not the system's.
    QCOMPARE(context.clock().today(), QDate(2026, 12, 8));
}

QTEST_MAIN(AppStartupTest)
#include "tst_app_startup.moc"
