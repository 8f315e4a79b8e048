/*
 * Calls CsvExportCommand::run directly on a temporary database and checks the status, the message
 * and the file it leaves. Each test fills sites, keywords and ranks through TestDatabase and
 * exports to a path in the database folder. It then reads the bytes back with readFile, skips the
 * byte order mark, and splits the rest into records with readCsv, the way a spreadsheet would.
 * Every export is given the built-in google-2010 and baidu-2010 profiles.
 */
#include "CsvExportCommand.h"
#include "EngineProfiles.h"
#include "TestDatabase.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 12, 8);
const QByteArray Bom("\xEF\xBB\xBF");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that will not open reads as a marker that no export produces, so a comparison fails
    // instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Reads RFC 4180 records back, as a spreadsheet would: quoted fields may hold commas, quotes
// (doubled) and line breaks.
QList<QStringList> readCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes only a quote is special, so commas and line breaks stay in the field.
        if (quoted) {
            // A doubled quote adds one quote and skips the second.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record.append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            record.append(field);
            field.clear();
            records.append(record);
            record.clear();
            ++i;
        } else {
            // A lone LF outside quotes stays in the field.
            field += c;
        }
    }
    return records;
}

// Looked up by name in the built-in list; every export here gets these two profiles.
const QList<EngineProfile> Engines{(*EngineProfiles::builtIn().find(u"google-2010"_s)),
                                   (*EngineProfiles::builtIn().find(u"baidu-2010"_s))};

} // namespace

// `keyrank --export-csv <file> [--site <domain>]`, below the option parsing: which site, what
// the file holds, and what the command says and returns.
class CsvExportCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keywordsSurviveTheRoundTrip();
    void siteByDomainOrTheCurrentOne_data();
    void siteByDomainOrTheCurrentOne();
    void failureKeepsTheFileItWouldReplace();
    void unwritablePathIsReported();
};

void CsvExportCommandTest::keywordsSurviveTheRoundTrip()
{
    TestDatabase db(Today);
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    // A space with a comma, embedded quotes, a line break and a plain word, each needing different
    // quoting.
    const QStringList keywords{u"北京 鲜花,速递"_s, u"说\"你好\""_s, u"两行\n关键词"_s, u"plain"_s};
    const qint64 site = db.addSite(u"花店"_s, u"flowers.cn"_s, keywords, true);
    for (const QString& keyword : keywords)
        db.addRank(db.keywordId(site, keyword), Today, u"baidu"_s, u"found"_s, 2,
                   u"https://flowers.cn/?a=1,2"_s);

    const QString path = db.folder() + u"/历史 导出.csv"_s;
    const CsvExportCommand::Result result = CsvExportCommand::run(db.database(), path, {}, Engines);
    QCOMPARE(result.exitStatus, CsvExportCommand::Done);
    // The count is of rank records: four keywords with one rank each.
    QCOMPARE(result.message, u"已导出 4 条排名记录到 "_s + QDir::toNativeSeparators(path));

    // Excel needs the byte order mark to read the file as UTF-8.
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.startsWith(Bom));
    const QList<QStringList> records = readCsv(QString::fromUtf8(bytes.mid(Bom.size())));
    // Five records: the header and one per rank.
    QCOMPARE(records.size(), 5);
    QCOMPARE(records.at(0),
             (QStringList{u"日期"_s, u"关键词"_s, u"搜索引擎"_s, u"排名"_s, u"网址"_s, u"结果"_s}));
    QStringList exported;
    for (qsizetype i = 1; i < records.size(); ++i) {
        QCOMPARE(records.at(i).size(), 6);
        // The engine column holds 百度 for the stored value baidu.
        QCOMPARE(records.at(i).at(2), u"百度"_s);
        QCOMPARE(records.at(i).at(4), u"https://flowers.cn/?a=1,2"_s);
        exported.append(records.at(i).at(1));
    }
    // Rows come back whole and in the order the keywords were added.
    QCOMPARE(exported, keywords);
}

