#include "RankMarks.h"
#include "RankingHistoryPages.h"
#include "TestDatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Band = RankMarks::Band;
using Change = RankMarks::Change;
using Kind = RankMarks::Change::Kind;

Q_DECLARE_METATYPE(RankMarks::Band)
Q_DECLARE_METATYPE(RankMarks::Change)

namespace RankMarks {

// Readable failures.
char* toString(Band band)
{
    static const char* const names[] = {"None", "Top3", "Top10", "Top100", "Beyond", "Failed"};
    return qstrdup(names[int(band)]);
}

char* toString(const Change& change)
{
    static const char* const names[] = {"None", "Unknown", "First", "Same", "Up", "Down", "New", "Lost"};
    const QByteArray text = QByteArray(names[int(change.kind)]) + ' ' + QByteArray::number(change.places);
    return qstrdup(text.constData());
}

} // namespace RankMarks

namespace {

const QDate Today(2026, 12, 12);

// How the history is read: all at once, one day per page with look-ups behind gaps, or one day
// per page with answers only from the pages that follow. Each must come to the same marks.
enum class Reading
{
    OnePage,
    DayByDay,
    DayByDayWithoutLookups
};

RankingHistoryPages::Limits limitsFor(Reading reading)
{
    const int lots = 1 << 30;
    switch (reading) {
    case Reading::OnePage:
        return {.records = lots, .milliseconds = lots, .lookupMilliseconds = lots};
    case Reading::DayByDay:
        return {.records = 1, .milliseconds = lots, .lookupMilliseconds = lots};
    case Reading::DayByDayWithoutLookups:
        break;
    }
    return {.records = 1, .milliseconds = lots, .lookupMilliseconds = 0};
}

} // namespace

// The bands and change markers of the history grid, from records as they are stored. A keyword's
// checks on one engine are given oldest first; the marks of the last one are looked at.
//
// A failed check is no answer: the change is taken against the last found or not-found record
// before it, however many failed or unchecked days lie between.
class TestRankMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksOfTheLatestCheck_data();
    void marksOfTheLatestCheck();
    void positionTexts_data();
    void positionTexts();
};

void TestRankMarks::marksOfTheLatestCheck_data()
{
    // Each check: a position, "100+" (not found), "x" (blocked) or "-" (not checked that day).
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<int>("reading");
    QTest::addColumn<Band>("band");
    QTest::addColumn<Change>("change");

    struct Case
    {
        const char* name;
        QStringList checks;
        Band band;
        Change change;
    };
    const QList<Case> cases{
        {"up", {u"8"_s, u"5"_s}, Band::Top10, {Kind::Up, 3}},
        {"down", {u"5"_s, u"8"_s}, Band::Top10, {Kind::Down, 3}},
        {"same", {u"5"_s, u"5"_s}, Band::Top10, {Kind::Same}},
        {"into the top 3", {u"40"_s, u"3"_s}, Band::Top3, {Kind::Up, 37}},
        {"first check, found", {u"12"_s}, Band::Top100, {Kind::New}},
        {"first check, not found", {u"100+"_s}, Band::Beyond, {Kind::First}},
        {"found after not found", {u"100+"_s, u"1"_s}, Band::Top3, {Kind::New}},
        {"not found after found", {u"5"_s, u"100+"_s}, Band::Beyond, {Kind::Lost}},
        {"not found again", {u"100+"_s, u"100+"_s}, Band::Beyond, {Kind::Same}},
        {"failure in between", {u"8"_s, u"x"_s, u"5"_s}, Band::Top10, {Kind::Up, 3}},
        {"failures in between, from not found",
         {u"100+"_s, u"x"_s, u"x"_s, u"60"_s},
         Band::Top100,
         {Kind::New}},
        {"failure then not found", {u"9"_s, u"x"_s, u"100+"_s}, Band::Beyond, {Kind::Lost}},
        {"unchecked days in between", {u"3"_s, u"-"_s, u"-"_s, u"7"_s}, Band::Top10, {Kind::Down, 4}},
        {"only failures before", {u"x"_s, u"x"_s, u"2"_s}, Band::Top3, {Kind::New}},
        {"failed today", {u"5"_s, u"x"_s}, Band::Failed, {Kind::None}},
        {"not checked today", {u"5"_s, u"-"_s}, Band::None, {Kind::None}},
        // 100 reads "100+", as it always has; it is still within the top 100.
        {"found at 100", {u"100"_s, u"100"_s}, Band::Top100, {Kind::Same}},
        {"found past 100, then within", {u"120"_s, u"20"_s}, Band::Top100, {Kind::Up, 100}},
        {"found past 100", {u"20"_s, u"120"_s}, Band::Beyond, {Kind::Down, 100}},
    };
    const std::pair<Reading, const char*> readings[] = {
        {Reading::OnePage, "one page"},
        {Reading::DayByDay, "day by day"},
        {Reading::DayByDayWithoutLookups, "day by day, no look-ups"}};
    for (const auto& [reading, label] : readings) {
        for (const Case& c : cases)
            QTest::addRow("%s, %s", c.name, label) << c.checks << int(reading) << c.band << c.change;
    }
}

