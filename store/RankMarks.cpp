/*
 * Turns a RankCell into what the grid shows, its position text, band and change, from the cell
 * alone without touching the database.
 */
#include "RankMarks.h"

#include "EngineColumns.h"

using namespace Qt::StringLiterals;

QString RankMarks::positionText(const RankCell& cell)
{
    if (cell.isFound())
        return EngineColumns::orderText(cell.position);
    if (cell.isNotFound())
        return u"100+"_s;
    return {};
}

RankMarks::Band RankMarks::band(const RankCell& cell)
{
    if (cell.isEmpty())
        return Band::None;
    if (cell.isNotFound())
        return Band::Beyond;
    if (!cell.isFound())
        return Band::Failed;
    // Example: position 100 is Top100 though its text is "100+"; 101 is Beyond.
    if (cell.position <= 3)
        return Band::Top3;
    if (cell.position <= 10)
        return Band::Top10;
    if (cell.position <= 100)
        return Band::Top100;
    return Band::Beyond;
}

RankMarks::Change RankMarks::change(const RankCell& cell)
{
    using Kind = Change::Kind;
    using Previous = RankCell::Previous;
    // Empty cells and failures compare nothing and give Kind::None.
    if (!cell.isAnswer())
        return {};
    switch (cell.previous) {
    case Previous::Unknown:
        return {Kind::Unknown};
    case Previous::None:
        return {cell.isFound() ? Kind::New : Kind::First};
    case Previous::NotFound:
        return {cell.isFound() ? Kind::New : Kind::Same};
    case Previous::Found:
        break;
    }
    if (cell.isNotFound())
        return {Kind::Lost};
    // A smaller position is higher up: previous 8, now 5 gives places 3, Up 3.
    const int places = cell.previousPosition - cell.position;
    if (places > 0)
        return {Kind::Up, places};
    if (places < 0)
        return {Kind::Down, -places};
    return {Kind::Same};
}
