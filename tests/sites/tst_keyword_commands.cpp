/*
 * Tests KeywordCommands' add and delete commands against a seeded TestDatabase and a QListWidget
 * filled the way the main window fills it. Each test builds a fresh Commands fixture and queues
 * the next input-box text or Yes/No answer through MessageBox. It runs one command, then checks
 * the notices shown, the t_key and t_order rows, the list's texts and ids, the current site's
 * cached keywords, and each call of the change callback. init resets MessageBox before every test
 * so recorded notices and queued replies do not leak between tests.
 */
#include "KeywordCommands.h"
#include "SiteWindowHelpers.h"

#include <QListWidget>

// The keyword commands against a keyword list filled the way the main window fills it.
class TestKeywordCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void addWithoutCurrentSiteIsRefused();
    void addEndsSilently_data();
    void addEndsSilently();
    void addKeepsTypedTextAndStoresItTrimmed_data();
    void addKeepsTypedTextAndStoresItTrimmed();
    void severalLinesAddOneKeywordEach();
    void severalLinesAllKnownAddNothing();
    void failedAddOfSeveralLinesSaysHowFarItGot();
    void addDuplicateChangesNothing_data();
    void addDuplicateChangesNothing();
    void failedAddChangesNothing();

    void deleteWithoutSelectionIsRefused();
    void deleteAnsweredNoChangesNothing();
    void deleteRemovesKeywordAndItsRecords();
    void failedDeleteChangesNothing();
};

namespace {

// The input prompt is recorded as a notice with no icon and Ok/Cancel, and it is the first notice
// of every add that gets past the current-site check.
const Notice InputBox{QMessageBox::NoIcon, u"添加关键词"_s, u"请输入您要添加的关键词"_s,
                      QMessageBox::Ok | QMessageBox::Cancel};
const Notice Added = info(u"关键词已经成功添加，如需获取今日的排名数据。请点击 '统计排名'。"_s);
const Notice Deleted = info(u"关键词已经成功删除。"_s);

// Builds the expected delete question with the selected keyword's text between the two fixed
// parts, answered with Yes or No.
Notice confirmation(const QString& keyword)
{
    return {QMessageBox::Information, u"温馨提示"_s,
            u"您选择的关键词是: "_s + keyword + u" 您真的要删除这个关键词吗？"_s,
            QMessageBox::Yes | QMessageBox::No};
}

// A current site with two keywords, each with ranking records, and another site.
struct Commands
{
    // Members are initialised in declaration order, so the database and sites exist before the
    // list, and the list exists before commands takes a reference to it.
    TestDatabase f{siteDatabase()};
    // Together with the other site's single keyword this gives the three t_key rows that many
    // tests compare against.
    qint64 site = f.addSite(u"甲站"_s, u"a.example"_s, {u"老词"_s, u"排名"_s});
    qint64 other = f.addSite(u"乙站"_s, u"b.example"_s, {u"新词"_s});
    QListWidget list;
    // The keyword count the main window would show each time it is told of a change.
    QList<qsizetype> shownCounts;
    // The callback reads the current site's keyword count at the moment it is told. shownCounts
    // therefore records both how many times the window was told and the count it would show.
    KeywordCommands commands{nullptr, f.database(), list,
                             [this] { shownCounts.append(f.currentSite().keywords.size()); }};

    // With false the records are still added, but no site is made current and the list stays
    // empty.
    explicit Commands(bool withCurrentSite = true)
    {
        // Only the current site's keywords get records, two days each, so recordsOf returns 2 for
        // either keyword before any delete.
        for (const char16_t* keyword : {u"老词", u"排名"}) {
            const qint64 id = f.keywordId(site, QString::fromUtf16(keyword));
            f.addRecord(id, QDate(2026, 12, 10));
            f.addRecord(id, QDate(2026, 12, 11));
        }
        if (!withCurrentSite)
            return;
        f.makeCurrent(site);
        // Each row stores its keyword id under Qt::UserRole in the cache's order, so row 0 is 老词
        // and row 1 is 排名, the rows select() picks.
        for (const KeywordEntry& keyword : std::as_const(f.currentSite().keywords)) {
            auto* item = new QListWidgetItem(keyword.text, &list);
            item->setData(Qt::UserRole, keyword.id);
        }
    }

