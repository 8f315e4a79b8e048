/*
 * Tests the history CSV code. HistoryCsvWriter turns rows into header and record lines.
 * HistoryCsvExport::exportSite reads a site's rank history from a TestDatabase through that writer
 * into any QIODevice. The output is read back with readCsv, a strict RFC 4180 reader, after the
 * leading Bom bytes are cut off. FullDevice stands in for a full disk, and a renamed t_rank table
 * stands in for an unreadable history.
 */
#include "HistoryCsvExport.h"
#include "HistoryCsvWriter.h"
#include "RankRecords.h"
#include "TestDatabase.h"

#include <QBuffer>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Fixed day used as TestDatabase's today and as the date of written rows, so each expected date
// string is known ahead, e.g. "2026-12-12".
const QDate Today(2026, 12, 12);
// Every output must start with these bytes; callers of readCsv cut exactly Bom.size() bytes before
// parsing.
const QByteArray Bom("\xEF\xBB\xBF");

// A strict RFC 4180 reader: records end in CRLF, a quoted field may hold anything with its
// quotes doubled. Anything else (a bare LF or CR, a stray quote) makes it give up.
std::optional<QList<QStringList>> readCsv(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    while (i < text.size()) {
        // An opening quote is only allowed at the very start of a field, so text such as ab"c is
        // rejected rather than read loosely.
        if (text.at(i) == u'"') {
            if (!field.isEmpty())
                return std::nullopt;
            ++i;
            for (;;) {
                if (i >= text.size())
                    return std::nullopt;
                if (text.at(i) == u'"') {
                    // A doubled quote inside a quoted field stands for one literal quote; any
                    // other quote closes the field.
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
            // After a closing quote only a comma, a CR or the end of the text may follow; anything
            // else, such as "a"b, fails.
            if (i < text.size() && text.at(i) != u',' && text.at(i) != u'\r')
                return std::nullopt;
            continue;
        }
        const QChar c = text.at(i);
        if (c == u',') {
            record.append(field);
            field.clear();
            ++i;
        } else if (c == u'\r') {
            // A CR must be followed by LF; a lone CR outside quotes counts as malformed, which is
            // how unquoted line breaks written by the exporter would be caught.
            if (i + 1 >= text.size() || text.at(i + 1) != u'\n')
                return std::nullopt;
            record.append(field);
            field.clear();
            records.append(record);
            record.clear();
            i += 2;
        } else if (c == u'\n' || c == u'"') {
            return std::nullopt;
        } else {
            field += c;
            ++i;
        }
    }
    // The last record ends in CRLF too.
    if (!record.isEmpty() || !field.isEmpty())
        return std::nullopt;
    // Empty input gives an empty list of records, not a failure.
    return records;
}

// The six columns in the order the writer emits them: date, keyword, engine, rank, URL, result.
const QStringList Header{u"日期"_s, u"关键词"_s, u"搜索引擎"_s, u"排名"_s, u"网址"_s, u"结果"_s};

// Takes the first `capacity` bytes, then refuses as a full disk does.
class FullDevice : public QIODevice
{
public:
    // Opened write-only at once, so it can be handed straight to the exporter like an opened
    // QBuffer.
    explicit FullDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A write that would pass the capacity is refused whole, never in part, so written always ends
    // where an accepted write ended.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (written.size() + size > m_capacity) {
            setErrorString(u"No space left on device"_s);
            return -1;
        }
        written.append(data, size);
        return size;
    }

private:
    qint64 m_capacity;
};

} // namespace

// One slot per behaviour; the _data slots feed rows to the slot of the same name.
class TestHistoryCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytesAreWhatExcelExpects();
    void fieldsComeBackAsWritten_data();
    void fieldsComeBackAsWritten();
    void exportsOneSitesHistoryInOrder();
    void progressIsReportedAndCanStop_data();
    void progressIsReportedAndCanStop();
    void fullDiskIsReported_data();
    void fullDiskIsReported();
    void unreadableHistoryIsReported();
};

