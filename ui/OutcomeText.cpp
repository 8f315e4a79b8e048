/*
 * Turns ranking outcomes into user-facing Chinese text. blockKind and httpFailure name a single
 * cause, and reason builds on them to explain one live Outcome. storedFailure explains an outcome
 * read back from the store, naming the engine. failureLine formats one failed task. runReport
 * groups a run's failures by engine and cause into summary lines.
 */
#include "OutcomeText.h"

#include "BlockKinds.h"
#include "RankingRun.h"

#include <QHash>
#include <QMap>

#include <algorithm>

using namespace Qt::StringLiterals;

// Returns an empty string for any value the switch does not list.
QString OutcomeText::blockKind(EngineProfile::BlockKind kind)
{
    switch (kind) {
    case EngineProfile::BlockKind::Captcha:
        return u"验证码"_s;
    case EngineProfile::BlockKind::RateLimit:
        return u"访问过于频繁"_s;
    case EngineProfile::BlockKind::Consent:
        return u"需要同意使用条款"_s;
    case EngineProfile::BlockKind::JavascriptWall:
        return u"需要浏览器运行脚本"_s;
    case EngineProfile::BlockKind::BadKey:
        return u"接口密钥无效"_s;
    case EngineProfile::BlockKind::Quota:
        return u"接口额度已用完"_s;
    }
    return {};
}

// detail fills the place-holder for the kinds that use one (Timeout puts it where the milliseconds
// go); HttpStatus uses the status code instead, and None gives an empty string.
QString OutcomeText::httpFailure(const HttpFailure& failure)
{
    using Kind = HttpFailure::Kind;
    switch (failure.kind) {
    case Kind::None:
        return {};
    case Kind::Timeout:
        return u"请求超时（%1 毫秒内未完成）"_s.arg(failure.detail);
    case Kind::InvalidRequest:
        return u"无法发出的请求：%1"_s.arg(failure.detail);
    case Kind::Network:
        return u"网络错误：%1"_s.arg(failure.detail);
    case Kind::ProxyUnreachable:
        return u"无法连接代理服务器 %1"_s.arg(failure.detail);
    case Kind::ClosedEarly:
        return u"网络错误：响应未完成，连接就被关闭了"_s;
    case Kind::NoAnswer:
        return u"网络错误：服务器没有回答就关闭了连接"_s;
    case Kind::HeaderTooLarge:
        return u"响应头过大，已放弃"_s;
    case Kind::Malformed:
        return u"服务器的响应不是有效的 HTTP 格式"_s;
    case Kind::BodyTooLarge:
        return u"响应内容过大，已放弃"_s;
    case Kind::Corrupt:
        return u"响应内容已损坏，无法解压"_s;
    case Kind::UnsupportedEncoding:
        return u"响应使用了不支持的压缩方式：%1"_s.arg(failure.detail);
    case Kind::TooManyCodings:
        return u"响应使用了过多层压缩，已放弃"_s;
    case Kind::HttpStatus:
        return u"服务器返回 HTTP %1"_s.arg(failure.status);
    case Kind::RedirectRefused:
        return u"重定向到了无法请求的网址：%1"_s.arg(failure.detail);
    case Kind::InsecureRedirect:
        return u"网络错误：不允许从 HTTPS 重定向到 HTTP"_s;
    case Kind::TooManyRedirects:
        return u"重定向次数过多"_s;
    case Kind::Cancelled:
        return u"请求已取消"_s;
    case Kind::BrowserProxyFixed:
        // An empty detail means the browser engine started with no proxy.
        if (failure.detail.isEmpty())
            return u"浏览器内核启动时没有使用代理，不能再为这个引擎改用代理；请重新启动程序"_s;
        return u"浏览器内核启动时使用的代理是 %1，不能再为这个引擎改用其他代理；请重新启动程序"_s.arg(
            failure.detail);
    case Kind::BrowserProxyUnsupported:
        return u"浏览器内核不能使用带用户名和密码的 SOCKS5 代理（%1），请改用 HTTP 代理"_s.arg(
            failure.detail);
    case Kind::BrowserCrashed:
        return u"浏览器内核的页面意外关闭了"_s;
    case Kind::BrowserUnavailable:
        return u"无法启动浏览器内核"_s;
    }
    return {};
}

