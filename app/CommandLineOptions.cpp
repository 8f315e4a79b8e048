/*
 * Turns the program's arguments into one CommandLineOptions value with a single mode. wanted
 * decides, before any parsing, whether the command line is used at all. parse then checks the
 * options with QCommandLineParser in a fixed order and returns the first problem as an Invalid
 * value with a message in both languages. siteArguments turns the site choice back into arguments
 * for scheduled lines, and helpText holds the usage printed for --help.
 */
#include "CommandLineOptions.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

// Every error is built here, so each message carries both languages joined by " / ", and every
// other field keeps its default.
CommandLineOptions invalid(const QString& chinese, const QString& english)
{
    CommandLineOptions options;
    options.mode = CommandLineOptions::Mode::Invalid;
    options.error = chinese + u" / "_s + english;
    return options;
}

} // namespace

bool CommandLineOptions::wanted(const QStringList& arguments)
{
    // Index 0 is the program's path and is skipped. Example: {"keyrank", "-platform", "vnc"} gives
    // false, while {"keyrank", "--run"} and {"keyrank", "-h"} give true. No single-dash argument
    // other than -h and -? counts.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.startsWith(u"--"_s) || argument == u"-h"_s || argument == u"-?"_s)
            return true;
    }
    return false;
}

CommandLineOptions CommandLineOptions::parse(const QStringList& arguments)
{
    const QCommandLineOption run(u"run"_s);
    const QCommandLineOption allSites(u"all-sites"_s);
    const QCommandLineOption site(u"site"_s, QString(), u"domain"_s);
    const QCommandLineOption retryFailed(u"retry-failed"_s);
    const QCommandLineOption data(u"data"_s, QString(), u"folder"_s);
    const QCommandLineOption printSchedule(u"print-schedule"_s, QString(), u"HH:MM"_s);
    const QCommandLineOption exportCsv(u"export-csv"_s, QString(), u"file"_s);
    // One option answers to h, ?, and help; the options with a value name each take one value.
    const QCommandLineOption help(QStringList{u"h"_s, u"?"_s, u"help"_s});

    QCommandLineParser parser;
    parser.addOptions({run, allSites, site, retryFailed, data, printSchedule, exportCsv, help});
    // An unknown option is reported with the dashes it would have had: names longer than one
    // letter get two. Example: "x" is reported as -x and "foo" as --foo.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString name = (unknown.first().size() > 1 ? u"--"_s : u"-"_s) + unknown.first();
            return invalid(u"未知的选项：%1"_s.arg(name), u"unknown option: %1"_s.arg(name));
        }
        return invalid(u"命令行有误"_s, parser.errorText());
    }
    // Positional arguments are rejected, and only the first one is named in the error.
    if (!parser.positionalArguments().isEmpty()) {
        const QString extra = parser.positionalArguments().first();
        return invalid(u"多余的参数：%1"_s.arg(extra), u"unexpected argument: %1"_s.arg(extra));
    }
    // Help wins over every other option that parsed, even ones that conflict.
    if (parser.isSet(help)) {
        CommandLineOptions options;
        options.mode = Mode::Help;
        return options;
    }

    CommandLineOptions options;
    options.allSites = parser.isSet(allSites);
    // The domain is trimmed, so a --site given only spaces counts as empty and is rejected below;
    // the data folder is not trimmed.
    options.site = parser.value(site).trimmed();
    options.retryFailed = parser.isSet(retryFailed);
    options.dataFolder = parser.value(data);
    if (parser.isSet(site) && options.site.isEmpty())
        return invalid(u"--site 后面需要网站的域名"_s, u"--site needs the site's domain"_s);
    if (parser.isSet(data) && options.dataFolder.isEmpty())
        return invalid(u"--data 后面需要 data.mdb 所在的文件夹"_s, u"--data needs the folder of data.mdb"_s);
    // The checks run in this order, so an empty --site given with --all-sites is reported as the
    // missing domain.
    if (options.allSites && parser.isSet(site))
        return invalid(u"--all-sites 和 --site 只能选一个"_s, u"use either --all-sites or --site"_s);

    // Modes are tried in the order export, schedule, run. Each rejects the options of the later
    // ones, so at most one mode is chosen. --site stays allowed and is passed on with the export.
    if (parser.isSet(exportCsv)) {
        if (parser.isSet(run) || options.retryFailed || parser.isSet(printSchedule) || options.allSites)
            return invalid(u"--export-csv 只导出一个网站的排名历史，不能同时统计或使用 --all-sites"_s,
                           u"--export-csv exports one site's history; it cannot be combined with a run or "
                           u"--all-sites"_s);
        options.exportPath = parser.value(exportCsv);
        if (options.exportPath.isEmpty())
            return invalid(u"--export-csv 后面需要文件名"_s, u"--export-csv needs a file name"_s);
        options.mode = Mode::ExportCsv;
        return options;
    }
    if (parser.isSet(printSchedule)) {
        if (parser.isSet(run) || options.retryFailed)
            return invalid(u"--print-schedule 只显示定时设置，不能同时统计"_s,
                           u"--print-schedule only prints; it cannot be combined with a run"_s);
        // An hour above 23 or a minute above 59 leaves the time invalid; "7:30" parses.
        options.scheduleAt = QTime::fromString(parser.value(printSchedule), u"H:mm"_s);
        if (!options.scheduleAt.isValid())
            return invalid(u"时间应写成 时:分，例如 07:30"_s, u"the time must be HH:MM, e.g. 07:30"_s);
        options.mode = Mode::PrintSchedule;
        return options;
    }
    // --retry-failed alone is enough to start a run.
    if (parser.isSet(run) || options.retryFailed) {
        options.mode = Mode::Run;
        return options;
    }
    // Reached when only --all-sites, --site, or --data were given: they say where and what, but
    // not what to do.
    return invalid(u"请给出 --run、--retry-failed、--print-schedule 或 --export-csv"_s,
                   u"give --run, --retry-failed, --print-schedule or --export-csv"_s);
}

