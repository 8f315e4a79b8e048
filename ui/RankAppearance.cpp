/*
 * Paints the change icons and picks the band tints for the history grid's cells. Both icon helpers
 * draw a filled shape with no outline on a transparent 7-pixel pixmap, antialiased, so the edges
 * come out soft. changeIcon builds its three icons once, in function-local statics, and returns
 * copies of them. background returns a new translucent colour on each call.
 */
#include "RankAppearance.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

using Kind = RankMarks::Change::Kind;

// Small enough to leave a 45-pixel column room for "100+".
constexpr int IconSize = 7;

// Mid tones that stand out on white and on dark grey alike.
const QColor Up(40, 160, 70);
const QColor Down(215, 60, 60);
const QColor Fresh(45, 125, 215);

QIcon triangle(const QColor& colour, bool pointingUp)
{
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    QPainterPath path;
    // A one-pixel margin above and below keeps the antialiased edge inside the pixmap: with
    // IconSize 7 the triangle spans y 1 to 6, and its apex sits at x 3.5.
    const qreal top = 1.0;
    const qreal bottom = IconSize - 1.0;
    if (pointingUp) {
        path.moveTo(IconSize / 2.0, top);
        path.lineTo(IconSize, bottom);
        path.lineTo(0, bottom);
    } else {
        path.moveTo(0, top);
        path.lineTo(IconSize, top);
        path.lineTo(IconSize / 2.0, bottom);
    }
    path.closeSubpath();
    painter.drawPath(path);
    return QIcon(pixmap);
}

QIcon dot(const QColor& colour)
{
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The circle is 5 by 5, inset one pixel on every side, so the dot is narrower than the arrows,
    // which span the full width.
    painter.drawEllipse(QRectF(1, 1, IconSize - 2, IconSize - 2));
    return QIcon(pixmap);
}

} // namespace

QBrush RankAppearance::background(RankMarks::Band band)
{
    using Band = RankMarks::Band;
    switch (band) {
    case Band::None:
        return {};
    case Band::Top3:
        return QColor(40, 170, 70, 110);
    case Band::Top10:
        return QColor(40, 170, 150, 70);
    case Band::Top100:
        return QColor(230, 170, 30, 60);
    case Band::Beyond:
        return QColor(220, 70, 70, 40);
    case Band::Failed:
        return QColor(128, 128, 128, 90);
    }
    // Reached only for a band value outside the listed enumerators; gives no brush.
    return {};
}

QIcon RankAppearance::changeIcon(Kind kind)
{
    // Icons need a GUI application; they are drawn at the first cell that asks.
    static const QIcon up = triangle(Up, true);
    static const QIcon down = triangle(Down, false);
    static const QIcon fresh = dot(Fresh);
    switch (kind) {
    case Kind::Up:
        return up;
    case Kind::Down:
    // A lost position uses the same red downward arrow as a fall.
    case Kind::Lost:
        return down;
    case Kind::New:
        return fresh;
    default:
        return {};
    }
}
