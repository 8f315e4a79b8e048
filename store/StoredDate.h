#pragma once

#include <QDate>
#include <QStringView>

// The day of a date as stored in a ranking record, in any of the forms this program and other
// tools have written: year-month-day with "-" or "/" between (the same one twice), month and day
// with one or two digits, the year with four; then nothing, or a space or "T" and a time of day
// (H:MM, H:MM:SS, fractions of a second, "Z" or an offset), which is checked and dropped. Spaces
// around the whole are ignored.
//
//     2026-12-08   2026/12/8   2026-1-1 8:00   2026-12-08 07:30:00   2026-12-08T07:30:00.5+08:00
//
// Anything else, and impossible days (2026-02-30), give an invalid date. It runs for every record
// of a grid read, so it allocates nothing.
QDate parseStoredDate(QStringView text);
