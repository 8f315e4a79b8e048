/*
 * Each anchored control's geometry is recomputed from its designed rectangle, never from where it
 * sits now, so repeated resizes cannot drift. The constructor's event filter sends every resize of
 * the window to apply.
 */
#include "ResizeAnchors.h"

#include <QEvent>
#include <QWidget>

ResizeAnchors::ResizeAnchors(QWidget& window)
    : QObject(&window), m_window(window), m_designedSize(window.size())
{
    window.installEventFilter(this);
}

void ResizeAnchors::anchor(QWidget& control, Edges edges)
{
    m_controls.append({&control, control.geometry(), edges});
    control.setGeometry(place(control.geometry(), edges, m_designedSize, m_window.size()));
}

QRect ResizeAnchors::place(const QRect& designed, Edges edges, QSize designedSize, QSize size)
{
    const int dx = size.width() - designedSize.width();
    const int dy = size.height() - designedSize.height();
    QRect placed = designed;
    // Example: designed width 800, now 900, so dx is 100. A Left|Right control 200 wide grows to
    // 300, a Right control moves 100 right, and a centred one moves 50. Shrinking never makes a
    // width below 0.
    if (edges.testFlag(Left) && edges.testFlag(Right))
        placed.setWidth(qMax(0, designed.width() + dx));
    else if (edges.testFlag(Right))
        placed.translate(dx, 0);
    else if (edges.testFlag(HorizontalCentre))
        placed.translate(dx / 2, 0);
    if (edges.testFlag(Top) && edges.testFlag(Bottom))
        placed.setHeight(qMax(0, designed.height() + dy));
    else if (edges.testFlag(Bottom))
        placed.translate(0, dy);
    return placed;
}

bool ResizeAnchors::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

void ResizeAnchors::apply()
{
    for (const Anchored& anchored : std::as_const(m_controls)) {
        // A control deleted after anchoring leaves a null QPointer and is skipped.
        if (anchored.control)
            anchored.control->setGeometry(
                place(anchored.designed, anchored.edges, m_designedSize, m_window.size()));
    }
}