namespace {

// A search API's refusals are about the user's key, not about the engine blocking anyone.
bool isKeyRefusal(EngineProfile::BlockKind kind)
{
    return kind == EngineProfile::BlockKind::BadKey || kind == EngineProfile::BlockKind::Quota;
}

// Only reached after isKeyRefusal, so any kind but BadKey is Quota here.
QString keyRefusal(EngineProfile::BlockKind kind)
{
    if (kind == EngineProfile::BlockKind::BadKey)
        return u"接口密钥无效，请在“引擎设置”中检查"_s;
    return u"接口额度已用完"_s;
}

} // namespace

QString OutcomeText::reason(const Outcome& outcome)
{
    using Reason = Outcome::Reason;
    switch (outcome.kind) {
    case Outcome::Kind::Found:
    case Outcome::Kind::NotFound:
        return {};
    case Outcome::Kind::Blocked:
        // Skipping is checked first, so a skipped engine never gets the block wording.
        if (outcome.reason == Reason::EngineSkipped)
            return u"已跳过此引擎（%1），未再查询"_s.arg(blockKind(outcome.blockKind));
        if (isKeyRefusal(outcome.blockKind))
            return outcome.reason == Reason::EngineBlocked ? keyRefusal(outcome.blockKind) + u"，未再查询"_s
                                                           : keyRefusal(outcome.blockKind);
        if (outcome.reason == Reason::EngineBlocked)
            return u"搜索引擎已拦截本次统计（%1），未再查询"_s.arg(blockKind(outcome.blockKind));
        return u"搜索引擎拦截了查询（%1）"_s.arg(blockKind(outcome.blockKind));
    case Outcome::Kind::Unparseable:
        return u"结果页中没有任何搜索结果（可能是验证码页面，或搜索引擎改变了页面格式）"_s;
    // Kinds without their own case above are explained by their reason below.
    default:
        break;
    }

    switch (outcome.reason) {
    case Reason::None:
        // The detail is returned as given, possibly empty.
        return outcome.detail;
    case Reason::Http:
        return httpFailure(outcome.http);
    case Reason::RedirectElsewhere:
        return u"重定向到其他网站：%1"_s.arg(outcome.detail);
    case Reason::TooManyRedirects:
        return u"重定向次数过多"_s;
    case Reason::NoDomain:
        return u"网站域名为空，无法统计排名"_s;
    case Reason::UnencodableKeyword:
        return u"关键词含有该引擎无法表示的字符"_s;
    case Reason::InvalidAddress:
        return u"搜索引擎配置的网址模板无效"_s;
    case Reason::MissingApiKey:
        return u"需要在“引擎设置”中填写接口密钥"_s;
    case Reason::KeywordGone:
        return u"关键词已被删除，排名没有保存"_s;
    case Reason::DatabaseLocked:
        return u"排名无法保存：数据库被其他程序锁定"_s;
    case Reason::DatabaseReadOnly:
        return u"排名无法保存：数据库文件是只读的"_s;
    case Reason::DiskFull:
        return u"排名无法保存：磁盘已满"_s;
    case Reason::DatabaseError:
        return u"排名无法保存：%1"_s.arg(outcome.detail);
    case Reason::Stopped:
        return u"统计已停止，未查询"_s;
    case Reason::EngineUnreachable:
        return u"无法连接搜索引擎（%1），本次统计不再等待它"_s.arg(httpFailure(outcome.http));
    case Reason::EngineBlocked:
        return u"搜索引擎已拦截本次统计，未再查询"_s;
    case Reason::DatabaseUnavailable:
        return u"数据库无法写入，未再查询"_s;
    case Reason::EngineSkipped:
        return u"已跳过此引擎"_s;
    }
    // Any reason the switch does not list falls back to the detail.
    return outcome.detail;
}

