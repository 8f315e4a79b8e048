/*
 * Tests the keyword import and CSV history export commands as a user reaches them from the main
 * window and the add-site window. Each test builds its own temporary database, queues the file the
 * dialog should return, runs the command, and then checks three things: the file on disk, the rows
 * in the store, and the texts the message boxes recorded. MessageBox and FileDialog are switched
 * into test mode once, then cleared before every test so no answer or notice leaks between tests.
 */
#include "AddSiteWindow.h"
#include "EngineProfiles.h"
#include "FileDialog.h"
#include "HistoryExportCommand.h"
#include "KeywordImportCommand.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "RankingGridModel.h"
#include "TestDatabase.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A fixed "today" makes the file name the export proposes, and any date-based defaults, the same
// on every run.
const QDate Today(2026, 12, 8);
// The byte-order mark the exported file must begin with, checked and then stripped before the text
// is compared.
const QByteArray Bom("\xEF\xBB\xBF");

// Options for every database here: only the fixed today is set.
TestDatabase::Options uiDatabase()
{
    return {.today = Today};
}

// On failure it returns a marker instead of an empty array, so a missing file shows up plainly in
// a QCOMPARE failure message.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Returns true only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Collects the item texts in row order, so a whole list can be compared in one QCOMPARE.
QStringList listTexts(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts.append(list.item(row)->text());
    return texts;
}

} // namespace

// "导出CSV" and "导入关键词" from the windows: the file dialogs and boxes answered through their
// seams, the files in a temporary folder.
class HistoryCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In test mode the dialogs do not block: the tests queue file choices with
    // FileDialog::setNextAnswer and read back shown boxes through MessageBox::shown().
    void initTestCase()
    {
        MessageBox::setTestMode(true);
        FileDialog::setTestMode(true);
    }
    // Clears the recorded dialogs and any queued answer, so each test sees only its own.
    void init()
    {
        MessageBox::reset();
        FileDialog::reset();
    }

    void exportWritesTheCurrentSitesHistory();
    void exportCancelledKeepsTheFileItWouldReplace();
    void failedExportLeavesNoFile();
    void exportNeedsACurrentSite();
    void importAddsTheFilesKeywords_data();
    void importAddsTheFilesKeywords();
    void refusedImportAddsNothing();
    void unreadableFileIsReported();
    void cancelledImportDoesNothing();
    void addSiteWindowImportsIntoItsList();
};

void HistoryCommandsTest::exportWritesTheCurrentSitesHistory()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    // The keyword holds a comma, so the CSV must quote it; the slash in the site name must not
    // reach the file name.
    const qint64 site = db.addSite(u"花店/北京"_s, u"flowers.cn"_s, {u"鲜花,速递"_s}, true);
    const qint64 keyword = db.keywordId(site, u"鲜花,速递"_s);
    db.addRank(keyword, QDate(2026, 12, 7), u"google"_s, u"found"_s, 3, u"https://flowers.cn/a"_s);
    // A blocked result has no position and no URL, so those two columns come out empty.
    db.addRank(keyword, QDate(2026, 12, 7), u"baidu"_s, u"blocked"_s, {}, {}, u"captcha"_s);
    // This site's row must not appear in the export, because only the current site is written.
    const qint64 other = db.addSite(u"别的"_s, u"other.cn"_s, {u"别的词"_s});
    db.addRank(db.keywordId(other, u"别的词"_s), QDate(2026, 12, 7), u"google"_s, u"found"_s, 1);
    // The export refuses to run without a loaded current site (see exportNeedsACurrentSite).
    QVERIFY(db.database().LoadCurrentSite());

    MainWindow window(db.database());
    const QString path = db.folder() + u"/导出.csv"_s;
    // The answer is queued before the action fires, because the command asks the dialog
    // synchronously inside trigger().
    FileDialog::setNextAnswer(path);
    QAction* exportCsv = window.findChild<QAction*>(u"exportCsvAction"_s);
    QVERIFY(exportCsv);
    exportCsv->trigger();

    // The dialog proposes the site's name (made fit for a file name) and today's date.
    QCOMPARE(FileDialog::asked().size(), 1);
    QCOMPARE(FileDialog::asked().constFirst().title, u"导出CSV"_s);
    QVERIFY2(FileDialog::asked().constFirst().proposedPath.endsWith(u"/花店_北京-排名历史-20261208.csv"_s),
             qPrintable(FileDialog::asked().constFirst().proposedPath));

    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.startsWith(Bom));
    const QString text = QString::fromUtf8(bytes.mid(Bom.size()));
    // Lines end in CRLF, and the comma keyword is quoted. Engines and outcomes appear as display
    // labels, not stored codes. The blocked row leaves rank and URL empty, and its detail text is
    // not exported.
    QCOMPARE(text, u"日期,关键词,搜索引擎,排名,网址,结果\r\n"
                   u"2026-12-07,\"鲜花,速递\",Google,3,https://flowers.cn/a,找到\r\n"
                   u"2026-12-07,\"鲜花,速递\",百度,,,被搜索引擎拦截\r\n"_s);
    // The count matches the two rows written, and the path is shown with native separators.
    QCOMPARE(MessageBox::shownTexts(),
             QStringList{u"已导出 2 条排名记录到：\n"_s + QDir::toNativeSeparators(path)});
}

