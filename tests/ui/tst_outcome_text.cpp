/*
 * Checks OutcomeText::runReport against hand-built run summaries. Each data row gives the
 * TaskResults of one or two engines and the exact report lines expected. The helpers build one
 * result per keyword of an engine, wrap a list into a RunSummary, and make the follow-on outcomes
 * an engine leaves on its remaining keywords once it has stopped. The cases show that keywords of
 * one engine that failed the same way fold into one line, that the keywords left over are counted
 * in that line, and that a run in which every position was stored reports nothing.
 */
#include "OutcomeText.h"
#include "RankingRun.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The first braced part is fixed at 1 and a.com and pairs the keyword number with the text k plus
// that number. Only the engine id, its display name, the keyword number and the outcome vary
// between rows.
TaskResult result(const QString& engine, const QString& name, int keyword, const Outcome& outcome)
{
    return {{1, u"a.com"_s, {keyword, u"k%1"_s.arg(keyword)}}, engine, name, outcome};
}

// Only total and results are set. total is the number of results passed in, so the captcha row
// below, with 38 results, has a total of 38.
RunSummary summaryOf(const QList<TaskResult>& results)
{
    RunSummary summary;
    summary.total = int(results.size());
    summary.results = results;
    return summary;
}

// This is the outcome left on the keywords after an engine hit its captcha. It is blocked with 0
// as its second argument and then relabelled EngineBlocked, which the report counts among the
// keywords left rather than as another captcha.
Outcome engineBlocked()
{
    Outcome rest = Outcome::blocked(EngineProfile::BlockKind::Captcha, 0);
    rest.reason = Outcome::Reason::EngineBlocked;
    return rest;
}

Outcome unreachable()
{
    return Outcome::failed(Outcome::Kind::NotRun, Outcome::Reason::EngineUnreachable);
}

} // namespace

// A run's report says what went wrong per engine and cause, not one line per keyword.
class TestOutcomeText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runReport_data();
    void runReport();
};