    QStringList listTexts()
    {
        QStringList texts;
        for (int row = 0; row < list.count(); ++row)
            texts.append(list.item(row)->text());
        return texts;
    }
    QStringList storedKeywords(qint64 siteId)
    {
        // ORDER BY ID lists keywords in insertion order, so new keywords are expected after the
        // two seeded ones.
        return f.texts(u"SELECT \"key\" FROM t_key WHERE site_id=? ORDER BY ID"_s, {siteId});
    }
    qint64 recordsOf(const QString& keyword)
    {
        // Looks the keyword up under the current site only, so a same-text keyword of the other
        // site is never counted.
        return f.scalar(u"SELECT count(*) FROM t_order WHERE key_id=?"_s, {f.keywordId(site, keyword)});
    }
    // ClearAndSelect makes the given row both current and the only selected one.
    void select(int row) { list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect); }
};

} // namespace

void TestKeywordCommands::init()
{
    // Runs before every test function, so each one starts with MessageBox in test mode and reset.
    MessageBox::setTestMode(true);
    MessageBox::reset();
}

void TestKeywordCommands::addWithoutCurrentSiteIsRefused()
{
    // No current site and an empty list, as before the user picks a site.
    Commands c(false);
    MessageBox::setNextInput(u"新词"_s);
    c.commands.AddKeywordCommand();

    // Refused before asking: nothing typed would be kept.
    QCOMPARE(shownNotices(), QList<Notice>{info(u"请先在“选择”菜单里选择一个当前网站。"_s)});
    // Still three keywords: the two seeded for the site plus the other site's one.
    QCOMPARE(c.f.count(u"t_key"_s), 3);
    QCOMPARE(c.list.count(), 0);
    QVERIFY(c.shownCounts.isEmpty());
}

void TestKeywordCommands::addEndsSilently_data()
{
    // An empty optional is the user cancelling. An empty string is OK pressed with nothing typed.
    QTest::addColumn<std::optional<QString>>("input");
    QTest::newRow("cancelled") << std::optional<QString>();
    QTest::newRow("empty") << std::optional<QString>(QString());
    QTest::newRow("only spaces") << std::optional<QString>(u"   "_s);
    QTest::newRow("only blank lines") << std::optional<QString>(u"\n  \r\n\t\n"_s);
}

void TestKeywordCommands::addEndsSilently()
{
    QFETCH(std::optional<QString>, input);

    Commands c;
    MessageBox::setNextInput(input);
    c.commands.AddKeywordCommand();

    // Only the prompt appears: no refusal, success or error notice follows.
    QCOMPARE(shownNotices(), QList<Notice>{InputBox});
    QCOMPARE(c.f.count(u"t_key"_s), 3);
    QCOMPARE(c.listTexts(), (QStringList{u"老词"_s, u"排名"_s}));
    QVERIFY(c.shownCounts.isEmpty());
}

void TestKeywordCommands::addKeepsTypedTextAndStoresItTrimmed_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("one line") << u"  新词 "_s;
    // Enter in the input box accepts it, but a pasted line may bring its line break along.
    QTest::newRow("one line between line breaks") << u"\n  新词 \r\n\n"_s;
}

void TestKeywordCommands::addKeepsTypedTextAndStoresItTrimmed()
{
    QFETCH(QString, input);

    Commands c;
    MessageBox::setNextInput(input);
    c.commands.AddKeywordCommand();

    QCOMPARE(shownNotices(), (QList<Notice>{InputBox, Added}));
    // Another site's keyword of the same text is no duplicate.
    QCOMPARE(c.storedKeywords(c.site), (QStringList{u"老词"_s, u"排名"_s, u"新词"_s}));
    const qint64 id = c.f.keywordId(c.site, u"新词"_s);
    // The list shows the line as typed, spaces included but line breaks removed, while the
    // database holds the trimmed text. The row's id is the stored row's id.
    QCOMPARE(c.listTexts(), (QStringList{u"老词"_s, u"排名"_s, u"  新词 "_s}));
    QCOMPARE(c.list.item(2)->data(Qt::UserRole).toLongLong(), id);
    // The cached entry keeps the same untrimmed text as the list row, so cache and list stay
    // parallel.
    QCOMPARE(c.f.currentSite().keywords.constLast(), (KeywordEntry{id, u"  新词 "_s}));
    // Told once, with the count already including the new keyword.
    QCOMPARE(c.shownCounts, QList<qsizetype>{3});
}

