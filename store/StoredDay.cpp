#include "StoredDay.h"

namespace {

// Reads between minDigits and maxDigits decimal digits at pos; -1 when there are too few.
int readNumber(QStringView text, qsizetype& pos, int minDigits, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (pos < text.size() && digits < maxDigits && text.at(pos).unicode() >= u'0' &&
           text.at(pos).unicode() <= u'9') {
        value = value * 10 + (text.at(pos).unicode() - u'0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits ? value : -1;
}

bool isDigitAt(QStringView text, qsizetype pos)
{
    return pos < text.size() && text.at(pos).unicode() >= u'0' && text.at(pos).unicode() <= u'9';
}

} // namespace

QDate StoredDay::parse(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    const int year = readNumber(text, pos, 4, 4);
    if (year < 0 || pos >= text.size())
        return {};
    const QChar separator = text.at(pos);
    if (separator != u'-' && separator != u'/')
        return {};
    ++pos;
    const int month = readNumber(text, pos, 1, 2);
    if (month < 0 || pos >= text.size() || text.at(pos) != separator)
        return {};
    ++pos;
    const int day = readNumber(text, pos, 1, 2);
    if (day < 0)
        return {};
    // Whatever follows must be a time of day, so "2026-12-081" or "2026-12-08x" are not days.
    if (pos < text.size() && !((text.at(pos) == u' ' || text.at(pos) == u'T') && isDigitAt(text, pos + 1)))
        return {};
    return QDate(year, month, day);
}
