/*
 * Parses a stored date by walking an index through a QStringView with small helpers, so nothing is
 * allocated. Year, separator, month and day are read in order and any time of day after them is
 * checked by isTimeOfDay and then thrown away. Any mismatch returns an invalid QDate.
 */
#include "StoredDate.h"

namespace {

// The number of minDigits to maxDigits digits at `at`, moving past them; -1 when there are fewer.
int readNumber(QStringView text, qsizetype& at, int minDigits, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (at < text.size() && digits < maxDigits && text[at] >= u'0' && text[at] <= u'9') {
        value = value * 10 + (text[at].unicode() - u'0');
        ++at;
        ++digits;
    }
    // On too few digits `at` has still moved past the digits read; callers give up at once, so
    // this does no harm. Example: "2026-" with 4 to 4 gives 2026 and leaves `at` at 4.
    return digits >= minDigits ? value : -1;
}

bool skip(QStringView text, qsizetype& at, char16_t c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

bool isTimeOfDay(QStringView text)
{
    qsizetype at = 0;
    const int hour = readNumber(text, at, 1, 2);
    // The hour may have one digit, so "8:00" is accepted; minutes and seconds need two.
    if (hour < 0 || hour > 23 || !skip(text, at, u':'))
        return false;
    const int minute = readNumber(text, at, 2, 2);
    if (minute < 0 || minute > 59)
        return false;
    if (skip(text, at, u':')) {
        const int second = readNumber(text, at, 2, 2);
        if (second < 0 || second > 60) // 60: a leap second
            return false;
        // A fraction needs at least one digit after the dot; the loop below skips any further
        // digits.
        if (skip(text, at, u'.') && readNumber(text, at, 1, 1) < 0)
            return false;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            ++at;
    }
    if (skip(text, at, u'Z'))
        return at == text.size();
    if (skip(text, at, u'+') || skip(text, at, u'-')) {
        const int hours = readNumber(text, at, 2, 2);
        // The colon in an offset is optional, so "+0800" and "+08:00" both pass.
        skip(text, at, u':');
        const int minutes = readNumber(text, at, 2, 2);
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
            return false;
    }
    return at == text.size();
}

} // namespace

QDate parseStoredDate(QStringView text)
{
    // Other tools sometimes pad what they store; the day is the same.
    text = text.trimmed();
    qsizetype at = 0;
    const int year = readNumber(text, at, 4, 4);
    if (year < 0 || at >= text.size())
        return {};
    // The separator is remembered so the month and day must use the same one: "2026-12/08" is
    // invalid.
    const char16_t separator = text[at].unicode();
    if (separator != u'-' && separator != u'/')
        return {};
    ++at;
    const int month = readNumber(text, at, 1, 2);
    if (month < 0 || !skip(text, at, separator))
        return {};
    const int day = readNumber(text, at, 1, 2);
    if (day < 0)
        return {};
    // The time starts after one space or "T". In "2026-12-081" the day stops after two digits at
    // "1", which is neither, so the whole is invalid.
    if (at < text.size() && ((text[at] != u' ' && text[at] != u'T') || !isTimeOfDay(text.sliced(at + 1))))
        return {};
    // QDate(2026, 2, 30) is invalid, which is how impossible days are rejected.
    return QDate(year, month, day); // invalid when there is no such day
}
