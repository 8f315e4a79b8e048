/*
 * Fills the period choices; each item's data is its day count, 0 meaning all.
 */
#include "PeriodBox.h"

#include "UserTexts.h"

PeriodBox::PeriodBox(QWidget* parent) : QComboBox(parent)
{
    for (const int days : {30, 90, 365})
        addItem(UserTexts::periodDays(days), days);
    addItem(UserTexts::periodAll(), 0);
}
