/*
 * Builds every line the command-line run and the CSV export print, as QStrings, mostly by filling
 * placeholders with arg(). The database messages take their wording from UserTexts and add the
 * path in full-width parentheses. Task lines take the reason of an unstored outcome from
 * OutcomeText. The functions keep no state, so callers may use them in any order.
 */
#include "CommandLineTexts.h"

#include "OutcomeText.h"
#include "RankingRun.h"
#include "UserTexts.h"

using namespace Qt::StringLiterals;

namespace CommandLineTexts {

QString databaseNotOpened(const AppContext::DatabaseOpening& opening, const QString& path)
{
    // An opened connection means the open worked and the upgrade did not, so the upgrade error
    // explains it; otherwise the open result and its error do.
    const QString why = Connection::isOpened(opening.result)
                            ? UserTexts::databaseUpgradeFailed(opening.upgrade.error)
                            : UserTexts::databaseCannotOpen(opening.result, opening.error);
    return why + u"（"_s + path + u"）"_s;
}

QString databaseNotWritable(const AppContext::DatabaseOpening& opening, const QString& path)
{
    // Only a database from a newer program gets its own wording; every other upgrade status is
    // reported as read-only.
    const QString why = opening.upgrade.status == UpgradeResult::Status::NewerThanProgram
                            ? UserTexts::databaseFromNewerProgram()
                            : UserTexts::databaseReadOnly();
    return why + u"（"_s + path + u"）"_s;
}

QString databaseUpgraded(const QString& backupPath)
{
    return UserTexts::databaseUpgraded(backupPath);
}

QString anotherRun(const QString& holder)
{
    // An empty holder, when the lock info could not be read, leaves %1 empty, so the sentence
    // reads on without parentheses.
    const QString who = holder.isEmpty() ? QString() : u"（"_s + holder + u"）"_s;
    return u"另一个排名统计正在使用这个数据库%1，本次没有开始。请等它结束后再运行。"_s.arg(who);
}

QString lockNotMade(const QString& lockPath)
{
    return u"无法在数据库旁建立锁文件 %1，本次没有开始。请检查这个文件夹能否写入。"_s.arg(lockPath);
}

QString noCurrentSite()
{
    return u"还没有选择当前网站。请在窗口的“选择”菜单里选择一个，或者用 --site <域名> 或 --all-sites。"_s;
}

QString noSuchSite(const QString& domain)
{
    return u"没有域名为 %1 的网站。"_s.arg(domain);
}

QString sitesUnreadable(const QString& error)
{
    return u"网站和关键词读取失败：%1"_s.arg(error);
}

QString seeHelp()
{
    return u"运行 keyrank --help 查看用法。"_s;
}

QString nothingToRank()
{
    return u"没有关键词，没有可以统计的排名。"_s;
}

QString nothingToRetry()
{
    return u"今天的每一项都已记录了排名，没有需要统计的项目。"_s;
}

QString started(int sites, int keywords, int tasks, const QString& engines)
{
    return u"开始统计：%1 个网站，%2 个关键词，%3 项查询（%4）。"_s.arg(
        QString::number(sites), QString::number(keywords), QString::number(tasks), engines);
}

QString taskLine(int done, int total, const TaskResult& result)
{
    QString outcome;
    // Found shows the position and NotFound the number of pages searched; every other kind is a
    // task without a stored position, told with OutcomeText's reason.
    switch (result.outcome.kind) {
    case Outcome::Kind::Found:
        outcome = u"第 %1 名"_s.arg(result.outcome.position);
        break;
    case Outcome::Kind::NotFound:
        outcome = u"前 %1 页没有（100+）"_s.arg(result.outcome.page);
        break;
    default:
        outcome = u"没有记录排名：%1"_s.arg(OutcomeText::reason(result.outcome));
        break;
    }
    // One arg() call: a keyword holding "%1" stays as typed.
    return u"[%1/%2] %3 %4「%5」：%6"_s.arg(QString::number(done), QString::number(total),
                                            result.target.domain, result.engineName,
                                            result.target.keyword.text, outcome);
}

QString timeLeft(qint64 ms)
{
    return UserTexts::timeLeft(ms);
}

QString stopping()
{
    return u"收到停止信号：已记录的排名会保留，其余项目不再查询。"_s;
}

QString siteEngineLine(const QString& siteName, const QString& domain, const QString& engineName, int found,
                       int notFound, int failed)
{
    // The multi-argument arg() takes only strings, so the counts are turned into text first; all
    // six are replaced in one pass.
    return u"%1（%2）%3：找到 %4，未找到 %5，失败 %6"_s.arg(siteName, domain, engineName,
                                                            QString::number(found), QString::number(notFound),
                                                            QString::number(failed));
}

QString siteWithoutTasks(const QString& siteName, const QString& domain, bool hasKeywords)
{
    // hasKeywords tells the two empty cases apart: keywords that all have a position today, or no
    // keywords at all.
    return hasKeywords ? u"%1（%2）：今天已全部记录"_s.arg(siteName, domain)
                       : u"%1（%2）：还没有关键词"_s.arg(siteName, domain);
}

QString totals(int tasks, int stored, int failed, bool stopped)
{
    // Chained arg() calls are used here because every replacement is a number, so no inserted text
    // can hold a placeholder for the next call.
    QString line = u"合计：%1 项，已记录排名 %2 项，没有记录 %3 项。"_s.arg(tasks).arg(stored).arg(failed);
    if (stopped)
        line += u"统计被停止。"_s;
    // The retry hint follows any failed task, after a stop as well; with failed at 0 the line ends
    // after the totals.
    if (failed > 0)
        line += u"可以用 --retry-failed 重试没有记录的项目。"_s;
    return line;
}

QString failuresHeading()
{
    return u"没有记录排名的项目："_s;
}

// --export-csv
QString exportDone(qint64 rows, const QString& path)
{
    return u"已导出 %1 条排名记录到 %2"_s.arg(rows).arg(path);
}

QString exportSiteNotFound(const QString& domain)
{
    return u"找不到域名为 %1 的网站"_s.arg(domain);
}

QString exportNoCurrentSite()
{
    return u"没有当前网站，请用 --site 指定网站的域名"_s;
}

QString cannotWrite(const QString& path, const QString& error)
{
    return u"无法写入文件 %1：%2"_s.arg(path, error);
}

QString historyUnreadable(const QString& error)
{
    return u"排名历史读取失败：%1"_s.arg(error);
}

QString siteListUnreadable(const QString& error)
{
    return u"网站列表读取失败：%1"_s.arg(error);
}

} // namespace CommandLineTexts
