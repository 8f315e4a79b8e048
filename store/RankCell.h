#pragma once

#include "RankOutcome.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

// One keyword on one engine on one day, as the history grid holds it: what that day's check gave,
// and the keyword's answer on that engine before it, for the change since then.
//
// Six bytes: three years of five thousand keywords on two engines are eleven million cells.
struct RankCell
{
    // The keyword's last answer (found or not found) on the engine before this day. Failed checks
    // are no answer: a day on which Baidu showed a captcha says nothing about the ranking, so the
    // change is taken against the answer before it.
    enum class Previous : quint8
    {
        Unknown, // not read yet: it lies on days further back than those read so far
        None,    // there is no earlier answer
        Found,   // found at previousPosition
        NotFound
    };

    qint16 position = 0;         // the site's place, when found
    qint16 previousPosition = 0; // when previous is Found
    quint8 stored = 0;           // 0: no record that day; otherwise the RankOutcome plus one
    Previous previous = Previous::Unknown;

    static RankCell of(RankOutcome outcome, qint64 position = 0)
    {
        RankCell cell;
        cell.stored = quint8(int(outcome) + 1);
        if (outcome == RankOutcome::Found)
            cell.position = clampedPosition(position);
        return cell;
    }
    static qint16 clampedPosition(qint64 position)
    {
        return qint16(std::clamp<qint64>(position, 0, std::numeric_limits<qint16>::max()));
    }

    bool isEmpty() const { return stored == 0; }
    // Only for a cell that is not empty.
    RankOutcome outcome() const { return RankOutcome(stored - 1); }
    bool isFound() const { return stored == int(RankOutcome::Found) + 1; }
    bool isNotFound() const { return stored == int(RankOutcome::NotFound) + 1; }
    bool isAnswer() const { return isFound() || isNotFound(); }
    bool isFailure() const { return !isEmpty() && !isAnswer(); }

    friend bool operator==(const RankCell&, const RankCell&) = default;
};

static_assert(sizeof(RankCell) == 6);