void HistoryCommandsTest::exportCancelledKeepsTheFileItWouldReplace()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"花店"_s, u"flowers.cn"_s, {u"鲜花"_s}, true);
    // Enough lines for the progress to be reported a few times.
    db.exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
            u"INSERT INTO t_rank(key_id, \"date\", engine, outcome, position) "
            u"SELECT ?, date('2026-12-08', '-' || i || ' days'), 'google', 'found', 1 FROM n"_s,
            {db.keywordId(site, u"鲜花"_s)});
    QVERIFY(db.database().LoadCurrentSite());
    const QString path = db.folder() + u"/历史.csv"_s;
    // An existing file at the target path; a cancelled export must leave these bytes untouched.
    QVERIFY(writeFile(path, "earlier export"));

    QWidget parent;
    HistoryExportCommand command(&parent, db.database(),
                                 {EngineLabel::of((*EngineProfiles::builtIn().find(u"google-2010"_s)))});
    // A zero delay makes the progress dialog appear at once instead of only on long exports.
    command.setProgressDelay(0);
    FileDialog::setNextAnswer(path);
    // The user presses "取消" as soon as the progress shows.
    bool cancelled = false;
    // A zero-interval timer fires whenever the event loop runs. It can only cancel if run()
    // processes events while it exports, and it polls until the progress dialog is visible.
    QTimer canceller;
    connect(&canceller, &QTimer::timeout, &parent, [&] {
        if (auto* progress = parent.findChild<QProgressDialog*>(u"导出进度"_s);
            progress && progress->isVisible()) {
            QCOMPARE(progress->labelText(), u"正在导出排名历史……"_s);
            progress->cancel();
            cancelled = true;
            // Stopping prevents a second cancel on a later pass through the loop.
            canceller.stop();
        }
    });
    canceller.start(0);
    command.run();

    // Guards against the run finishing before the dialog was ever seen, which would make the rest
    // of the test prove nothing.
    QVERIFY(cancelled);
    QCOMPARE(readFile(path), QByteArray("earlier export"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"导出已取消，没有写入文件。"_s});
    // No temporary file is left beside it either.
    QCOMPARE(QDir(db.folder()).entryList({u"*.csv*"_s}, QDir::Files), QStringList{u"历史.csv"_s});
}

void HistoryCommandsTest::failedExportLeavesNoFile()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    db.addSite(u"花店"_s, u"flowers.cn"_s, {u"鲜花"_s}, true);
    QVERIFY(db.database().LoadCurrentSite());
    // Renaming the rank table makes the export query fail partway through the command.
    db.exec(u"ALTER TABLE t_rank RENAME TO t_rank_elsewhere"_s);

    QWidget parent;
    const QString path = db.folder() + u"/历史.csv"_s;
    FileDialog::setNextAnswer(path);
    // An empty engine list is enough here, because no rows are ever read.
    HistoryExportCommand(&parent, db.database(), {}).run();

    QVERIFY(!QFile::exists(path));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().icon, QMessageBox::Warning);
    QVERIFY(MessageBox::shown().constFirst().text.startsWith(u"导出失败，没有写入文件。"_s));
    // The warning carries the database error, which names the missing table.
    QVERIFY(MessageBox::shown().constFirst().text.contains(u"t_rank"_s));
}

void HistoryCommandsTest::exportNeedsACurrentSite()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    QWidget parent;
    // No current site is loaded, so the command must stop before opening the file dialog.
    HistoryExportCommand(&parent, db.database(), {}).run();
    QVERIFY(FileDialog::asked().isEmpty());
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"请先在“选择”菜单里选择一个当前网站。"_s});
}

