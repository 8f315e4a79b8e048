#include "FitTextDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

namespace {

// Never smaller than this share of the view's font: past that, eliding reads better.
constexpr double SmallestScale = 0.75;

} // namespace

void FitTextDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.isEmpty())
        return;

    const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
    int room = option->rect.width() - 2 * margin;
    // An arrow beside the text takes its width and a margin on either side.
    if (option->features.testFlag(QStyleOptionViewItem::HasDecoration))
        room -= option->decorationSize.width() + 2 * margin;
    if (room <= 0 || QFontMetrics(option->font).horizontalAdvance(option->text) <= room)
        return;

    QFont font = option->font;
    const qreal original = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    for (qreal size = original - 0.5; size >= original * SmallestScale; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetrics(font).horizontalAdvance(option->text) <= room) {
            option->font = font;
            return;
        }
    }
}
