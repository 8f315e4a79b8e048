/*
 * Paints a label whose text may be wider than the label. When the text fits, QLabel paints it.
 * Otherwise paintEvent draws an elided copy into the same margin-reduced rectangle that isElided
 * measures, leaving text() whole. The minimum width of three ellipses lets layouts shrink the
 * label far below its text width.
 */
#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    // A site name such as "<b>花店</b>" is shown as typed.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Three ellipsis widths across, with QLabel's own minimum height.
    return {fontMetrics().horizontalAdvance(QChar(0x2026)) * 3, QLabel::minimumSizeHint().height()};
}

bool ElidedLabel::isElided() const
{
    // The room is the contents width less the margin on both sides, the same rectangle paintEvent
    // draws into.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * margin();
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    if (!isElided()) {
        // Drawn by QLabel itself, text selection included.
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    // visualAlignment mirrors left and right alignment for right-to-left layouts.
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown, foregroundRole());
}
