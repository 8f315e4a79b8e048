/*
 * Produces the text a user pastes to schedule daily runs: a cron line, and a systemd user service
 * with its timer. Both run the program with --retry-failed, then the site arguments, then --data
 * and the folder. Arguments are quoted for the shell in the cron line and for systemd in
 * ExecStart. A second run one hour later is added only when it still falls on the same day.
 */
#include "ScheduleLines.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// The run an hour later, unless that would be tomorrow: there it would start the next day's run.
constexpr int RetryAfterHours = 1;

QString shellQuoted(const QString& argument)
{
    // Arguments made only of these characters stay unquoted; an empty argument or any other
    // character gets single quotes, and an embedded quote becomes '\'' (close, escaped quote,
    // reopen), so it's becomes 'it'\''s'.
    static const QString plain = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./:="_s;
    const bool needsQuotes = argument.isEmpty() || std::any_of(argument.cbegin(), argument.cend(),
                                                               [](QChar c) { return !plain.contains(c); });
    if (!needsQuotes)
        return argument;
    return u'\'' + QString(argument).replace(u"'"_s, u"'\\''"_s) + u'\'';
}

// systemd splits ExecStart= at spaces unless quoted, and expands "%" itself.
QString systemdQuoted(const QString& argument)
{
    QString escaped = argument;
    // Doubling % comes first so systemd's specifier expansion gives a literal %; quotes are needed
    // only for spaces, double quotes, backslashes or an empty argument.
    escaped.replace(u"%"_s, u"%%"_s);
    if (!escaped.contains(u' ') && !escaped.contains(u'"') && !escaped.contains(u'\\') && !escaped.isEmpty())
        return escaped;
    // Backslashes are escaped before double quotes so the backslash added before each quote is not
    // doubled again.
    escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
    return u'"' + escaped + u'"';
}

QStringList runArguments(const QString& dataFolder, const QStringList& siteArguments)
{
    return QStringList{u"--retry-failed"_s} + siteArguments + QStringList{u"--data"_s, dataFolder};
}

} // namespace

QString ScheduleLines::shellCommand(const QString& executable, const QString& dataFolder,
                                    const QStringList& siteArguments)
{
    QStringList words{shellQuoted(executable)};
    for (const QString& argument : runArguments(dataFolder, siteArguments))
        words.append(shellQuoted(argument));
    return words.join(u' ');
}

QString ScheduleLines::text(const QString& executable, const QString& dataFolder, QTime at,
                            const QStringList& siteArguments)
{
    // QTime::addSecs wraps past midnight: 23:30 plus one hour is 00:30, earlier than 23:30, so
    // retrySameDay is false and only one run is scheduled.
    const QTime retryAt = at.addSecs(RetryAfterHours * 3600);
    const bool retrySameDay = retryAt > at;
    // cron's hour field lists both hours, for example "9,10" for 09:15; both runs share the minute
    // field.
    const QString hours =
        retrySameDay ? u"%1,%2"_s.arg(at.hour()).arg(retryAt.hour()) : QString::number(at.hour());
    // The log sits in the data folder; the cron line appends both output streams to it.
    const QString log = shellQuoted(QDir(dataFolder).filePath(u"keyrank-schedule.log"_s));

    QStringList systemdWords{systemdQuoted(executable)};
    for (const QString& argument : runArguments(dataFolder, siteArguments))
        systemdWords.append(systemdQuoted(argument));

    const QString times = retrySameDay
                              ? u"%1 和 %2"_s.arg(at.toString(u"HH:mm"_s), retryAt.toString(u"HH:mm"_s))
                              : at.toString(u"HH:mm"_s);
    QString text;
    text +=
        u"# 每天 %1 统计今天还没有记录排名的项目（第一次运行时是全部项目，之后只补失败的）。\n"_s.arg(times);
    text += u"# Every day at %1: rank today's tasks that have no stored position yet.\n\n"_s.arg(
        retrySameDay ? at.toString(u"HH:mm"_s) + u" and "_s + retryAt.toString(u"HH:mm"_s)
                     : at.toString(u"HH:mm"_s));

    text += u"# cron：运行 crontab -e，加入下面一行 / cron: add this line with crontab -e\n"_s;
    // cron ends the command at a "%" unless it is escaped.
    const QString cronCommand =
        shellCommand(executable, dataFolder, siteArguments) + u" >>"_s + log + u" 2>&1"_s;
    text += u"%1 %2 * * * %3\n\n"_s.arg(QString::number(at.minute()), hours,
                                        QString(cronCommand).replace(u"%"_s, u"\\%"_s));

    text += u"# systemd 用户定时器 / systemd user timer\n"_s;
    text += u"# 文件 / file: ~/.config/systemd/user/keyrank.service\n"_s;
    text += u"[Unit]\nDescription=KeyRank 每日关键词排名统计\n\n"_s;
    text += u"[Service]\nType=oneshot\nExecStart=%1\n\n"_s.arg(systemdWords.join(u' '));
    text += u"# 文件 / file: ~/.config/systemd/user/keyrank.timer\n"_s;
    text += u"[Unit]\nDescription=KeyRank 每日关键词排名统计\n\n[Timer]\n"_s;
    // Seconds are fixed at 00; Persistent=true lets systemd start a run that was missed while the
    // machine was off.
    text += u"OnCalendar=*-*-* %1\n"_s.arg(at.toString(u"HH:mm:00"_s));
    if (retrySameDay)
        text += u"OnCalendar=*-*-* %1\n"_s.arg(retryAt.toString(u"HH:mm:00"_s));
    text += u"Persistent=true\n\n[Install]\nWantedBy=timers.target\n\n"_s;
    text += u"# 然后运行 / then run:\n"_s
            u"#   systemctl --user daemon-reload && systemctl --user enable --now keyrank.timer\n"_s
            u"#   loginctl enable-linger \"$USER\"   # 不登录时也运行 / run while logged out\n"_s;
    return text;
}
