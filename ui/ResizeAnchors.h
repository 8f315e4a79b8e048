#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps the controls of a window laid out at fixed positions in place while the window is
// resized: each control keeps its distance to the edges it is anchored to. At the size the
// window was designed for, every control sits exactly where its layout put it.
class ResizeAnchors final : public QObject
{
    Q_OBJECT

public:
    enum Edge
    {
        Left = 0x1,
        Top = 0x2,
        Right = 0x4,
        Bottom = 0x8,
        // Stays centred between the left and right edges; its width does not change.
        HorizontalCentre = 0x10,
    };
    Q_DECLARE_FLAGS(Edges, Edge)

    // The window's present size is the designed size: create this once its layout is set up.
    explicit ResizeAnchors(QWidget& window);

    // Anchors a control, as it is placed now, to edges of the window. A control anchored to both
    // edges of a direction stretches in that direction.
    void anchor(QWidget& control, Edges edges);

    // Where a control designed at `designed` in a window of `designedSize` goes when the window is
    // `size`.
    static QRect place(const QRect& designed, Edges edges, QSize designedSize, QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchored
    {
        QPointer<QWidget> control;
        QRect designed;
        Edges edges;
    };

    void apply();

    QWidget& m_window;
    QSize m_designedSize;
    QList<Anchored> m_controls;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ResizeAnchors::Edges)