void HistoryCommandsTest::importAddsTheFilesKeywords_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("message");

    // The lines read as "鲜花", empty, "玫瑰", "鲜花", two spaces; the trailing newline adds no line. So
    // 2 are added and 3 skipped: the empty and the whitespace-only line count as blank, and the
    // second "鲜花" counts as a repeat.
    QTest::newRow("text, blank lines and repeats")
        << u"词.txt"_s << QByteArray("鲜花\n\n玫瑰\n鲜花\n  \n") << QStringList{u"鲜花"_s, u"玫瑰"_s}
        << u"已导入 2 个关键词，跳过 3 个（空行 2，重复 1）。"_s;
    // The upper-case extension still selects CSV parsing. Only the first field is taken, doubled
    // quotes become one, and with nothing skipped the message has no skip clause.
    QTest::newRow("csv with commas and quotes")
        << u"words.CSV"_s << QByteArray("\"a,b\",1\r\n\"say \"\"hi\"\"\",2\r\n")
        << QStringList{u"a,b"_s, u"say \"hi\""_s} << u"已导入 2 个关键词。"_s;
    // The site has "Rose" already; letter case aside it is the same keyword.
    QTest::newRow("the site's own keywords")
        << u"词.txt"_s << QByteArray("rose\n新词\n") << QStringList{u"新词"_s}
        << u"已导入 1 个关键词，跳过 1 个（重复 1）。"_s;
    // The bytes are what that editor writes; the import must still turn them into the two listed
    // keywords.
    QTest::newRow("saved by Excel on a Chinese Windows")
        << u"词.txt"_s << QByteArray("\xcf\xca\xbb\xa8\r\n\xc3\xb5\xb9\xe5\xbb\xa8\r\n")
        << QStringList{u"鲜花"_s, u"玫瑰花"_s} << u"已导入 2 个关键词。"_s;
    // A lone newline is one empty line, so nothing is added and the window must not be told of a
    // change.
    QTest::newRow("nothing new") << u"词.txt"_s << QByteArray("\n") << QStringList{}
                                 << u"已导入 0 个关键词，跳过 1 个（空行 1）。"_s;
}

void HistoryCommandsTest::importAddsTheFilesKeywords()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, added);
    QFETCH(QString, message);

    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    // The site starts with one keyword, "Rose", which the "rose" row must treat as a repeat.
    const qint64 site = db.addSite(u"花店"_s, u"flowers.cn"_s, {u"Rose"_s}, true);
    QVERIFY(db.database().LoadCurrentSite());
    const QString path = db.folder() + u'/' + fileName;
    QVERIFY(writeFile(path, bytes));

    MainWindow window(db.database());
    // Fills the keyword list from the loaded site before the import appends to it.
    window.ShowCurrentSite();
    int changes = 0;
    // The change callback counts calls and refreshes the grid the way the window's own wiring
    // would.
    KeywordImportCommand command(&window, db.database(), *window.keywordList(), [&] {
        ++changes;
        window.RefreshRankingGrid();
    });
    FileDialog::setNextAnswer(path);
    command.run();

    QCOMPARE(FileDialog::asked().constFirst().title, u"导入关键词"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    // The existing keyword stays first and new ones follow in file order, in the table, the list
    // and the loaded site.
    const QStringList all = QStringList{u"Rose"_s} + added;
    QCOMPARE(db.texts(u"SELECT \"key\" FROM t_key WHERE site_id = ? ORDER BY ID"_s, {site}), all);
    QCOMPARE(listTexts(*window.keywordList()), all);
    QCOMPARE(db.currentSite().keywords.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        QCOMPARE(db.currentSite().keywords.at(i).text, all.at(i));
        // Each list item carries the stored row ID under Qt::UserRole, matching the site's keyword
        // at the same index.
        QCOMPARE(window.keywordList()->item(int(i))->data(Qt::UserRole).toLongLong(),
                 db.currentSite().keywords.at(i).id);
    }
    // The window hears of a change only when there was one; the grid then has the new columns.
    QCOMPARE(changes, added.isEmpty() ? 0 : 1);
    // The grid is filled only by the change callback, so it stays empty when nothing was added.
    QCOMPARE(window.rankingGridModel()->keywordCount(), added.isEmpty() ? 0 : all.size());
}