// detail comes from the store. For Blocked, a known block key is translated, other non-empty text
// is quoted as it is, and an empty detail names only the engine.
QString OutcomeText::storedFailure(const QString& engineName, RankOutcome outcome, const QString& detail)
{
    switch (outcome) {
    case RankOutcome::Found:
    case RankOutcome::NotFound:
        return {};
    case RankOutcome::Blocked: {
        if (const auto kind = BlockKinds::fromKey(detail))
            return u"%1拦截了查询（%2）"_s.arg(engineName, blockKind(*kind));
        if (!detail.isEmpty())
            return u"%1拦截了查询（%2）"_s.arg(engineName, detail);
        return u"%1拦截了查询"_s.arg(engineName);
    }
    case RankOutcome::Unparseable:
        return u"%1的结果页无法识别（可能是验证码页面，或页面格式已改变）"_s.arg(engineName);
    case RankOutcome::NetworkError:
        return detail.isEmpty() ? u"无法连接%1"_s.arg(engineName)
                                : u"无法连接%1：%2"_s.arg(engineName, detail);
    case RankOutcome::Failed:
        // Failed, and any value not listed, gets the generic wording with the detail when there is
        // one.
        break;
    }
    return detail.isEmpty() ? u"查询失败"_s : u"查询失败：%1"_s.arg(detail);
}

QString OutcomeText::failureLine(const TaskResult& result)
{
    // One arg() call: a keyword holding "%3" must not be taken for a place-holder. A task that
    // never asked for a page has no page to name.
    const QString page = result.outcome.page > 0 ? u"第 %1 页"_s.arg(result.outcome.page) : QString();
    return u"%1「%2」%3：%4"_s.arg(result.engineName, result.target.keyword.text, page,
                                   reason(result.outcome));
}

namespace {

// The causes a run's failures are grouped by, in the order the report gives them.
enum class Cause
{
    Blocked,
    Unreachable,
    Network,
    Unparseable,
    Refused,
    NotSaved,
    DatabaseUnavailable,
    Stopped,
    Skipped
};

// Judged by kind first; kinds with no case here are judged by reason, and any unlisted reason
// counts as Stopped.
Cause causeOf(const Outcome& outcome)
{
    switch (outcome.kind) {
    case Outcome::Kind::Blocked:
        return outcome.reason == Outcome::Reason::EngineSkipped ? Cause::Skipped : Cause::Blocked;
    case Outcome::Kind::NetworkError:
        return Cause::Network;
    case Outcome::Kind::Unparseable:
        return Cause::Unparseable;
    case Outcome::Kind::Refused:
        return Cause::Refused;
    case Outcome::Kind::NotSaved:
        return Cause::NotSaved;
    default:
        break;
    }
    switch (outcome.reason) {
    case Outcome::Reason::EngineUnreachable:
        return Cause::Unreachable;
    case Outcome::Reason::DatabaseUnavailable:
        return Cause::DatabaseUnavailable;
    case Outcome::Reason::EngineSkipped:
        return Cause::Skipped;
    default:
        return Cause::Stopped;
    }
}

// Captcha gets its own lead, key refusals the key message, and any other kind the generic block
// wording.
QString blockedLead(EngineProfile::BlockKind kind)
{
    if (kind == EngineProfile::BlockKind::Captcha)
        return u"需要人工验证（验证码）"_s;
    if (isKeyRefusal(kind))
        return keyRefusal(kind);
    return u"被搜索引擎拦截（%1）"_s.arg(OutcomeText::blockKind(kind));
}

} // namespace

