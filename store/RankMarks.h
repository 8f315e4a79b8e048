#pragma once

#include "RankCell.h"

#include <QString>

// What a cell of the history says at a glance: the position as text, the band it falls in and the
// change since the keyword's previous answer on the same engine. The windows give these colours,
// arrows and words.
namespace RankMarks {

enum class Band
{
    None,   // no record that day
    Top3,   // found at 1 to 3 (0, as some files taken over from older tools hold, counts here)
    Top10,  // 4 to 10
    Top100, // 11 to 100
    Beyond, // not found on the pages read, or found past 100
    Failed  // the check ended without an answer
};

struct Change
{
    enum class Kind
    {
        None,    // no answer that day: nothing changed, nothing to compare
        Unknown, // an answer, but the one before it has not been read yet
        First,   // not found, and there was no answer before
        Same,    // the same place, or not found again
        Up,      // found higher up by `places`
        Down,    // found further down by `places`
        New,     // found, after not found or no answer at all
        Lost     // not found any more, after being found
    };

    Kind kind = Kind::None;
    int places = 0; // for Up and Down: how many places

    friend bool operator==(const Change&, const Change&) = default;
};

// "7", "100+" (not found, or found past 99, as the grid has always shown it), or empty.
QString positionText(const RankCell& cell);
Band band(const RankCell& cell);
Change change(const RankCell& cell);

} // namespace RankMarks
