/*
 * Drives the command line in process through CommandLine::exec and checks what it parses, prints,
 * stores and returns. CommandFixture pairs a temporary database with local fake Google and Baidu
 * engines. A test adds sites and places links, then calls run, which captures both streams into a
 * Ran and hands the program a fixed clock, so the day it records is the day the database was made
 * for. The statuses seen here are 0 when every task ended with a position or a miss, 3 when some
 * task failed, and 2 when the command was refused before any engine was asked. Option parsing and
 * schedule text are tested on their own, through CommandLineOptions and ScheduleLines, without a
 * fixture.
 */
#include "CommandLine.h"
#include "CommandLineOptions.h"
#include "FakeSearchApi.h"
#include "FakeSearchEngine.h"
#include "RunLock.h"
#include "ScheduleLines.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// The one day both the database and the program's clock use; every stored rank checked below is
// looked up under it.
const QDate Today(2026, 12, 8);
// Passed as argument zero and as the program's own path; nothing is spawned from it in this file.
const QString Program = u"/opt/keyrank/keyrank"_s;

// What one command line printed and returned.
struct Ran
{
    // Stays -1 until exec has returned, so a Ran that never ran cannot match a real status.
    int status = -1;
    QString out;
    QString err;

    // Empty lines are dropped, so a trailing newline adds no empty entry and tests compare only
    // the printed lines.
    QStringList outLines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
    QStringList errLines() const { return err.split(u'\n', Qt::SkipEmptyParts); }
};

// The program's command line on a temporary database, its engines aimed at local fake engines
// that read at most two pages a keyword.
struct CommandFixture
{
    // Must be listening before any run; the constructor stops the whole test process if the
    // engines cannot start.
    FakeSearchEngine engines;
    TestDatabase db{Today};
    // Site ids set by addTwoSites; they stay 0 until it is called.
    qint64 jia = 0;
    qint64 yi = 0;

    CommandFixture()
    {
        if (!engines.start())
            qFatal("fake engines did not start");
    }

    // Runs against every fake engine; runWith lets a test pass other profiles, as the search API
    // test does.
    Ran run(const QStringList& arguments, const QString& dataFolder = {})
    {
        return runWith(engines.profiles(3000), arguments, dataFolder);
    }

    Ran runWith(QList<EngineProfile> profiles, const QStringList& arguments, const QString& dataFolder = {})
    {
        // With two pages a keyword, a link placed at 11 is still found, while a keyword with no
        // placed link is reported as missing from the first two pages.
        for (EngineProfile& profile : profiles)
            profile.request.maxPages = 2;
        Ran ran;
        QTextStream out(&ran.out);
        QTextStream err(&ran.err);
        // --data always comes last and defaults to the fixture's database folder; couldNotStart
        // passes an empty folder here instead.
        const QStringList data{u"--data"_s, dataFolder.isEmpty() ? db.folder() : dataFolder};
        ran.status = CommandLine::exec(QStringList{Program} + arguments + data, Program, out, err, profiles,
                                       std::make_unique<FixedClock>(Today));
        return ran;
    }

    // Two sites; 甲 is the current one.
    void addTwoSites()
    {
        // 甲 is current with two keywords and 乙 has one, so an all-sites run has three keywords on
        // two engines: six tasks. Google 玫瑰 and Baidu 百合 get no link, so those tasks find nothing.
        jia = db.addSite(u"甲"_s, u"jia-flowers.cn"_s, {u"鲜花"_s, u"玫瑰"_s}, true);
        yi = db.addSite(u"乙"_s, u"yi-flowers.cn"_s, {u"百合"_s});
        engines.placeLink(FakeEngine::Google, u"鲜花"_s, 3, u"http://jia-flowers.cn/"_s);
        engines.placeLink(FakeEngine::Baidu, u"鲜花"_s, 11, u"http://jia-flowers.cn/"_s);
        engines.placeLink(FakeEngine::Baidu, u"玫瑰"_s, 1, u"http://jia-flowers.cn/"_s);
        engines.placeLink(FakeEngine::Google, u"百合"_s, 2, u"http://yi-flowers.cn/"_s);
    }