void CsvExportCommandTest::siteByDomainOrTheCurrentOne_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("keyword"); // the keyword the file holds, or its message

    // An empty domain means the current site.
    QTest::newRow("current site") << QString() << int(CsvExportCommand::Done) << u"当前的词"_s;
    QTest::newRow("by domain") << u"other.cn"_s << int(CsvExportCommand::Done) << u"另一个词"_s;
    // Spaces around the domain and its letter case are both ignored.
    QTest::newRow("domain in other letter case")
        << u" Other.CN "_s << int(CsvExportCommand::Done) << u"另一个词"_s;
    QTest::newRow("unknown domain") << u"nowhere.cn"_s << int(CsvExportCommand::SiteUnknown)
                                    << u"找不到域名为 nowhere.cn 的网站"_s;
}

void CsvExportCommandTest::siteByDomainOrTheCurrentOne()
{
    QFETCH(QString, domain);
    QFETCH(int, status);
    QFETCH(QString, keyword);

    TestDatabase db(Today);
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 current = db.addSite(u"当前"_s, u"current.cn"_s, {u"当前的词"_s}, true);
    const qint64 other = db.addSite(u"另一个"_s, u"other.cn"_s, {u"另一个词"_s});
    db.addRank(db.keywordId(current, u"当前的词"_s), Today, u"google"_s, u"found"_s, 1);
    // The other site's rank is a not-found with no position, and it is still exported as a row.
    db.addRank(db.keywordId(other, u"另一个词"_s), Today, u"google"_s, u"not-found"_s);

    const QString path = db.folder() + u"/out.csv"_s;
    const CsvExportCommand::Result result = CsvExportCommand::run(db.database(), path, domain, Engines);
    QCOMPARE(int(result.exitStatus), status);
    if (status != CsvExportCommand::Done) {
        QCOMPARE(result.message, keyword);
        // A refused export creates no file.
        QVERIFY(!QFile::exists(path));
        return;
    }
    const QList<QStringList> records = readCsv(QString::fromUtf8(readFile(path).mid(Bom.size())));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(1).at(1), keyword);
}

void CsvExportCommandTest::failureKeepsTheFileItWouldReplace()
{
    TestDatabase db(Today);
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    db.addSite(u"花店"_s, u"flowers.cn"_s, {u"鲜花"_s}, true);
    const QString path = db.folder() + u"/out.csv"_s;
    {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("yesterday's export");
    }
    // Renaming the rank table makes reading the history fail.
    db.exec(u"ALTER TABLE t_rank RENAME TO t_rank_elsewhere"_s);

    const CsvExportCommand::Result result = CsvExportCommand::run(db.database(), path, {}, Engines);
    QCOMPARE(result.exitStatus, CsvExportCommand::Failed);
    QVERIFY2(result.message.startsWith(u"排名历史读取失败："_s), qPrintable(result.message));
    // The earlier file is unchanged: the failed read left the path as it was.
    QCOMPARE(readFile(path), QByteArray("yesterday's export"));

    // Without any current site there is nothing to export.
    db.exec(u"UPDATE t_site SET focus = 0"_s);
    const CsvExportCommand::Result none = CsvExportCommand::run(db.database(), path, {}, Engines);
    QCOMPARE(none.exitStatus, CsvExportCommand::SiteUnknown);
    QCOMPARE(none.message, u"没有当前网站，请用 --site 指定网站的域名"_s);
}

void CsvExportCommandTest::unwritablePathIsReported()
{
    TestDatabase db(Today);
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    db.addSite(u"花店"_s, u"flowers.cn"_s, {u"鲜花"_s}, true);
    // The parent folder does not exist, so writing fails, and the message names the path in native
    // separators.
    const QString path = db.folder() + u"/没有这个文件夹/out.csv"_s;
    const CsvExportCommand::Result result = CsvExportCommand::run(db.database(), path, {}, Engines);
    QCOMPARE(result.exitStatus, CsvExportCommand::Failed);
    QVERIFY2(result.message.startsWith(u"无法写入文件 "_s + QDir::toNativeSeparators(path) + u"："_s),
             qPrintable(result.message));
}

QTEST_MAIN(CsvExportCommandTest)
#include "tst_csv_export_command.moc"
