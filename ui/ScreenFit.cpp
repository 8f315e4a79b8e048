#include "ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace {

// The frame the window manager puts around a window. Until a window has been shown once its
// frame is unknown; a title bar and thin borders are a fair guess.
QMargins frameOf(const QWidget& window)
{
    if (const QWindow* handle = window.windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QStyle* style = window.style();
    const int border = style->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2;
    const int titleBar = style->pixelMetric(QStyle::PM_TitleBarHeight) + border;
    return {border, titleBar, border, border};
}

bool isFramedWindow(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

} // namespace

QRect ScreenFit::fitted(const QRect& geometry, const QMargins& frame, QSize minimum, const QRect& available)
{
    const QRect room = available.marginsRemoved(frame);
    if (room.contains(geometry))
        return geometry;

    const QSize size = geometry.size().boundedTo(room.size()).expandedTo(minimum);
    const int x = qBound(room.left(), geometry.x(), qMax(room.left(), room.right() + 1 - size.width()));
    const int y = qBound(room.top(), geometry.y(), qMax(room.top(), room.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

void ScreenFit::fit(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QRect geometry = window.geometry();
    const bool tooLarge = geometry.width() + frame.left() + frame.right() > available.width() ||
                          geometry.height() + frame.top() + frame.bottom() > available.height();
    // A window that fits and was never placed is left to the window manager, which places it in
    // the available area anyway.
    if (!tooLarge && !window.testAttribute(Qt::WA_Moved))
        return;
    const QRect target = fitted(geometry, frame, window.minimumSize(), available);
    if (target != geometry)
        window.setGeometry(target);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    // The show event comes before the window appears on the screen, so it never shows oversized.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (isFramedWindow(*widget))
            fit(*widget);
    }
    return QObject::eventFilter(watched, event);
}