    qsizetype queriesFor(FakeEngine engine, const QString& keyword) const
    {
        // Counts every request to that engine for the keyword, so a search that reads two pages
        // counts twice.
        qsizetype count = 0;
        for (const FakeSearchEngine::Query& query : engines.queries(engine))
            count += query.keyword == keyword ? 1 : 0;
        return count;
    }
};

} // namespace

// The command line without spawning: its options, the schedule it prints, and runs against local
// fake engines with their exit statuses and what they print.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wanted_data();
    void wanted();
    void options_data();
    void options();
    void scheduleLines();
    void scheduleLateInTheDay();
    void runPrintsProgressAndSummary();
    void retryCompletesTheDay();
    void oneSiteByItsDomain();
    void couldNotStart_data();
    void couldNotStart();
    void exportsASitesHistory();
    void searchApiKeyStaysOffEveryLine();
};

void TestCommandLine::wanted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("wanted");
    // wanted decides only whether the command line takes the arguments at all. No arguments, or
    // only Qt's own window options, leave them to the window; anything else, even a misspelt
    // option, goes to the command line, which then refuses it with a message.
    QTest::newRow("no arguments: the window") << QStringList{} << false;
    QTest::newRow("Qt's window options") << QStringList{u"-platform"_s, u"vnc"_s} << false;
    QTest::newRow("a run") << QStringList{u"--run"_s} << true;
    QTest::newRow("help") << QStringList{u"-h"_s} << true;
    QTest::newRow("an unknown option is the command line's to refuse") << QStringList{u"--runn"_s} << true;
}

void TestCommandLine::wanted()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, wanted);
    QCOMPARE(CommandLineOptions::wanted(QStringList{Program} + arguments), wanted);
}

void TestCommandLine::options_data()
{
    using Mode = CommandLineOptions::Mode;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("sites"); // siteArguments()
    QTest::addColumn<bool>("retry");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("error"); // part of it

    // An empty error column matches any message, since every string contains the empty one; an
    // Invalid row needs only a part of its message.
    QTest::newRow("current site") << QStringList{u"--run"_s} << int(Mode::Run) << QStringList{} << false
                                  << QString() << QString();
    QTest::newRow("all sites, data folder")
        << QStringList{u"--run"_s, u"--all-sites"_s, u"--data"_s, u"/srv/排名 数据"_s} << int(Mode::Run)
        << QStringList{u"--all-sites"_s} << false << u"/srv/排名 数据"_s << QString();
    // --site=a.cn comes back from siteArguments as two arguments, and --retry-failed without --run
    // still gives a run.
    QTest::newRow("retry alone is a run")
        << QStringList{u"--retry-failed"_s, u"--site=a.cn"_s} << int(Mode::Run)
        << QStringList{u"--site"_s, u"a.cn"_s} << true << QString() << QString();
    QTest::newRow("help") << QStringList{u"--help"_s} << int(Mode::Help) << QStringList{} << false
                          << QString() << QString();
    QTest::newRow("both site choices")
        << QStringList{u"--run"_s, u"--site"_s, u"a.cn"_s, u"--all-sites"_s} << int(Mode::Invalid)
        << QStringList{} << false << QString() << u"--all-sites 和 --site 只能选一个"_s;
    QTest::newRow("unknown option") << QStringList{u"--run"_s, u"--sites"_s} << int(Mode::Invalid)
                                    << QStringList{} << false << QString() << u"未知的选项：--sites"_s;
    QTest::newRow("stray argument") << QStringList{u"--run"_s, u"a.cn"_s} << int(Mode::Invalid)
                                    << QStringList{} << false << QString() << u"多余的参数：a.cn"_s;
    QTest::newRow("site without a domain") << QStringList{u"--run"_s, u"--site"_s} << int(Mode::Invalid)
                                           << QStringList{} << false << QString() << u"--site"_s;
    QTest::newRow("a choice of sites but nothing to do")
        << QStringList{u"--all-sites"_s} << int(Mode::Invalid) << QStringList{} << false << QString()
        << u"请给出 --run、--retry-failed、--print-schedule 或 --export-csv"_s;
    // 7:05 with a one-digit hour is accepted and read as 07:05; options checks scheduleAt for this
    // row only.
    QTest::newRow("schedule") << QStringList{u"--print-schedule"_s, u"7:05"_s, u"--all-sites"_s}
                              << int(Mode::PrintSchedule) << QStringList{u"--all-sites"_s} << false
                              << QString() << QString();
    // The message for an hour past 23 must contain 07:30.
    QTest::newRow("schedule at no such time")
        << QStringList{u"--print-schedule"_s, u"25:00"_s} << int(Mode::Invalid) << QStringList{} << false
        << QString() << u"07:30"_s;
    QTest::newRow("schedule and run at once")
        << QStringList{u"--print-schedule"_s, u"07:30"_s, u"--run"_s} << int(Mode::Invalid) << QStringList{}
        << false << QString() << u"--print-schedule"_s;
}