// Results with a position are not failures and are passed over.
QStringList OutcomeText::runReport(const RunSummary& summary)
{
    // Engines in the order their first failure came, causes in a fixed order.
    QStringList engines;
    // A QHash keeps no order, so engines records the order in which keys first failed; names keeps
    // the engine name from that first failure.
    QHash<QString, QString> names;
    QHash<QString, QMap<Cause, QList<const TaskResult*>>> byEngine;
    for (const TaskResult& result : summary.results) {
        if (result.outcome.hasPosition())
            continue;
        if (!byEngine.contains(result.engineKey)) {
            engines.append(result.engineKey);
            names.insert(result.engineKey, result.engineName);
        }
        // Stores pointers into summary.results, which stay valid because the results are not
        // changed during this call.
        byEngine[result.engineKey][causeOf(result.outcome)].append(&result);
    }

    QStringList lines;
    for (const QString& engine : std::as_const(engines)) {
        const QString name = names.value(engine);
        const QMap<Cause, QList<const TaskResult*>>& causes = byEngine.value(engine);
        // value() returns an empty list for a cause that is absent, so its count is 0.
        const auto count = [&](Cause cause) { return causes.value(cause).size(); };
        // A block or a missing connection ends the engine's other tasks: one line says both.
        if (const QList<const TaskResult*> blocked = causes.value(Cause::Blocked); !blocked.isEmpty()) {
            // rest counts the tasks left unqueried after the block. For example, one captcha block
            // and four EngineBlocked results give "name：需要人工验证（验证码），其余 4 个关键词未统计". The lead comes
            // from the first blocked result only.
            const qsizetype rest = std::count_if(blocked.cbegin(), blocked.cend(), [](const TaskResult* r) {
                return r->outcome.reason == Outcome::Reason::EngineBlocked;
            });
            QString line = name + u"："_s + blockedLead(blocked.constFirst()->outcome.blockKind);
            if (rest > 0)
                line += u"，其余 %1 个关键词未统计"_s.arg(rest);
            lines.append(line);
        }
        if (count(Cause::Unreachable) > 0 || count(Cause::Network) > 0) {
            const QList<const TaskResult*> network = causes.value(Cause::Network);
            QString line = name + u"："_s;
            // Quotes the first network failure, or says only "无法连接" when every task is
            // Unreachable. For example, 3 Network and 5 Unreachable give "<first failure>，共 3
            // 个关键词查询失败，其余 5 个关键词未统计"; a single Network failure adds no "共" part.
            line += network.isEmpty() ? u"无法连接"_s : httpFailure(network.constFirst()->outcome.http);
            if (network.size() > 1)
                line += u"，共 %1 个关键词查询失败"_s.arg(network.size());
            if (count(Cause::Unreachable) > 0)
                line += u"，其余 %1 个关键词未统计"_s.arg(count(Cause::Unreachable));
            lines.append(line);
        }
        if (count(Cause::Unparseable) > 0)
            lines.append(name + u"：%1 个关键词的结果页无法识别（可能是搜索引擎改版了），未记录排名"_s.arg(
                                    count(Cause::Unparseable)));
        if (count(Cause::Refused) > 0)
            lines.append(name + u"：%1 个关键词无法查询（%2）"_s.arg(count(Cause::Refused))
                                    .arg(reason(causes.value(Cause::Refused).constFirst()->outcome)));
        if (count(Cause::NotSaved) > 0)
            lines.append(name + u"：%1 个关键词的排名没有保存（%2）"_s.arg(count(Cause::NotSaved))
                                    .arg(reason(causes.value(Cause::NotSaved).constFirst()->outcome)));
        if (count(Cause::DatabaseUnavailable) > 0)
            lines.append(
                name + u"：数据库无法写入，其余 %1 个关键词未统计"_s.arg(count(Cause::DatabaseUnavailable)));
        if (count(Cause::Skipped) > 0)
            lines.append(name + u"：已跳过此引擎，%1 个关键词未统计"_s.arg(count(Cause::Skipped)));
    }
    return lines;
}
