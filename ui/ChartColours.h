#pragma once

#include <QColor>
#include <QtGlobal>

// Line colours of the charts, by engine or series index: distinct on light and dark backgrounds.
namespace ChartColours {

inline QColor line(qsizetype index)
{
    static const QColor colours[] = {QColor(50, 120, 220), QColor(215, 60, 60), QColor(40, 160, 70),
                                     QColor(235, 145, 20), QColor(140, 80, 200)};
    return colours[index % qsizetype(std::size(colours))];
}

} // namespace ChartColours
