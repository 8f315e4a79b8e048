#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// How one check of a keyword on one engine ended, as t_rank's outcome column records it. The
// list is closed: the file refuses any other text (see schema.sql).
enum class RankOutcome
{
    Found,        // the site is on the result pages read
    NotFound,     // it is on none of them ("100+")
    Blocked,      // a captcha, rate limit or consent wall instead of results
    Unparseable,  // a page whose layout is not understood
    NetworkError, // the engine could not be reached or did not answer
    Failed        // any other reason the check ended without a position
};

namespace RankOutcomes {

// The text stored in t_rank.outcome: "found", "not-found", ...
QString key(RankOutcome outcome);
std::optional<RankOutcome> fromKey(QStringView key);

// Found and not-found answer the question; the others are failures to be retried.
constexpr bool isAnswer(RankOutcome outcome)
{
    return outcome == RankOutcome::Found || outcome == RankOutcome::NotFound;
}

// As the user reads it, in exports and summaries.
QString displayText(RankOutcome outcome);

} // namespace RankOutcomes