void TestKeywordCommands::severalLinesAddOneKeywordEach()
{
    Commands c;
    // Pasted from a spreadsheet: Windows line ends, a blank line, a keyword the site has, and one
    // line twice.
    MessageBox::setNextInput(u"一号\r\n二号\n\n  三号 \n老词\n一号\n"_s);
    c.commands.AddKeywordCommand();

    QCOMPARE(shownNotices(), (QList<Notice>{InputBox, info(u"已添加 3 个关键词，跳过 2 个"_s)}));
    QCOMPARE(c.storedKeywords(c.site), (QStringList{u"老词"_s, u"排名"_s, u"一号"_s, u"二号"_s, u"三号"_s}));
    QCOMPARE(c.listTexts(), (QStringList{u"老词"_s, u"排名"_s, u"一号"_s, u"二号"_s, u"  三号 "_s}));
    // Rows 2 to 4 are the new keywords. Each row's id matches the stored keyword found by the
    // trimmed text, and the cache entry at the same index matches the row.
    for (int row = 2; row < 5; ++row) {
        const qint64 id = c.list.item(row)->data(Qt::UserRole).toLongLong();
        QCOMPARE(id, c.f.keywordId(c.site, c.list.item(row)->text().trimmed()));
        QCOMPARE(c.f.currentSite().keywords.at(row), (KeywordEntry{id, c.list.item(row)->text()}));
    }
    // No keyword holds a line break.
    QCOMPARE(c.f.scalar(
                 u"SELECT count(*) FROM t_key WHERE instr(\"key\", char(10)) OR instr(\"key\", char(13))"_s),
             0);
    // Told once, after the last one.
    QCOMPARE(c.shownCounts, QList<qsizetype>{5});
}

void TestKeywordCommands::severalLinesAllKnownAddNothing()
{
    Commands c;
    MessageBox::setNextInput(u"老词\n 排名"_s);
    c.commands.AddKeywordCommand();

    QCOMPARE(shownNotices(), (QList<Notice>{InputBox, info(u"已添加 0 个关键词，跳过 2 个"_s)}));
    QCOMPARE(c.storedKeywords(c.site), (QStringList{u"老词"_s, u"排名"_s}));
    QCOMPARE(c.listTexts(), (QStringList{u"老词"_s, u"排名"_s}));
    // Nothing was added, so the window is never told, even though a summary notice appears.
    QVERIFY(c.shownCounts.isEmpty());
}

void TestKeywordCommands::failedAddOfSeveralLinesSaysHowFarItGot()
{
    Commands c;
    // Makes every INSERT into t_key fail, so the first new keyword cannot be stored.
    c.f.failWrites(u"INSERT"_s, u"t_key"_s);
    MessageBox::setNextInput(u"老词\n一号\n二号"_s);
    c.commands.AddKeywordCommand();

    // The known keyword was skipped, the first new one failed and the rest were not tried.
    QCOMPARE(shownNotices().size(), 2);
    QCOMPARE(shownNotices().constFirst(), InputBox);
    const Notice failed = shownNotices().constLast();
    QVERIFY(isWriteError(failed, u"关键词没有添加"_s));
    // The failure notice includes the summary so far: 老词 was counted as skipped, and the failed 一号
    // and the untried 二号 are in neither count.
    QVERIFY2(failed.text.contains(u"已添加 0 个关键词，跳过 1 个"_s), qPrintable(failed.text));
    QCOMPARE(c.storedKeywords(c.site), (QStringList{u"老词"_s, u"排名"_s}));
    QCOMPARE(c.listTexts(), (QStringList{u"老词"_s, u"排名"_s}));
    QCOMPARE(c.f.currentSite().keywords.size(), 2);
    QVERIFY(c.shownCounts.isEmpty());
}

void TestKeywordCommands::addDuplicateChangesNothing_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("same text") << u"老词"_s;
    // The typed text is trimmed before the duplicate check, so " 排名  " matches the stored 排名.
    QTest::newRow("with spaces") << u" 排名  "_s;
}

void TestKeywordCommands::addDuplicateChangesNothing()
{
    QFETCH(QString, input);

    Commands c;
    MessageBox::setNextInput(input);
    c.commands.AddKeywordCommand();

    QCOMPARE(shownNotices(), (QList<Notice>{InputBox, info(u"对不起，该站的同名关键词已经存在。"_s)}));
    QCOMPARE(c.storedKeywords(c.site), (QStringList{u"老词"_s, u"排名"_s}));
    QCOMPARE(c.listTexts(), (QStringList{u"老词"_s, u"排名"_s}));
    QCOMPARE(c.f.currentSite().keywords.size(), 2);
    QVERIFY(c.shownCounts.isEmpty());
}