void HistoryCommandsTest::refusedImportAddsNothing()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"花店"_s, u"flowers.cn"_s, {u"玫瑰"_s}, true);
    QVERIFY(db.database().LoadCurrentSite());
    const QString path = db.folder() + u"/词.txt"_s;
    // Three new keywords; the trigger below aborts the insert of the second one.
    QVERIFY(writeFile(path, "鲜花\n百合\n兰花\n"));
    // The second keyword is refused: the first may not stay either.
    db.exec(u"CREATE TRIGGER refuse_lily BEFORE INSERT ON t_key WHEN NEW.\"key\" = '百合' "
            u"BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"_s);

    QListWidget list;
    // The list mirrors the site's existing keyword; a failed import must leave it unchanged.
    list.addItem(u"玫瑰"_s);
    int changes = 0;
    KeywordImportCommand command(nullptr, db.database(), list, [&] { ++changes; });
    FileDialog::setNextAnswer(path);
    command.run();

    // Only the old keyword remains: "鲜花" was inserted before the abort and must be rolled back
    // with the rest.
    QCOMPARE(db.texts(u"SELECT \"key\" FROM t_key WHERE site_id = ?"_s, {site}), QStringList{u"玫瑰"_s});
    QCOMPARE(listTexts(list), QStringList{u"玫瑰"_s});
    QCOMPARE(db.currentSite().keywords.size(), 1);
    // No change is announced when the write fails.
    QCOMPARE(changes, 0);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().icon, QMessageBox::Warning);
    QVERIFY(MessageBox::shown().constFirst().text.startsWith(u"关键词没有导入：数据库写入失败"_s));
    QVERIFY(MessageBox::shown().constFirst().text.contains(u"disk I/O error"_s));
}

void HistoryCommandsTest::unreadableFileIsReported()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    db.addSite(u"花店"_s, u"flowers.cn"_s, {}, true);
    QVERIFY(db.database().LoadCurrentSite());
    QListWidget list;
    KeywordImportCommand command(nullptr, db.database(), list, {});
    // A path that does not exist, so reading fails after the dialog answered.
    FileDialog::setNextAnswer(db.folder() + u"/不存在.txt"_s);
    command.run();

    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().constFirst().text.startsWith(u"无法读取文件 "_s));
    // Nothing is stored when the file cannot be read.
    QCOMPARE(db.count(u"t_key"_s), 0);
}

void HistoryCommandsTest::cancelledImportDoesNothing()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    QListWidget list;
    KeywordImportCommand command(nullptr, db.database(), list, {});
    // Without a current site nobody is asked for a file.
    command.run();
    QVERIFY(FileDialog::asked().isEmpty());
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"请先在“选择”菜单里选择一个当前网站。"_s});

    // The recorded boxes are cleared between the two phases, so the second phase can check that
    // none was shown.
    MessageBox::reset();
    db.addSite(u"花店"_s, u"flowers.cn"_s, {}, true);
    QVERIFY(db.database().LoadCurrentSite());
    // No answer is queued this time, so the dialog comes back with no file and the command stops
    // silently.
    command.run();
    QCOMPARE(FileDialog::asked().size(), 1);
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(db.count(u"t_key"_s), 0);
}

void HistoryCommandsTest::addSiteWindowImportsIntoItsList()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const QString path = db.folder() + u"/词.csv"_s;
    // A CSV whose first fields are the keywords.
    QVERIFY(writeFile(path, "鲜花,1\r\n玫瑰,2\r\n"));

    AddSiteWindow window(db.database());
    auto* list = window.findChild<QListWidget*>(u"列表框1"_s);
    auto* importButton = window.findChild<QPushButton*>(u"导入按钮"_s);
    QVERIFY(list && importButton);
    QCOMPARE(importButton->text(), u"从文件导入(&I)..."_s);
    // The list already holds "鲜花", so importing it again counts as a repeat.
    list->addItem(u"鲜花"_s);
    FileDialog::setNextAnswer(path);
    importButton->click();

    // The list holds what the site will be saved with; nothing is stored yet.
    QCOMPARE(listTexts(*list), (QStringList{u"鲜花"_s, u"玫瑰"_s}));
    // Repeats are judged against the list's contents, because the site is not stored yet.
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"已导入 1 个关键词，跳过 1 个（重复 1）。"_s});
    QCOMPARE(db.count(u"t_key"_s), 0);
}

QTEST_MAIN(HistoryCommandsTest)
#include "tst_history_commands.moc"
