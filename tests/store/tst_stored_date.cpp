/*
 * Data-driven test for parseStoredDate. Each row gives stored text and the QDate it must yield,
 * and an invalid QDate means the text is refused. Accepted forms are year-month-day with matching
 * dashes or slashes, a four-digit year, and one- or two-digit month and day. An optional time may
 * follow after a space or T, and spaces may surround the text. The time is validated, but only the
 * date is compared.
 */
#include "StoredDate.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestStoredDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
};

void TestStoredDate::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: refused

    // Shared by every row that must land on 8 December 2026.
    const QDate day(2026, 12, 8);
    QTest::newRow("ISO") << u"2026-12-08"_s << day;
    QTest::newRow("ISO, time") << u"2026-12-08 07:30:00"_s << day;
    QTest::newRow("ISO, T and minutes") << u"2026-12-08T07:30"_s << day;
    // The +08:00 offset does not move the day, so no time-zone conversion happens.
    QTest::newRow("ISO, fraction and zone") << u"2026-12-08T07:30:00.123+08:00"_s << day;
    // 23:59:59Z still gives the 8th, so a UTC time is not shifted to local time either.
    QTest::newRow("ISO, UTC") << u"2026-12-08T23:59:59Z"_s << day;
    QTest::newRow("slashes") << u"2026/12/8"_s << day;
    QTest::newRow("slashes, two digits") << u"2026/12/08"_s << day;
    QTest::newRow("slashes, time") << u"2026/12/8 8:05:09"_s << day;
    QTest::newRow("one-digit day") << u"2026-12-1"_s << QDate(2026, 12, 1);
    QTest::newRow("one digit each, short time") << u"2026-1-1 8:00"_s << QDate(2026, 1, 1);
    QTest::newRow("leap day") << u"2028-02-29"_s << QDate(2028, 2, 29);

    QTest::newRow("empty") << QString() << QDate();
    QTest::newRow("no leap day") << u"2026-02-29"_s << QDate();
    QTest::newRow("no 30 February") << u"2026/2/30"_s << QDate();
    QTest::newRow("month 13") << u"2026-13-01"_s << QDate();
    QTest::newRow("month 0") << u"2026-00-10"_s << QDate();
    QTest::newRow("day 0") << u"2026-12-00"_s << QDate();
    QTest::newRow("three-digit month") << u"2026-012-08"_s << QDate();
    QTest::newRow("two-digit year") << u"26-12-08"_s << QDate();
    QTest::newRow("five-digit year") << u"20261-12-08"_s << QDate();
    // Both separators must be the same character.
    QTest::newRow("mixed separators") << u"2026-12/08"_s << QDate();
    QTest::newRow("dots") << u"2026.12.08"_s << QDate();
    QTest::newRow("day first") << u"08/12/2026"_s << QDate();
    QTest::newRow("cut short") << u"2026-12-"_s << QDate();
    QTest::newRow("spaces around") << u"  2026-12-08 "_s << day;
    QTest::newRow("space, time, space") << u" 2026/12/08 8:30:00 "_s << day;
    QTest::newRow("text after") << u"2026-12-08abc"_s << QDate();
    QTest::newRow("hour 24") << u"2026-12-08 24:00"_s << QDate();
    QTest::newRow("minute 60") << u"2026-12-08 07:60"_s << QDate();
    QTest::newRow("time without minutes") << u"2026-12-08 07"_s << QDate();
    QTest::newRow("text after the time") << u"2026-12-08 07:30:00 PM"_s << QDate();
    // Only ASCII digits are read, even though full-width letters are accepted in domains.
    QTest::newRow("full-width digits") << u"２０２６-12-08"_s << QDate();
    QTest::newRow("Chinese form") << u"2026年12月8日"_s << QDate();
    QTest::newRow("a position, not a date") << u"100+"_s << QDate();
}

void TestStoredDate::parse()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // Two invalid QDates compare equal, so refused rows pass when parseStoredDate returns QDate().
    QCOMPARE(parseStoredDate(text), date);
}

QTEST_GUILESS_MAIN(TestStoredDate)
#include "tst_stored_date.moc"
