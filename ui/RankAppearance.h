#pragma once

#include "RankMarks.h"

#include <QBrush>
#include <QIcon>

// How the history grid shows a cell's marks: a light tint per band behind the position, and a
// small arrow for the change. The tints are translucent, so they lie over the palette's own base
// colour and the text stays the palette's, readable in light and dark themes alike.
namespace RankAppearance {

// No brush (the view's own background) for a cell without a record.
QBrush background(RankMarks::Band band);
// Up (green), down and lost (red), new (blue); a null icon for every other change. Drawn once.
QIcon changeIcon(RankMarks::Change::Kind kind);

} // namespace RankAppearance