void TestHistoryCsv::bytesAreWhatExcelExpects()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // Writer over an already opened buffer; writeHeader then writeRow, each returning success.
    HistoryCsvWriter writer(buffer);
    QVERIFY(writer.writeHeader());
    QVERIFY(writer.writeRow(
        {QDate(2026, 12, 8), u"鲜花"_s, u"百度"_s, u"3"_s, u"http://a.example/"_s, u"找到"_s}));
    // Empty QStrings for rank and URL come out as nothing between commas, and only the field
    // holding a comma gets quotes.
    QVERIFY(
        writer.writeRow({QDate(2026, 12, 9), u"a,b"_s, u"Google"_s, QString(), QString(), u"网络错误"_s}));
    QCOMPARE(buffer.data(), Bom + u"日期,关键词,搜索引擎,排名,网址,结果\r\n"
                                  u"2026-12-08,鲜花,百度,3,http://a.example/,找到\r\n"
                                  u"2026-12-09,\"a,b\",Google,,,网络错误\r\n"_s.toUtf8());
}

// Each row gives a text and how it must read back; only texts whose first character is =, +, -, @,
// tab or CR are changed, by a leading apostrophe, while the same characters further inside, as in
// "a-b", are kept.
void TestHistoryCsv::fieldsComeBackAsWritten_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("chinese") << u"北京 鲜花 速递"_s << u"北京 鲜花 速递"_s;
    QTest::newRow("comma") << u"鲜花,绿植"_s << u"鲜花,绿植"_s;
    QTest::newRow("chinese comma is no separator") << u"鲜花，绿植"_s << u"鲜花，绿植"_s;
    QTest::newRow("quotes") << u"\"best\" flowers"_s << u"\"best\" flowers"_s;
    QTest::newRow("line feed") << u"two\nlines"_s << u"two\nlines"_s;
    QTest::newRow("crlf") << u"two\r\nlines"_s << u"two\r\nlines"_s;
    QTest::newRow("everything") << u"a,\"b\"\r\nc"_s << u"a,\"b\"\r\nc"_s;
    QTest::newRow("apostrophe inside") << u"O'Reilly"_s << u"O'Reilly"_s;
    QTest::newRow("minus inside") << u"a-b"_s << u"a-b"_s;
    // Excel would run these as formulas: they get a quote in front.
    QTest::newRow("equals") << u"=HYPERLINK(\"http://x\")"_s << u"'=HYPERLINK(\"http://x\")"_s;
    QTest::newRow("plus") << u"+86 鲜花"_s << u"'+86 鲜花"_s;
    QTest::newRow("minus") << u"-1+1"_s << u"'-1+1"_s;
    QTest::newRow("at") << u"@SUM(A1)"_s << u"'@SUM(A1)"_s;
    QTest::newRow("tab") << u"\t=1"_s << u"'\t=1"_s;
    QTest::newRow("carriage return") << u"\r=1"_s << u"'\r=1"_s;
    QTest::newRow("empty") << QString() << QString();
}

// Writes one row holding the keyword text in two columns, then requires the whole output to parse
// strictly into exactly header plus one record.
void TestHistoryCsv::fieldsComeBackAsWritten()
{
    QFETCH(QString, keyword);
    QFETCH(QString, readBack);

    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    HistoryCsvWriter writer(buffer);
    QVERIFY(writer.writeHeader());
    // The same text in the URL column: any field is guarded, not only the keyword.
    QVERIFY(writer.writeRow({Today, keyword, u"百度"_s, u"100+"_s, keyword, u"未找到"_s}));

    QVERIFY(buffer.data().startsWith(Bom));
    const std::optional<QList<QStringList>> records = readCsv(buffer.data().mid(Bom.size()));
    QVERIFY2(records, buffer.data().constData());
    // Two records means embedded CR, LF or CRLF were quoted; unquoted, readCsv would either fail
    // or find extra records.
    QCOMPARE(records->size(), 2);
    QCOMPARE(records->at(0), Header);
    QCOMPARE(records->at(1),
             (QStringList{u"2026-12-12"_s, readBack, u"百度"_s, u"100+"_s, readBack, u"未找到"_s}));
}