void TestCommandLine::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, mode);
    QFETCH(QStringList, sites);
    QFETCH(bool, retry);
    QFETCH(QString, data);
    QFETCH(QString, error);

    const CommandLineOptions options = CommandLineOptions::parse(QStringList{Program} + arguments);
    QCOMPARE(int(options.mode), mode);
    // A valid row's error is empty, so this check passes for it whatever the message; Invalid rows
    // stop after the language check, and their other fields are not compared.
    QVERIFY2(options.error.contains(error), qPrintable(options.error));
    if (options.mode == CommandLineOptions::Mode::Invalid) {
        // Said in both languages.
        QVERIFY2(options.error.contains(u" / "_s), qPrintable(options.error));
        return;
    }
    QCOMPARE(options.siteArguments(), sites);
    QCOMPARE(options.retryFailed, retry);
    QCOMPARE(options.dataFolder, data);
    if (options.mode == CommandLineOptions::Mode::PrintSchedule)
        QCOMPARE(options.scheduleAt, QTime(7, 5));
}

void TestCommandLine::scheduleLines()
{
    // The program path holds a space, and the data folder a space and a percent sign, so each
    // output form must quote and escape both in its own way.
    const QString text = ScheduleLines::text(u"/opt/key rank/keyrank"_s, u"/home/王/数据 100%"_s,
                                             QTime(7, 30), {u"--site"_s, u"a.cn"_s});
    const QStringList lines = text.split(u'\n');
    // cron hands the command to a shell, where "%" must be escaped; the retry an hour later is the
    // same command.
    QVERIFY2(lines.contains(u"30 7,8 * * * '/opt/key rank/keyrank' --retry-failed --site a.cn --data "
                            u"'/home/王/数据 100\\%' >>'/home/王/数据 100\\%/keyrank-schedule.log' 2>&1"_s),
             qPrintable(text));
    // The systemd line quotes with double quotes and doubles % rather than escaping it with a
    // backslash.
    QVERIFY2(lines.contains(u"ExecStart=\"/opt/key rank/keyrank\" --retry-failed --site a.cn --data "
                            u"\"/home/王/数据 100%%\""_s),
             qPrintable(text));
    // Two timers, 07:30 for the run and 08:30 for its retry, and Persistent=true, which systemd
    // uses to start a time that was missed while the machine was off.
    QVERIFY(lines.contains(u"OnCalendar=*-*-* 07:30:00"_s));
    QVERIFY(lines.contains(u"OnCalendar=*-*-* 08:30:00"_s));
    QVERIFY(lines.contains(u"Persistent=true"_s));
    // An apostrophe ends the single quotes, adds an escaped one and reopens them. No site
    // arguments leave just --retry-failed and --data.
    QCOMPARE(ScheduleLines::shellCommand(u"/opt/keyrank/keyrank"_s, u"/srv/it's"_s, {}),
             u"/opt/keyrank/keyrank --retry-failed --data '/srv/it'\\''s'"_s);
}