void TestKeywordCommands::failedAddChangesNothing()
{
    Commands c;
    c.f.failWrites(u"INSERT"_s, u"t_key"_s);
    MessageBox::setNextInput(u"新词"_s);
    c.commands.AddKeywordCommand();

    QCOMPARE(shownNotices().size(), 2);
    QCOMPARE(shownNotices().constFirst(), InputBox);
    QVERIFY(isWriteError(shownNotices().constLast(), u"关键词没有添加"_s));
    QCOMPARE(c.storedKeywords(c.site), (QStringList{u"老词"_s, u"排名"_s}));
    QCOMPARE(c.listTexts(), (QStringList{u"老词"_s, u"排名"_s}));
    QCOMPARE(c.f.currentSite().keywords.size(), 2);
    QVERIFY(c.shownCounts.isEmpty());
}

void TestKeywordCommands::deleteWithoutSelectionIsRefused()
{
    Commands c;
    // The fixture never selects a row, so the command refuses before asking anything.
    c.commands.DeleteKeywordCommand();

    QCOMPARE(shownNotices(), QList<Notice>{info(u"请选择一个要被删除的关键词。"_s)});
    QCOMPARE(c.list.count(), 2);
    QCOMPARE(c.f.count(u"t_key"_s), 3);
    QVERIFY(c.shownCounts.isEmpty());
}

void TestKeywordCommands::deleteAnsweredNoChangesNothing()
{
    Commands c;
    c.select(0);
    MessageBox::setNextAnswer(QMessageBox::No);
    c.commands.DeleteKeywordCommand();

    QCOMPARE(shownNotices(), QList<Notice>{confirmation(u"老词"_s)});
    QCOMPARE(c.listTexts(), (QStringList{u"老词"_s, u"排名"_s}));
    QCOMPARE(c.storedKeywords(c.site), (QStringList{u"老词"_s, u"排名"_s}));
    // Answering No leaves the keyword's two records as well as the keyword itself.
    QCOMPARE(c.recordsOf(u"老词"_s), 2);
    QCOMPARE(c.f.currentSite().keywords.size(), 2);
    QVERIFY(c.shownCounts.isEmpty());
}

void TestKeywordCommands::deleteRemovesKeywordAndItsRecords()
{
    Commands c;
    const qint64 id = c.f.keywordId(c.site, u"老词"_s);
    c.select(0);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    c.commands.DeleteKeywordCommand();

    QCOMPARE(shownNotices(), (QList<Notice>{confirmation(u"老词"_s), Deleted}));
    QCOMPARE(c.listTexts(), QStringList{u"排名"_s});
    QCOMPARE(c.storedKeywords(c.site), QStringList{u"排名"_s});
    // The deleted keyword's records are gone, while the other keyword's records and the other
    // site's keyword remain.
    QCOMPARE(c.f.scalar(u"SELECT count(*) FROM t_order WHERE key_id=?"_s, {id}), 0);
    QCOMPARE(c.recordsOf(u"排名"_s), 2);
    QCOMPARE(c.storedKeywords(c.other), QStringList{u"新词"_s});
    QCOMPARE(c.f.currentSite().keywords.size(), 1);
    QCOMPARE(c.f.currentSite().keywords.constFirst().text, u"排名"_s);
    // The callback ran once and saw the count already reduced to 1.
    QCOMPARE(c.shownCounts, QList<qsizetype>{1});
}

void TestKeywordCommands::failedDeleteChangesNothing()
{
    Commands c;
    // Makes the DELETE on t_key fail after the user confirms.
    c.f.failWrites(u"DELETE"_s, u"t_key"_s);
    c.select(1);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    c.commands.DeleteKeywordCommand();

    QCOMPARE(shownNotices().size(), 2);
    QCOMPARE(shownNotices().constFirst(), confirmation(u"排名"_s));
    QVERIFY(isWriteError(shownNotices().constLast(), u"关键词没有删除"_s));
    QCOMPARE(c.listTexts(), (QStringList{u"老词"_s, u"排名"_s}));
    QCOMPARE(c.storedKeywords(c.site), (QStringList{u"老词"_s, u"排名"_s}));
    // The records went in the same transaction, so they are back too.
    QCOMPARE(c.recordsOf(u"排名"_s), 2);
    QCOMPARE(c.f.currentSite().keywords.size(), 2);
    QVERIFY(c.shownCounts.isEmpty());
}

// QTEST_MAIN because the fixture creates a QListWidget, which needs an application object.
QTEST_MAIN(TestKeywordCommands)
#include "tst_keyword_commands.moc"
