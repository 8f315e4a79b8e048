#pragma once

#include <QDate>
#include <QStringView>

// Calendar days as t_order holds them. This program writes "2026-12-08", but files that passed
// through other tools also hold "2026-12-08 08:30:00", "2026-3-7" and "2026/3/7".
namespace StoredDay {

// The day at the start of text: four-digit year, month and day of one or two digits each,
// separated by "-" or "/" (the same both times), then nothing or a time of day after a space or
// "T". Invalid for anything else, and for days the calendar does not have.
QDate parse(QStringView text);

} // namespace StoredDay
