/*
 * Tests KeywordImport: parse takes file bytes, a Format and the site's existing keywords, and
 * returns the new keywords in file order, one counter per skip reason and the encoding it settled
 * on. In Csv format only the first field of each record is a keyword. formatOfFile picks the
 * format from the file name alone.
 */
#include "KeywordImport.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Counts of what gave no keyword, in the order blank, duplicate in file, already present,
// with line break, unreadable.
using Skips = QList<int>;

// Puts the counters in the order the Skips comment gives, so a data row can state all five in one
// list.
Skips skipsOf(const KeywordImportResult& result)
{
    return {result.blankLines, result.duplicatesInFile, result.alreadyPresent, result.withLineBreak,
            result.unreadable};
}

// Builds a UTF-16 little-endian file: the FF FE byte order mark, then each UTF-16 code unit low
// byte first.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

class TestKeywordImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsKeywords_data();
    void readsKeywords();
    void formatFollowsTheFileName_data();
    void formatFollowsTheFileName();
};

void TestKeywordImport::readsKeywords_data()
{
    using Format = KeywordImport::Format;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Format>("format");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<Skips>("skips");
    QTest::addColumn<QString>("encoding");

    const QStringList none;
    // Plain UTF-8 with LF line ends and no final line end still yields every line.
    QTest::newRow("utf-8 lines") << u"鲜花\n绿植\n花篮"_s.toUtf8() << Format::Lines << none
                                 << QStringList{u"鲜花"_s, u"绿植"_s, u"花篮"_s} << Skips{0, 0, 0, 0, 0}
                                 << u"UTF-8"_s;
    QTest::newRow("utf-8 with bom, crlf")
        << QByteArray("\xEF\xBB\xBF") + u"鲜花\r\n绿植\r\n"_s.toUtf8() << Format::Lines << none
        << QStringList{u"鲜花"_s, u"绿植"_s} << Skips{0, 0, 0, 0, 0} << u"UTF-8"_s;
    // A bare CR ends a line in Lines format as well.
    QTest::newRow("old mac line ends")
        << QByteArray("seo\rsem\r") << Format::Lines << none << QStringList{u"seo"_s, u"sem"_s}
        << Skips{0, 0, 0, 0, 0} << u"UTF-8"_s;
    // As Excel saves "CSV" on a Chinese Windows: GBK, no byte order mark.
    QTest::newRow("gbk csv") << QByteArray("\xCF\xCA\xBB\xA8,12\r\n"
                                           "\"\xB1\xB1\xBE\xA9,\xC9\xCF\xBA\xA3\",3\r\n"
                                           "\xCD\xF8\xD5\xBE\xD3\xC5\xBB\xAF\r\n"
                                           "SEO\xD3\xC5\xBB\xAF,\r\n")
                             << Format::Csv << none
                             << QStringList{u"鲜花"_s, u"北京,上海"_s, u"网站优化"_s, u"SEO优化"_s}
                             << Skips{0, 0, 0, 0, 0} << u"GB18030"_s;
    // The final line is a lone byte that can't complete a character; it counts as unreadable
    // instead of failing the file, and the lines before it still come through.
    QTest::newRow("gbk text ending in a lead byte")
        << QByteArray("\xCF\xCA\xBB\xA8\n\xCF") << Format::Lines << none << QStringList{u"鲜花"_s}
        << Skips{0, 0, 0, 0, 1} << u"GB18030"_s;
    QTest::newRow("utf-16 with bom") << utf16le(u"鲜花\r\n绿植\r\n"_s) << Format::Lines << none
                                     << QStringList{u"鲜花"_s, u"绿植"_s} << Skips{0, 0, 0, 0, 0}
                                     << u"UTF-16"_s;
    // Only first fields are kept; doubled quotes inside a quoted field give one quote.
    QTest::newRow("csv quoting")
        << u"\"北京,上海\",100\r\n\"say \"\"hi\"\"\",x\r\nplain,\"a,b\"\r\n"_s.toUtf8() << Format::Csv << none
        << QStringList{u"北京,上海"_s, u"say \"hi\""_s, u"plain"_s} << Skips{0, 0, 0, 0, 0} << u"UTF-8"_s;
    // A later field may span lines without making a record of its second line.
    QTest::newRow("csv later field spanning lines")
        << u"鲜花,\"第一行\n第二行\"\n绿植,x\n"_s.toUtf8() << Format::Csv << none
        << QStringList{u"鲜花"_s, u"绿植"_s} << Skips{0, 0, 0, 0, 0} << u"UTF-8"_s;
    // A first field holding a line break is skipped as withLineBreak, not split into two keywords.
    QTest::newRow("csv keyword spanning lines")
        << u"\"鲜\n花\",1\r\n绿植\r\n"_s.toUtf8() << Format::Csv << none << QStringList{u"绿植"_s}
        << Skips{0, 0, 0, 1, 0} << u"UTF-8"_s;
    // An empty first field, quoted or not, counts as a blank line, hence 2.
    QTest::newRow("csv empty first fields") << u",x\r\n\"\",y\r\n鲜花\r\n"_s.toUtf8() << Format::Csv << none
                                            << QStringList{u"鲜花"_s} << Skips{2, 0, 0, 0, 0} << u"UTF-8"_s;
    // In a text file a comma is part of the keyword.
    QTest::newRow("text with commas and quotes")
        << u"北京,上海\n\"quoted\"\n"_s.toUtf8() << Format::Lines << none
        << QStringList{u"北京,上海"_s, u"\"quoted\""_s} << Skips{0, 0, 0, 0, 0} << u"UTF-8"_s;
    // Three blank lines: empty, spaces only and tab only. Ideographic spaces around 鲜花 are trimmed
    // too.
    QTest::newRow("blank lines and spaces")
        << u"\n   \n\t\n\u3000鲜花\u3000\n  绿植 \n"_s.toUtf8() << Format::Lines << none
        << QStringList{u"鲜花"_s, u"绿植"_s} << Skips{3, 0, 0, 0, 0} << u"UTF-8"_s;
    // Comparison is after trimming and ASCII case folding: seo and Seo repeat SEO, and the second
    // 优化 repeats the first, giving 3 duplicates.
    QTest::newRow("duplicates, ascii letter case")
        << u"SEO\nseo\n Seo \n优化\n优化\n"_s.toUtf8() << Format::Lines << none
        << QStringList{u"SEO"_s, u"优化"_s} << Skips{0, 3, 0, 0, 0} << u"UTF-8"_s;
    // NOCASE folds ASCII letters only.
    QTest::newRow("other letters keep their case")
        << u"ÄPFEL\näpfel\nＳＥＯ\nｓｅｏ\n"_s.toUtf8() << Format::Lines << none
        << QStringList{u"ÄPFEL"_s, u"äpfel"_s, u"ＳＥＯ"_s, u"ｓｅｏ"_s} << Skips{0, 0, 0, 0, 0}
        << u"UTF-8"_s;
    // Existing entries are trimmed and folded as well, so seo and SEO both match " Seo ". A line
    // matching an existing keyword counts as alreadyPresent even when it also repeats an earlier
    // line, giving 3.
    QTest::newRow("the site has some already")
        << u"seo\n鲜花\n绿植\nSEO\n"_s.toUtf8() << Format::Lines << QStringList{u" Seo "_s, u"鲜花"_s}
        << QStringList{u"绿植"_s} << Skips{0, 0, 3, 0, 0} << u"UTF-8"_s;
    // No bytes give no keywords, no skips and UTF-8 as the reported encoding.
    QTest::newRow("empty file") << QByteArray() << Format::Csv << none << QStringList{}
                                << Skips{0, 0, 0, 0, 0} << u"UTF-8"_s;
}

