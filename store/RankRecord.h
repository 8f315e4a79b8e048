#pragma once

#include "RankOutcome.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What one check of a keyword on one engine gave, as RankRecords stores it in t_rank.
// Every member has an initializer, so designated initializers may leave any of them out.
struct RankRecord
{
    RankOutcome outcome = RankOutcome::Failed;
    // The site's place, from 1. Required when found; not stored otherwise.
    std::optional<int> position = {};
    QString url = {};              // the ranking address, when found
    QString detail = {};           // the block kind or the reason of a failure
    QDateTime checkedAt = {};      // when the check ended; invalid when not known
    std::optional<int> pages = {}; // result pages read
};