void TestOutcomeText::runReport_data()
{
    QTest::addColumn<QList<TaskResult>>("results");
    QTest::addColumn<QStringList>("lines");

    const Outcome found = Outcome::found(3, u"http://a.com/"_s, 1);
    QTest::newRow("every position stored")
        << QList<TaskResult>{result(u"baidu"_s, u"百度"_s, 1, found),
                             result(u"baidu"_s, u"百度"_s, 2, Outcome::notFound(10))}
        << QStringList{};

    QList<TaskResult> blocked{
        result(u"google"_s, u"Google"_s, 1, found),
        result(u"baidu"_s, u"百度"_s, 1, Outcome::blocked(EngineProfile::BlockKind::Captcha, 1))};
    // Keywords 2 to 38 give 37 follow-on outcomes, which is the count that the expected line
    // names.
    for (int k = 2; k <= 38; ++k)
        blocked.append(result(u"baidu"_s, u"百度"_s, k, engineBlocked()));
    QTest::newRow("a captcha stops the engine")
        << blocked << QStringList{u"百度：需要人工验证（验证码），其余 37 个关键词未统计"_s};

    Outcome proxy =
        Outcome::networkError({HttpFailure::Kind::ProxyUnreachable, u"socks5://10.0.0.1:1080"_s}, 1);
    // The proxy failure on keyword 1 and the two unreachable keywords after it fold into one line
    // that names the proxy and the 2 keywords left.
    QTest::newRow("a proxy that does not answer, once per engine")
        << QList<TaskResult>{result(u"google"_s, u"Google"_s, 1, proxy),
                             result(u"google"_s, u"Google"_s, 2, unreachable()),
                             result(u"google"_s, u"Google"_s, 3, unreachable())}
        << QStringList{u"Google：无法连接代理服务器 socks5://10.0.0.1:1080，其余 2 个关键词未统计"_s};

    // Baidu's two unparseable pages are counted together in one line. Google's 503 gets its own
    // line, and Google's Stopped keyword adds no line at all.
    QTest::newRow("two engines, two causes; a stop is counted elsewhere")
        << QList<TaskResult>{result(u"baidu"_s, u"百度"_s, 1, Outcome::unparseable(1)),
                             result(u"google"_s, u"Google"_s, 1,
                                    Outcome::networkError({HttpFailure::Kind::HttpStatus, {}, 503}, 2)),
                             result(u"baidu"_s, u"百度"_s, 2, Outcome::unparseable(1)),
                             result(u"google"_s, u"Google"_s, 2,
                                    Outcome::failed(Outcome::Kind::NotRun, Outcome::Reason::Stopped))}
        << QStringList{u"百度：2 个关键词的结果页无法识别（可能是搜索引擎改版了），未记录排名"_s,
                       u"Google：服务器返回 HTTP 503"_s};

    // The person at the desk chose not to pass Google's captcha.
    QList<TaskResult> skipped{
        result(u"google"_s, u"Google"_s, 1, found),
        result(u"google"_s, u"Google"_s, 2, Outcome::blocked(EngineProfile::BlockKind::Captcha, 1))};
    // Keywords 3 to 5 are marked EngineSkipped instead of EngineBlocked. The report then gives the
    // captcha line and a separate skipped line that counts these 3.
    for (int k = 3; k <= 5; ++k) {
        Outcome rest = Outcome::blocked(EngineProfile::BlockKind::Captcha, 0);
        rest.reason = Outcome::Reason::EngineSkipped;
        skipped.append(result(u"google"_s, u"Google"_s, k, rest));
    }
    QTest::newRow("an engine skipped at its captcha")
        << skipped
        << QStringList{u"Google：需要人工验证（验证码）"_s, u"Google：已跳过此引擎，3 个关键词未统计"_s};

    // A search API's refusals are about the user's key, and say where to mend it.
    QList<TaskResult> badKey{
        result(u"google"_s, u"Google"_s, 1, Outcome::blocked(EngineProfile::BlockKind::BadKey, 1))};
    // A BadKey block carried over to the one remaining keyword yields a single line that points to
    // the engine settings, with 1 keyword left.
    Outcome restOfKey = Outcome::blocked(EngineProfile::BlockKind::BadKey, 0);
    restOfKey.reason = Outcome::Reason::EngineBlocked;
    badKey.append(result(u"google"_s, u"Google"_s, 2, restOfKey));
    QTest::newRow("a refused API key")
        << badKey << QStringList{u"Google：接口密钥无效，请在“引擎设置”中检查，其余 1 个关键词未统计"_s};
    QTest::newRow("a used-up API quota")
        << QList<TaskResult>{result(u"google"_s, u"Google"_s, 1,
                                    Outcome::blocked(EngineProfile::BlockKind::Quota, 3))}
        << QStringList{u"Google：接口额度已用完"_s};
    // Both keywords refused for a missing key are counted in one line of 2, worded as keywords
    // that cannot be queried rather than as keywords left over.
    const Outcome noKey = Outcome::failed(Outcome::Kind::Refused, Outcome::Reason::MissingApiKey);
    QTest::newRow("an API profile without a key")
        << QList<TaskResult>{result(u"google"_s, u"Google"_s, 1, noKey),
                             result(u"google"_s, u"Google"_s, 2, noKey)}
        << QStringList{u"Google：2 个关键词无法查询（需要在“引擎设置”中填写接口密钥）"_s};
    Outcome browserProxy =
        Outcome::networkError({HttpFailure::Kind::BrowserProxyFixed, u"http://10.0.0.1:3128"_s}, 1);
    QTest::newRow("a browser engine started with another proxy")
        << QList<TaskResult>{result(u"google"_s, u"Google"_s, 1, browserProxy),
                             result(u"google"_s, u"Google"_s, 2, unreachable())}
        << QStringList{
               u"Google：浏览器内核启动时使用的代理是 http://10.0.0.1:3128，不能再为这个引擎改用其他代理；请重新启动程序，其余 1 个关键词未统计"_s};
}

void TestOutcomeText::runReport()
{
    QFETCH(QList<TaskResult>, results);
    QFETCH(QStringList, lines);
    // The lines are compared as whole lists, so an extra, missing or reordered line fails the row.
    QCOMPARE(OutcomeText::runReport(summaryOf(results)), lines);
}

QTEST_GUILESS_MAIN(TestOutcomeText)
#include "tst_outcome_text.moc"