// Checks which rows are exported, in what order and how outcomes map to rank, URL and result text.
void TestHistoryCsv::exportsOneSitesHistoryInOrder()
{
    TestDatabase db(Today);
    // Keyword order is the order the keywords were added, not their text.
    const qint64 site = db.addSite(u"花店"_s, u"example.com"_s, {u"绿植"_s, u"=鲜花"_s});
    const qint64 other = db.addSite(u"茶庄"_s, u"tea.example"_s, {u"绿茶"_s});
    const qint64 plants = db.keywordId(site, u"绿植"_s);
    const qint64 flowers = db.keywordId(site, u"=鲜花"_s);
    const QDate yesterday = Today.addDays(-1);

    RankRecords records(db.connection());
    // Six saves; five belong to the site and the last belongs to the other site, which is why the
    // export counts 5 rows.
    const QList<std::tuple<qint64, QString, QDate, RankRecord>> saves{
        {flowers, u"baidu"_s, Today, {.outcome = RankOutcome::Blocked, .detail = u"captcha"_s}},
        {flowers,
         u"google"_s,
         Today,
         {.outcome = RankOutcome::Found, .position = 4, .url = u"https://example.com/a,b"_s}},
        {flowers, u"bing"_s, Today, {.outcome = RankOutcome::NotFound}},
        {plants, u"baidu"_s, Today, {.outcome = RankOutcome::NotFound}},
        {plants,
         u"google"_s,
         yesterday,
         {.outcome = RankOutcome::Found, .position = 1, .url = u"https://example.com/"_s}},
        {db.keywordId(other, u"绿茶"_s),
         u"google"_s,
         yesterday,
         {.outcome = RankOutcome::Found, .position = 2}},
    };
    for (const auto& [key, engine, day, record] : saves)
        QCOMPARE(records.save(key, engine, day, record).status, SaveResult::Status::Saved);

    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // engineNames maps engine keys to shown names; bing has no entry, so it appears as its key.
    const CsvExportResult result =
        HistoryCsvExport::exportSite(db.connection(), site, buffer,
                                     {.engineNames = {{u"google"_s, u"Google"_s}, {u"baidu"_s, u"百度"_s}}});
    QCOMPARE(result.status, CsvExportResult::Status::Done);
    // Expected order: by date first (yesterday's 绿植 row leads), then keyword in add order, then
    // engine key: baidu, bing, google. Found gives position and URL; NotFound gives 100+ with no
    // URL; Blocked gives empty rank and URL, and its detail is not written.
    QCOMPARE(result.rows, 5);

    const std::optional<QList<QStringList>> lines = readCsv(buffer.data().mid(Bom.size()));
    QVERIFY(lines);
    QCOMPARE(*lines,
             (QList<QStringList>{
                 Header,
                 {u"2026-12-11"_s, u"绿植"_s, u"Google"_s, u"1"_s, u"https://example.com/"_s, u"找到"_s},
                 {u"2026-12-12"_s, u"绿植"_s, u"百度"_s, u"100+"_s, QString(), u"未找到"_s},
                 // Within a day and keyword, engines by key; one without a name is written by it.
                 {u"2026-12-12"_s, u"'=鲜花"_s, u"百度"_s, QString(), QString(), u"被搜索引擎拦截"_s},
                 {u"2026-12-12"_s, u"'=鲜花"_s, u"bing"_s, u"100+"_s, QString(), u"未找到"_s},
                 {u"2026-12-12"_s, u"'=鲜花"_s, u"Google"_s, u"4"_s, u"https://example.com/a,b"_s, u"找到"_s},
             }));

    // The site's own engines only, in their order: an engine taken off the site is not exported.
    QBuffer chosen;
    QVERIFY(chosen.open(QIODevice::WriteOnly));
    // With .engines limited to google and baidu, bing's row is dropped (5 minus 1 gives 4), and
    // the list order puts Google before 百度 for the same day and keyword.
    QCOMPARE(
        HistoryCsvExport::exportSite(db.connection(), site, chosen,
                                     {.engineNames = {{u"google"_s, u"Google"_s}, {u"baidu"_s, u"百度"_s}},
                                      .engines = {u"google"_s, u"baidu"_s}})
            .rows,
        4);
    const std::optional<QList<QStringList>> chosenLines = readCsv(chosen.data().mid(Bom.size()));
    QVERIFY(chosenLines);
    QCOMPARE(chosenLines->at(3).at(2), u"Google"_s);
    QCOMPARE(chosenLines->at(4).at(2), u"百度"_s);
}

void TestHistoryCsv::progressIsReportedAndCanStop_data()
{
    // Each row runs the export with a callback that returns false on the chosen call; the count of
    // calls starts at 1, so 0 never stops it.
    QTest::addColumn<int>("stopAtCall"); // 0: never
    QTest::addColumn<CsvExportResult::Status>("status");
    QTest::addColumn<int>("rows");
    // 300 days times two keywords gives 600 rows; reports arrive after every 256 rows and once at
    // the end, so 256, 512 and 600 of 600.
    QTest::newRow("to the end") << 0 << CsvExportResult::Status::Done << 600;
    QTest::newRow("stopped at the first report") << 1 << CsvExportResult::Status::Cancelled << 256;
    QTest::newRow("stopped at the second report") << 2 << CsvExportResult::Status::Cancelled << 512;
}

