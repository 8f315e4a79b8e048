#include "OutcomeText.h"

#include "RankingRun.h"

using namespace Qt::StringLiterals;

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

QString OutcomeText::reason(const Outcome& outcome)
{
    using Reason = Outcome::Reason;
    switch (outcome.kind) {
    case Outcome::Kind::Found:
    case Outcome::Kind::NotFound:
        return {};
    case Outcome::Kind::Blocked:
        if (outcome.reason == Reason::EngineBlocked)
            return u"搜索引擎已拦截本次统计（%1），未再查询"_s.arg(blockKind(outcome.blockKind));
        return u"搜索引擎拦截了查询（%1）"_s.arg(blockKind(outcome.blockKind));
    case Outcome::Kind::Unparseable:
        return u"结果页中没有任何搜索结果（可能是验证码页面，或搜索引擎改变了页面格式）"_s;
    default:
        break;
    }

    switch (outcome.reason) {
    case Reason::None:
        return outcome.detail;
    case Reason::Timeout:
    case Reason::TooLarge:
    case Reason::BadBody:
    case Reason::Transport:
        return outcome.detail;
    case Reason::HttpStatus:
        return u"服务器返回 HTTP %1"_s.arg(outcome.detail);
    case Reason::RedirectElsewhere:
        return u"重定向到其他网站"_s;
    case Reason::TooManyRedirects:
        return u"重定向次数过多"_s;
    case Reason::NoDomain:
        return u"网站域名为空，无法统计排名"_s;
    case Reason::UnencodableKeyword:
        return u"关键词含有该引擎无法表示的字符"_s;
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
        return u"无法连接搜索引擎，本次统计不再等待它"_s;
    case Reason::EngineBlocked:
        return u"搜索引擎已拦截本次统计，未再查询"_s;
    case Reason::DatabaseUnavailable:
        return u"数据库无法写入，未再查询"_s;
    case Reason::EngineSkipped:
        return u"已跳过此引擎"_s;
    }
    return outcome.detail;
}

namespace {

// Block kinds as a record's detail names them.
std::optional<EngineProfile::BlockKind> storedBlockKind(const QString& detail)
{
    using Kind = EngineProfile::BlockKind;
    static const std::pair<QStringView, Kind> kinds[] = {
        {u"captcha", Kind::Captcha}, {u"rate-limit", Kind::RateLimit},
        {u"consent", Kind::Consent}, {u"javascript-wall", Kind::JavascriptWall},
        {u"bad-key", Kind::BadKey},  {u"quota", Kind::Quota},
    };
    for (const auto& [key, kind] : kinds) {
        if (detail == key)
            return kind;
    }
    return std::nullopt;
}

} // namespace

QString OutcomeText::storedFailure(const QString& engineName, RankOutcome outcome, const QString& detail)
{
    switch (outcome) {
    case RankOutcome::Found:
    case RankOutcome::NotFound:
        return {};
    case RankOutcome::Blocked: {
        if (const auto kind = storedBlockKind(detail))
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
        break;
    }
    return detail.isEmpty() ? u"查询失败"_s : u"查询失败：%1"_s.arg(detail);
}

QString OutcomeText::failureLine(const TaskResult& result)
{
    // One arg() call: a keyword holding "%3" must not be taken for a place-holder.
    return u"%1「%2」第 %3 页：%4"_s.arg(result.engineName, result.target.keyword.text,
                                         QString::number(result.outcome.page), reason(result.outcome));
}