QStringList CommandLineOptions::siteArguments() const
{
    // parse never lets both choices be set, so at most one comes back, and an empty list means the
    // current site.
    if (allSites)
        return {u"--all-sites"_s};
    if (!site.isEmpty())
        return {u"--site"_s, site};
    return {};
}

QString CommandLineOptions::helpText()
{
    // A single literal. The columns are aligned with spaces, so renaming an option means redoing
    // the padding.
    return u"用法 / Usage:\n"
           u"  keyrank                                   打开窗口 / open the window\n"
           u"  keyrank --run [--all-sites | --site <域名>] [--retry-failed] [--data <文件夹>]\n"
           u"  keyrank --retry-failed [--all-sites | --site <域名>] [--data <文件夹>]\n"
           u"  keyrank --print-schedule <HH:MM> [--all-sites | --site <域名>] [--data <文件夹>]\n"
           u"  keyrank --export-csv <文件> [--site <域名>] [--data <文件夹>]\n"
           u"\n"
           u"不打开窗口，在命令行统计排名（不需要图形显示），适合定时运行。\n"
           u"Ranks without a window (no display needed), for scheduled runs.\n"
           u"\n"
           u"选项 / Options:\n"
           u"  --run                     统计当前网站的全部关键词\n"
           u"                            rank every keyword of the current site\n"
           u"  --all-sites               统计全部网站，每个网站用自己的域名和关键词\n"
           u"                            rank every site, each with its own domain and keywords\n"
           u"  --site <域名>             只统计这个域名的网站\n"
           u"                            rank the site with this domain\n"
           u"  --retry-failed            只统计今天还没有记录排名的项目（失败、停止或中断的）；\n"
           u"                            当天第一次运行时就是全部项目\n"
           u"                            rank only today's tasks without a stored position (failed,\n"
           u"                            stopped or interrupted); on a day's first run that is all of them\n"
           u"  --data <文件夹>           data.mdb 所在的文件夹（默认：程序所在的文件夹）\n"
           u"                            the folder of data.mdb (default: the program's folder)\n"
           u"  --print-schedule <HH:MM>  显示每天在这个时间运行的 cron 和 systemd 设置\n"
           u"                            print the cron and systemd lines for a daily run at HH:MM\n"
           u"  --export-csv <文件>       把当前网站（或 --site 指定的网站）的排名历史导出为 CSV 文件\n"
           u"                            （UTF-8，Excel 可直接打开）\n"
           u"                            export the current site's (or --site's) history as CSV\n"
           u"  -h, --help                显示本说明 / show this help\n"
           u"\n"
           u"进度显示在标准错误输出，结果汇总显示在标准输出。\n"
           u"Progress goes to standard error, the summary to standard output.\n"
           u"\n"
           u"退出状态 / Exit status:\n"
           u"  0  每一项都记录了排名 / every task ended with a stored position\n"
           u"  3  有的项目没有记录排名，可用 --retry-failed 重试\n"
           u"     some tasks have no stored position; --retry-failed ranks them again\n"
           u"  1  （--export-csv）排名历史无法读取或文件无法写入\n"
           u"     (--export-csv) the history could not be read or the file not written\n"
           u"  2  无法开始：数据库文件没有找到、选项有误、没有当前网站、没有这个网站，或另一个统计正在运行\n"
           u"     could not start: data.mdb missing, a wrong option, no current site, no such site,\n"
           u"     or another run is using the database\n"_s;
}