// skipped() must equal the sum of every counter except blank lines.
void TestKeywordImport::readsKeywords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(KeywordImport::Format, format);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, keywords);
    QFETCH(Skips, skips);
    QFETCH(QString, encoding);

    const KeywordImportResult result = KeywordImport::parse(bytes, format, existing);
    QCOMPARE(result.keywords, keywords);
    QCOMPARE(skipsOf(result), skips);
    QCOMPARE(result.skipped(), skips[1] + skips[2] + skips[3] + skips[4]);
    QCOMPARE(result.encoding, encoding);
}

void TestKeywordImport::formatFollowsTheFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<KeywordImport::Format>("format");
    QTest::newRow("csv") << u"关键词.csv"_s << KeywordImport::Format::Csv;
    QTest::newRow("upper case") << u"/home/用户/KEYS.CSV"_s << KeywordImport::Format::Csv;
    QTest::newRow("txt") << u"keys.txt"_s << KeywordImport::Format::Lines;
    // A name that is only "csv" has no extension, so it stays Lines; upper case and directories in
    // the path don't matter.
    QTest::newRow("no extension") << u"csv"_s << KeywordImport::Format::Lines;
}

void TestKeywordImport::formatFollowsTheFileName()
{
    QFETCH(QString, name);
    QFETCH(KeywordImport::Format, format);
    QCOMPARE(KeywordImport::formatOfFile(name), format);
}

QTEST_GUILESS_MAIN(TestKeywordImport)
#include "tst_keyword_import.moc"