void TestHistoryCsv::progressIsReportedAndCanStop()
{
    QFETCH(int, stopAtCall);
    QFETCH(CsvExportResult::Status, status);
    QFETCH(int, rows);

    TestDatabase db(Today);
    const qint64 site = db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s, u"绿植"_s});
    // 300 days of two keywords.
    db.exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
            u"INSERT INTO t_rank(key_id, \"date\", engine, outcome) "
            u"SELECT k.ID, date('2025-01-01', '+' || n.i || ' days'), 'google', 'not-found' "
            u"FROM n, t_key k WHERE k.site_id = ?"_s,
            {site});

    QList<std::pair<qint64, qint64>> calls;
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    HistoryCsvExport::Options options;
    // Records every (done, total) pair; returning false asks the export to stop.
    options.progress = [&](qint64 done, qint64 total) {
        calls.append({done, total});
        return calls.size() != stopAtCall;
    };
    const CsvExportResult result = HistoryCsvExport::exportSite(db.connection(), site, buffer, options);
    QCOMPARE(result.status, status);
    QCOMPARE(result.rows, rows);

    // A stopped export reports no more after the call that said stop, so the expected list is cut
    // to stopAtCall entries.
    QList<std::pair<qint64, qint64>> expected{{256, 600}, {512, 600}, {600, 600}};
    if (stopAtCall > 0)
        expected.resize(stopAtCall);
    QCOMPARE(calls, expected);
    const std::optional<QList<QStringList>> lines = readCsv(buffer.data().mid(Bom.size()));
    QVERIFY(lines);
    // Rows written before stopping still form a well-formed file: header plus exactly rows
    // records.
    QCOMPARE(lines->size(), rows + 1);
}

void TestHistoryCsv::fullDiskIsReported_data()
{
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("lines"); // whole lines in the device, the header included
    // The header takes 55 bytes, each line 42.
    QTest::newRow("not even the header") << qint64(10) << 0 << 0;
    // 55 header bytes fit in 70, but the first row would need 55 + 42 = 97, so zero rows and one
    // line.
    QTest::newRow("after the header") << qint64(70) << 0 << 1;
    // 55 + 42 + 42 = 139 fits in 180 and a third row would need 181, so two rows and three lines.
    QTest::newRow("after two lines") << qint64(180) << 2 << 3;
}

// Three keywords with one not-found row each give three rows; every capacity case fails before all
// are written.
void TestHistoryCsv::fullDiskIsReported()
{
    QFETCH(qint64, capacity);
    QFETCH(int, rows);
    QFETCH(int, lines);

    TestDatabase db(Today);
    const qint64 site = db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s, u"绿植"_s, u"花篮"_s});
    db.exec(u"INSERT INTO t_rank(key_id, \"date\", engine, outcome) "
            u"SELECT ID, '2026-12-12', 'google', 'not-found' FROM t_key"_s);

    FullDevice device(capacity);
    const CsvExportResult result = HistoryCsvExport::exportSite(db.connection(), site, device, {});
    // The device's error string is carried into the result unchanged.
    QCOMPARE(result.status, CsvExportResult::Status::WriteFailed);
    QCOMPARE(result.error, u"No space left on device"_s);
    QCOMPARE(result.rows, rows);
    // Whole lines only: a line that did not fit was not cut.
    QCOMPARE(device.written.count("\r\n"), lines);
    QVERIFY(device.written.isEmpty() || device.written.endsWith("\r\n"));
}

// Renaming t_rank makes reading the history fail after the site and keyword exist.
void TestHistoryCsv::unreadableHistoryIsReported()
{
    TestDatabase db(Today);
    const qint64 site = db.addSite(u"花店"_s, u"example.com"_s, {u"鲜花"_s});
    db.exec(u"ALTER TABLE t_rank RENAME TO t_rank_gone"_s);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    const CsvExportResult result = HistoryCsvExport::exportSite(db.connection(), site, buffer, {});
    QCOMPARE(result.status, CsvExportResult::Status::ReadFailed);
    // The error text must name the missing table; it is also printed when the check fails.
    QVERIFY2(result.error.contains(u"t_rank"_s), qPrintable(result.error));
}

QTEST_GUILESS_MAIN(TestHistoryCsv)
#include "tst_history_csv.moc"