void TestCommandLine::scheduleLateInTheDay()
{
    // An hour after 23:30 is tomorrow, where it would start the next day's run.
    const QStringList lines = ScheduleLines::text(u"/k"_s, u"/d"_s, QTime(23, 30), {}).split(u'\n');
    // The cron hour field holds only 23, not 23,24, and the log still goes to the data folder.
    QVERIFY(lines.contains(u"30 23 * * * /k --retry-failed --data /d >>/d/keyrank-schedule.log 2>&1"_s));
    // Exactly one OnCalendar line: the retry is dropped, not moved past midnight.
    QCOMPARE(lines.filter(u"OnCalendar="_s), QStringList{u"OnCalendar=*-*-* 23:30:00"_s});
}

void TestCommandLine::runPrintsProgressAndSummary()
{
    CommandFixture f;
    f.addTwoSites();
    // Only Baidu's first page for 百合 fails; 乙's Google search for the same keyword still succeeds.
    f.engines.failPage(FakeEngine::Baidu, u"百合"_s, 1, FakeHttpServer::Response::withStatus(503));

    const Ran ran = f.run({u"--run"_s, u"--all-sites"_s});

    // 3 because one of the six tasks failed. Found and not-found both count as recorded, so the
    // summary reads six tasks, five recorded and one not.
    QCOMPARE(ran.status, 3);
    QCOMPARE(ran.outLines(),
             (QStringList{
                 u"甲（jia-flowers.cn）Google：找到 1，未找到 1，失败 0"_s,
                 u"甲（jia-flowers.cn）百度：找到 2，未找到 0，失败 0"_s,
                 u"乙（yi-flowers.cn）Google：找到 1，未找到 0，失败 0"_s,
                 u"乙（yi-flowers.cn）百度：找到 0，未找到 0，失败 1"_s,
                 u"合计：6 项，已记录排名 5 项，没有记录 1 项。可以用 --retry-failed 重试没有记录的项目。"_s,
                 u"没有记录排名的项目："_s, u"  yi-flowers.cn 百度「百合」第 1 页：服务器返回 HTTP 503"_s}));
    const QStringList err = ran.errLines();
    QCOMPARE(err.first(), u"开始统计：2 个网站，3 个关键词，6 项查询（Google、百度）。"_s);
    // A line per task as it ends, counted.
    QCOMPARE(err.filter(u"/6] "_s).size(), 6);
    for (const QString& line :
         {u"jia-flowers.cn Google「鲜花」：第 3 名"_s, u"jia-flowers.cn 百度「鲜花」：第 11 名"_s,
          u"jia-flowers.cn Google「玫瑰」：前 2 页没有（100+）"_s,
          u"yi-flowers.cn 百度「百合」：没有记录排名：服务器返回 HTTP 503"_s})
        QVERIFY2(err.filter(line).size() == 1, qPrintable(line));
    // Baidu's eleventh place for 甲's 鲜花 is stored, while the failed task leaves no Baidu position
    // for 乙's 百合.
    QCOMPARE(f.db.database().GetTodayBaiduPosition(f.db.keywordId(f.jia, u"鲜花"_s)), u"11"_s);
    QCOMPARE(f.db.database().GetTodayBaiduPosition(f.db.keywordId(f.yi, u"百合"_s)), QString());
}

