#pragma once

#include "Outcome.h"
#include "RankOutcome.h"

#include <QString>
#include <QStringList>

struct RunSummary;
struct TaskResult;

// Outcomes of ranking tasks in words the user reads.
namespace OutcomeText {

// Why a task has no stored position, e.g. "请求超时（30000 毫秒内未完成）"; empty for a position.
QString reason(const Outcome& outcome);
// Why a page could not be fetched: "请求超时（30000 毫秒内未完成）"...
QString httpFailure(const HttpFailure& failure);
// A block kind: "验证码", "访问过于频繁"...
QString blockKind(EngineProfile::BlockKind kind);
// A failed check as the history keeps it, e.g. "百度拦截了查询（验证码）". engineName is the
// engine's name for sentences; detail is the stored one: a block kind ("captcha") for a block,
// the failure's own words otherwise.
QString storedFailure(const QString& engineName, RankOutcome outcome, const QString& detail);
// One line of a run's failure list: engine, keyword, page and reason.
QString failureLine(const TaskResult& result);
// What went wrong in a run, one line per engine and cause, e.g.
// "百度：需要人工验证（验证码），其余 37 个关键词未统计". Empty when every task has a position.
// Tasks a stop left unasked are not in it: the front ends count those themselves.
QStringList runReport(const RunSummary& summary);

} // namespace OutcomeText
