/*
 * One table pairs each outcome with the key stored in t_rank and the text users read; all three
 * functions search it in order.
 */
#include "RankOutcome.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct OutcomeTexts
{
    RankOutcome outcome;
    QStringView key;
    QStringView display;
};

// The keys must match the texts t_rank.outcome accepts.
constexpr std::array<OutcomeTexts, 6> Texts{{
    {RankOutcome::Found, u"found", u"找到"},
    {RankOutcome::NotFound, u"not-found", u"未找到"},
    {RankOutcome::Blocked, u"blocked", u"被搜索引擎拦截"},
    {RankOutcome::Unparseable, u"unparseable", u"页面无法识别"},
    {RankOutcome::NetworkError, u"network-error", u"网络错误"},
    {RankOutcome::Failed, u"failed", u"查询失败"},
}};

const OutcomeTexts& textsOf(RankOutcome outcome)
{
    for (const OutcomeTexts& texts : Texts) {
        if (texts.outcome == outcome)
            return texts;
    }
    // An outcome missing from the table gets the last entry, Failed's texts.
    return Texts.back();
}

} // namespace

QString RankOutcomes::key(RankOutcome outcome)
{
    return textsOf(outcome).key.toString();
}

std::optional<RankOutcome> RankOutcomes::fromKey(QStringView key)
{
    for (const OutcomeTexts& texts : Texts) {
        // An exact, case-sensitive match; any other text gives nullopt.
        if (texts.key == key)
            return texts.outcome;
    }
    return std::nullopt;
}

QString RankOutcomes::displayText(RankOutcome outcome)
{
    return textsOf(outcome).display.toString();
}