void TestCommandLine::retryCompletesTheDay()
{
    CommandFixture f;
    f.addTwoSites();
    f.engines.failPage(FakeEngine::Baidu, u"百合"_s, 1, FakeHttpServer::Response::withStatus(503));
    // The same failure as before, so the day is left with one unrecorded task for the retry.
    QCOMPARE(f.run({u"--run"_s, u"--all-sites"_s}).status, 3);
    // Google's count for 百合 so far. It must not grow on retry, because that task was already
    // recorded.
    const qsizetype googleLilies = f.queriesFor(FakeEngine::Google, u"百合"_s);

    // Baidu is back: only its one task is asked again.
    f.db.addSite(u"丙"_s, u"bing-flowers.cn"_s); // nothing to rank, today or ever
    f.engines.recoverPage(FakeEngine::Baidu, u"百合"_s, 1);
    // Now placed at 4, the link is on the first page, so the retry costs exactly one request.
    f.engines.placeLink(FakeEngine::Baidu, u"百合"_s, 4, u"http://yi-flowers.cn/"_s);
    const qsizetype before = f.engines.queries().size();
    const Ran retry = f.run({u"--retry-failed"_s, u"--all-sites"_s});
    QCOMPARE(retry.status, 0);
    QCOMPARE(f.engines.queries().size(), before + 1);
    QCOMPARE(f.queriesFor(FakeEngine::Google, u"百合"_s), googleLilies);
    // 甲 had nothing left to ask, 乙 reports only the engine it retried, and 丙, which has no
    // keywords, is named but asks nothing. The total is one task.
    QCOMPARE(retry.outLines(), (QStringList{u"甲（jia-flowers.cn）：今天已全部记录"_s,
                                            u"乙（yi-flowers.cn）百度：找到 1，未找到 0，失败 0"_s,
                                            u"丙（bing-flowers.cn）：还没有关键词"_s,
                                            u"合计：1 项，已记录排名 1 项，没有记录 0 项。"_s}));

    // Nothing is left: a third run asks nothing and says so.
    const Ran done = f.run({u"--retry-failed"_s, u"--all-sites"_s});
    QCOMPARE(done.status, 0);
    QCOMPARE(done.outLines(), QStringList{u"今天的每一项都已记录了排名，没有需要统计的项目。"_s});
    // Still one more than before the retry: the third run asked nothing.
    QCOMPARE(f.engines.queries().size(), before + 1);
}

void TestCommandLine::oneSiteByItsDomain()
{
    CommandFixture f;
    f.addTwoSites();
    // Domains compare as the site windows compare them: without regard to case.
    const Ran ran = f.run({u"--run"_s, u"--site"_s, u"YI-Flowers.cn"_s});
    // Status 0 although Baidu has no link for 百合: a not-found result is recorded, not failed.
    QCOMPARE(ran.status, 0);
    QCOMPARE(ran.outLines().first(), u"乙（yi-flowers.cn）Google：找到 1，未找到 0，失败 0"_s);
    // 甲 was not ranked, so there is no Google query for its keyword.
    QCOMPARE(f.queriesFor(FakeEngine::Google, u"鲜花"_s), 0);
    // One rank row: only 乙's single keyword got a row for the day.
    QCOMPARE(f.db.count(u"t_order"_s), 1);
}

void TestCommandLine::couldNotStart_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // The situation column chooses the setup: an empty data folder, 甲 left as not current, the
    // lock already held, or the plain setup for an empty string.
    QTest::newRow("no database") << u"empty folder"_s << QStringList{u"--run"_s}
                                 << u"数据库文件没有找到,请检查。"_s;
    QTest::newRow("no current site") << u"no current site"_s << QStringList{u"--run"_s}
                                     << u"还没有选择当前网站"_s;
    QTest::newRow("no such site") << QString() << QStringList{u"--run"_s, u"--site"_s, u"nowhere.cn"_s}
                                  << u"没有域名为 nowhere.cn 的网站。"_s;
    QTest::newRow("another run") << u"locked"_s << QStringList{u"--run"_s}
                                 << u"另一个排名统计正在使用这个数据库"_s;
    QTest::newRow("wrong option") << QString() << QStringList{u"--run"_s, u"--everything"_s}
                                  << u"未知的选项：--everything"_s;
}

