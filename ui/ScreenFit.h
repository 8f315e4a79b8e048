#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

// Keeps every window within its screen's available area when it is shown. At 200 % scaling the
// main window's 766 × 518 is 1532 × 1036 pixels, more than a 1280 × 1024 screen holds, and the
// status bar would lie off-screen.
//
// Installed on the application, it fits each top-level window and dialog as it is shown; a
// window that fits is left where the window manager or its dialog placement puts it.
class ScreenFit final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The geometry (inside the frame) for a window at `geometry` with `frame` around it, so that
    // window and frame lie within `available`; `geometry` itself when they do already. Never
    // smaller than `minimum`.
    static QRect fitted(const QRect& geometry, const QMargins& frame, QSize minimum, const QRect& available);

    // Fits the window to its screen now.
    static void fit(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