void TestRankMarks::marksOfTheLatestCheck()
{
    QFETCH(QStringList, checks);
    QFETCH(int, reading);
    QFETCH(Band, band);
    QFETCH(Change, change);

    TestDatabase db(Today);
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"甲"_s, u"a.com"_s, {u"被测"_s, u"每天"_s});
    const qint64 tested = db.keywordId(site, u"被测"_s);
    const qint64 daily = db.keywordId(site, u"每天"_s);
    for (qsizetype i = 0; i < checks.size(); ++i) {
        const QDate day = Today.addDays(i - checks.size() + 1);
        // Another keyword checked every day gives every day its row, unchecked ones included.
        db.addRank(daily, day, u"google"_s, u"found"_s, 50);
        const QString& check = checks.at(i);
        if (check == u"-")
            continue;
        if (check == u"x")
            db.addRank(tested, day, u"google"_s, u"blocked"_s);
        else if (check == u"100+")
            db.addRank(tested, day, u"google"_s, u"not-found"_s);
        else
            db.addRank(tested, day, u"google"_s, u"found"_s, check.toInt());
    }

    RankingHistoryPages pages(db.connection(), site, {{tested, u"被测"_s}, {daily, u"每天"_s}},
                              {u"google"_s});
    const RankingHistoryPages::Limits limits = limitsFor(static_cast<Reading>(reading));
    for (int page = 0; !pages.atEnd(); ++page) {
        QVERIFY(!pages.readMore(limits).error);
        QVERIFY(page < 10);
    }
    const RankingHistory& history = pages.history();
    QCOMPARE(history.day(0), Today);
    const RankCell& latest = history.cell(0, 0, 0);
    QCOMPARE(RankMarks::band(latest), band);
    QCOMPARE(RankMarks::change(latest), change);
}

void TestRankMarks::positionTexts_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");

    QTest::newRow("first") << int(RankOutcome::Found) << 1 << u"1"_s;
    QTest::newRow("99") << int(RankOutcome::Found) << 99 << u"99"_s;
    QTest::newRow("100") << int(RankOutcome::Found) << 100 << u"100+"_s;
    QTest::newRow("0, as older files hold") << int(RankOutcome::Found) << 0 << u"0"_s;
    QTest::newRow("not found") << int(RankOutcome::NotFound) << 0 << u"100+"_s;
    QTest::newRow("blocked") << int(RankOutcome::Blocked) << 0 << QString();
    QTest::newRow("network error") << int(RankOutcome::NetworkError) << 0 << QString();
}

void TestRankMarks::positionTexts()
{
    QFETCH(int, outcome);
    QFETCH(int, position);
    QFETCH(QString, text);
    QCOMPARE(RankMarks::positionText(RankCell::of(static_cast<RankOutcome>(outcome), position)), text);
    QCOMPARE(RankMarks::positionText(RankCell()), QString());
}

QTEST_GUILESS_MAIN(TestRankMarks)
#include "tst_rank_marks.moc"