void TestCommandLine::couldNotStart()
{
    QFETCH(QString, situation);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    CommandFixture f;
    // 甲 is current unless the row says otherwise, so the rows for an unknown site and a wrong
    // option fail for their own reasons.
    f.db.addSite(u"甲"_s, u"jia-flowers.cn"_s, {u"鲜花"_s}, situation != u"no current site"_s);
    QTemporaryDir empty;
    // The lock object is made on every row but taken only in the locked row, where it acts as a
    // second run holding the database.
    RunLock other(f.db.path());
    if (situation == u"locked"_s)
        QVERIFY(other.tryLock());

    const Ran ran = f.run(arguments, situation == u"empty folder"_s ? empty.path() : QString());
    // Every refusal to start gives 2, prints nothing to out, asks no engine and stores no rank.
    QCOMPARE(ran.status, 2);
    QVERIFY2(ran.err.contains(message), qPrintable(ran.err));
    QVERIFY(ran.out.isEmpty());
    QVERIFY(f.engines.queries().isEmpty());
    QCOMPARE(f.db.count(u"t_order"_s), 0);
}

void TestCommandLine::exportsASitesHistory()
{
    CommandFixture f;
    f.addTwoSites();
    // A full run first, so both sites have history to export.
    QCOMPARE(f.run({u"--run"_s, u"--all-sites"_s}).status, 0);
    const QString path = QDir(f.db.folder()).filePath(u"乙.csv"_s);

    // The domain differs in case from 乙's; the export still picks 乙 and holds only its keyword.
    const Ran exported = f.run({u"--export-csv"_s, path, u"--site"_s, u"YI-flowers.cn"_s});
    QCOMPARE(exported.status, 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // Excel reads the Chinese right
    QVERIFY(bytes.contains(u"百合"_s.toUtf8()));
    QVERIFY(!bytes.contains(u"鲜花"_s.toUtf8())); // another site's keyword

    // Nothing to export from: said, and nothing written.
    const Ran unknown = f.run({u"--export-csv"_s, path + u"2"_s, u"--site"_s, u"nowhere.cn"_s});
    // An unknown site gives 2 and writes no file.
    QCOMPARE(unknown.status, 2);
    QVERIFY(!unknown.err.isEmpty());
    QVERIFY(!QFileInfo::exists(path + u"2"_s));
    // Combining --export-csv with --run is refused with 2.
    QCOMPARE(f.run({u"--export-csv"_s, path, u"--run"_s}).status, 2);
}

void TestCommandLine::searchApiKeyStaysOffEveryLine()
{
    // Scheduled runs write these lines to a log file: the key in a request's address must not get there.
    CommandFixture f;
    f.addTwoSites();
    // The key holds a slash, a plus and a space, which percent-encoding changes, so the check
    // below decodes the printed text before looking for the key.
    const QString key = u"sk-live/Secret+Key 7"_s;
    FakeSearchApi api(key);
    QVERIFY(api.start());
    // 鲜花 is answered with a redirect to another host that carries the key in its address, 玫瑰 gets
    // a 500, and 百合 is found at 2.
    api.answerWith(u"鲜花"_s,
                   FakeHttpServer::Response::redirect("http://mirror.elsewhere.example/search.json?api_key=" +
                                                      QUrl::toPercentEncoding(key)));
    api.answerWith(u"玫瑰"_s, FakeHttpServer::Response::withStatus(500));
    api.placeLink(u"百合"_s, 2, u"http://yi-flowers.cn/"_s);

    // The search API's profile takes Google's place, so its lines are labelled Google, while Baidu
    // is still the fake engine.
    const Ran ran = f.runWith({api.profile(key, 3000), f.engines.profile(FakeEngine::Baidu, 3000)},
                              {u"--run"_s, u"--all-sites"_s});

    // 3 because the redirect and the 500 each failed a task.
    QCOMPARE(ran.status, 3);
    const QString printed = ran.out + ran.err;
    QVERIFY2(!QString::fromUtf8(QByteArray::fromPercentEncoding(printed.toUtf8())).contains(key),
             qPrintable(printed));
    // The lines still say what went wrong, and where the request was sent.
    QVERIFY2(
        ran.outLines().contains(
            u"  jia-flowers.cn Google「鲜花」第 1 页：重定向到其他网站：http://mirror.elsewhere.example/search.json?api_key=***"_s),
        qPrintable(ran.out));
    QVERIFY2(ran.errLines().filter(u"yi-flowers.cn Google「百合」：第 2 名"_s).size() == 1,
             qPrintable(ran.err));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
