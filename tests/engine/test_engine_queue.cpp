/*
 * Tests how EngineQueue paces requests, retries failures, stops on a block and waits for a person
 * to pass a verification, all against ScriptedEngine instead of a network. ScriptedEngine is a
 * PageFetcherFactory whose fetchers answer each fetch after a fixed delay on a single-shot QTimer,
 * by calling the test's script with the URL and how often that URL was asked before. It logs each
 * request's start time and tracks the peak number in flight, which the tests read back after the
 * run. The free helpers build a profile, block rules, a captcha page and numbered targets, and
 * runQueue adds the targets, starts the queue and spins the event loop until the queue reports
 * finished.
 */
#include "EngineQueue.h"
#include "PageFetcher.h"
#include "RankTask.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Lets BlockKind serve as a QTest data column and be read back with QFETCH in whoWaitsForAPerson.
Q_DECLARE_METATYPE(EngineProfile::BlockKind)

namespace {

// The site every target looks for; scripts put a link to it only on page 2, which the tests expect
// the queue to report as position 11.
const QString Domain = u"pace.example"_s;

// An engine that lives in memory: every fetch is answered after a delay, by a script keyed by
// the keyword in the address. It records when each request started and how many were in flight.
class ScriptedEngine final : public PageFetcherFactory
{
public:
    // One logged request: milliseconds since the engine was built, and the URL as text.
    struct Start
    {
        qint64 atMs;
        QString url;
    };

    // What the engine answers to a request: a result page, or a failure.
    using Script = std::function<FetchResult(const QUrl& url, int attempt)>;

    // The clock starts here, so every logged start is relative to the engine's creation; the delay
    // applies to every answer alike.
    explicit ScriptedEngine(int answerDelayMs) : m_delayMs(answerDelayMs) { m_clock.start(); }

    // Each fetcher shares this engine's script, counters, log and live page; the profile is
    // ignored.
    std::unique_ptr<PageFetcher> create(const EngineProfile&) override
    {
        return std::make_unique<Fetcher>(*this);
    }

    // Must be set before the first answer fires, since the timeout calls the script without
    // checking it.
    void setScript(Script script) { m_script = std::move(script); }
    // Every page answered stays live, as a browser engine's page does, until the next fetch.
    void keepPagesLive() { m_keepLive = true; }
    // A single object shared by every fetcher, so tests can compare the page sent with
    // verificationNeeded against it.
    QObject* livePage() { return &m_livePage; }
    // The live page has become a result page: whoever watches it hears so.
    void resolveLivePage()
    {
        // std::exchange empties the list before any watcher runs, so a second call with no new
        // watchers does nothing, and a watcher added during the loop waits for the next call.
        for (const std::function<void()>& resolved : std::exchange(m_watchers, {}))
            resolved();
    }
    qsizetype watchers() const { return m_watchers.size(); }
    const QList<Start>& starts() const { return m_starts; }
    int mostInFlight() const { return m_mostInFlight; }

    // Builds a status-200 answer with one anchor per link, in the form the profile's linkRegex
    // captures; an empty list gives an empty body.
    static FetchResult page(const QStringList& links)
    {
        FetchResult result;
        result.reachedServer = true;
        result.page.status = 200;
        for (const QString& link : links)
            result.page.body += "<a href=\"" + link.toUtf8() + "\">r</a>\n";
        return result;
    }
    // A failure that reached the server with HTTP status 503, the status
    // aLastFailedRetryIsTheOutcome expects in the outcome.
    static FetchResult failure()
    {
        FetchResult result;
        result.failed = true;
        result.reachedServer = true;
        result.failure = {HttpFailure::Kind::HttpStatus, {}, 503};
        return result;
    }

private:
    class Fetcher final : public PageFetcher
    {
    public:
        explicit Fetcher(ScriptedEngine& engine) : m_engine(engine) {}
        ~Fetcher() override { cancel(); }

        void fetch(const QUrl& url, Done done) override
        {
            // Logged at the start of the request, not at its answer, so the gaps tested are
            // between requests sent.
            m_engine.m_starts.append({m_engine.m_clock.elapsed(), url.toString()});
            m_engine.m_mostInFlight = std::max(m_engine.m_mostInFlight, ++m_engine.m_inFlight);
            // Counts per URL text across all fetchers, starting at 0: the third request for the
            // same address gets attempt 2.
            const int attempt = m_engine.m_attempts[url.toString()]++;
            m_timer = std::make_unique<QTimer>();
            m_timer->setSingleShot(true);
            // The lambda holds this; the fetcher owns the timer, so destroying the fetcher
            // destroys the timer and the lambda never runs on a dead fetcher.
            QObject::connect(m_timer.get(), &QTimer::timeout, [this, url, attempt, done] {
                --m_engine.m_inFlight;
                // The timer is still emitting, so it is handed to deleteLater rather than deleted
                // here; emptying m_timer marks the fetch as answered, which cancel and livePage
                // rely on.
                m_timer.release()->deleteLater();
                // Runs after the bookkeeping, so the queue may start the next fetch on this
                // fetcher from inside done.
                done(m_engine.m_script(url, attempt));
            });
            m_timer->start(m_engine.m_delayMs);
        }
        // Only a pending fetch counts as in flight, so a second cancel, or the one in the
        // destructor after an answer, leaves the count alone.
        void cancel() override
        {
            if (m_timer) {
                --m_engine.m_inFlight;
                m_timer.reset();
            }
        }
        bool waitingForConnection() const override { return false; }
        QObject* livePage() const override
        {
            // A page is live only once keepPagesLive was called and the answer has arrived; while
            // a fetch is pending this is null.
            return m_engine.m_keepLive && !m_timer ? &m_engine.m_livePage : nullptr;
        }
        // Watchers are kept on the engine, so resolveLivePage can still reach them after this
        // fetcher is gone.
        void watchLivePage(std::function<void()> resolved) override
        {
            m_engine.m_watchers.append(std::move(resolved));
        }

    private:
        ScriptedEngine& m_engine;
        std::unique_ptr<QTimer> m_timer;
    };

    const int m_delayMs;
    QElapsedTimer m_clock;
    Script m_script;
    QList<Start> m_starts;
    // Keyed by the full URL text, so page 1 and page 2 of one keyword are counted apart.
    QHash<QString, int> m_attempts;
    int m_inFlight = 0;
    int m_mostInFlight = 0;
    bool m_keepLive = false;
    QObject m_livePage;
    QList<std::function<void()>> m_watchers;
};

// No block rules are set, so a captcha body counts as an ordinary page unless the caller appends a
// rule; the template's q and page fill the URLs the scripts match on.
EngineProfile profile(int concurrency, int minPauseMs, int maxPauseMs)
{
    EngineProfile profile;
    profile.id = u"scripted"_s;
    profile.engine = u"scripted"_s;
    profile.name = u"Scripted"_s;
    profile.request.urlTemplate = u"http://engine.test/s?q={q}&p={page}"_s;
    profile.page.linkRegex = uR"re(href="(.*?)")re"_s;
    profile.pacing.concurrency = concurrency;
    profile.pacing.minPauseMs = minPauseMs;
    profile.pacing.maxPauseMs = maxPauseMs;
    return profile;
}

// A status-200 page carrying the captcha text; it is a block only where a rule with the same text
// is added.
FetchResult captchaPage()
{
    FetchResult result = ScriptedEngine::page({});
    result.page.body = "<html>请输入验证码</html>";
    return result;
}

EngineProfile::BlockRule blockRule(EngineProfile::BlockKind kind, const QString& text)
{
    EngineProfile::BlockRule rule;
    rule.kind = kind;
    rule.bodyText = text;
    return rule;
}

// Keywords k1 to count, each under the same Domain, so they differ only by keyword and number.
QList<TaskTarget> targets(int count)
{
    QList<TaskTarget> list;
    for (int i = 1; i <= count; ++i)
        list.append({1, Domain, {i, u"k%1"_s.arg(i)}});
    return list;
}

// Runs the tasks through one queue and waits until every one has ended.
bool runQueue(EngineQueue& queue, const QList<TaskTarget>& tasks)
{
    // Targets must be in the queue before start.
    for (const TaskTarget& target : tasks)
        queue.add(target);
    queue.start();
    // qWaitFor returns false if the queue has not finished within 20 s, failing the calling
    // QVERIFY.
    return QTest::qWaitFor([&] { return queue.isFinished(); }, 20000);
}

} // namespace

// How one engine's queue paces its requests and gives up: without any network.
class TestEngineQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pacingHoldsRequestsApart_data();
    void pacingHoldsRequestsApart();
    void aBlockEndsTheEnginesOtherTasks();
    void networkErrorsAreRetriedWithBackOff();
    void aLastFailedRetryIsTheOutcome();
    void aPausedQueueSendsNothing();
    void whoWaitsForAPerson_data();
    void whoWaitsForAPerson();
    void aPassedVerificationResumesTheSameTask_data();
    void aPassedVerificationResumesTheSameTask();
    void skippingTheEngineEndsItsTasksAsBlocked();
    void stoppingEndsTheWait();
};

void TestEngineQueue::pacingHoldsRequestsApart_data()
{
    QTest::addColumn<int>("concurrency");
    QTest::addColumn<int>("minPauseMs");
    QTest::addColumn<int>("maxPauseMs");
    QTest::newRow("one at a time, fixed pause") << 1 << 60 << 60;
    QTest::newRow("one at a time, random pause") << 1 << 30 << 90;
    QTest::newRow("two at a time, fixed pause") << 2 << 40 << 40;
}

void TestEngineQueue::pacingHoldsRequestsApart()
{
    QFETCH(int, concurrency);
    QFETCH(int, minPauseMs);
    QFETCH(int, maxPauseMs);
    // Answers take 10 ms, less than every pause in the data, so the gaps measured come from the
    // pacing rather than from waiting on answers.
    ScriptedEngine engine(10);
    // The site is on page 2: every task makes two requests.
    engine.setScript([](const QUrl& url, int) {
        // Page 1 lacks the site and page 2 has it, so each of the 4 tasks asks twice: 8 requests
        // in all.
        return url.toString().endsWith(u"p=2"_s) ? ScriptedEngine::page({u"http://pace.example/"_s})
                                                 : ScriptedEngine::page({u"http://other.example/"_s});
    });
    EngineQueue queue(profile(concurrency, minPauseMs, maxPauseMs), engine);
    QVERIFY(runQueue(queue, targets(4)));

    const QList<ScriptedEngine::Start>& starts = engine.starts();
    QCOMPARE(starts.size(), 8);
    QVERIFY(engine.mostInFlight() <= concurrency);
    // However long the answers take, the engine never sees two requests closer than the pause.
    for (qsizetype i = 1; i < starts.size(); ++i) {
        // Gaps are taken between consecutive requests of all tasks, so with two at a time the
        // pause must also hold across parallel tasks.
        const qint64 gap = starts[i].atMs - starts[i - 1].atMs;
        QVERIFY2(gap >= minPauseMs,
                 qPrintable(u"request %1 came %2 ms after the one before"_s.arg(i).arg(gap)));
    }
    for (qsizetype t = 0; t < queue.taskCount(); ++t)
        QCOMPARE(queue.task(t).outcome().position, 11);
}

void TestEngineQueue::aBlockEndsTheEnginesOtherTasks()
{
    ScriptedEngine engine(5);
    // The first answer is a captcha; asking on would only earn a longer block.
    engine.setScript([](const QUrl&, int) {
        FetchResult result = ScriptedEngine::page({});
        result.page.body = "<html>请输入验证码</html>";
        return result;
    });
    // One at a time with no pause, so only the block rule limits the requests.
    EngineProfile blocking = profile(1, 0, 0);
    EngineProfile::BlockRule captcha;
    captcha.kind = EngineProfile::BlockKind::Captcha;
    captcha.bodyText = u"请输入验证码"_s;
    blocking.blocked.append(captcha);
    EngineQueue queue(blocking, engine);
    QVERIFY(runQueue(queue, targets(5)));

    // Only the first task's request went out; the other four ended without asking.
    QCOMPARE(engine.starts().size(), 1);
    QCOMPARE(queue.task(0).outcome().kind, Outcome::Kind::Blocked);
    // The task that met the captcha carries no reason; the ones it stopped carry EngineBlocked.
    QCOMPARE(queue.task(0).outcome().reason, Outcome::Reason::None);
    for (qsizetype t = 1; t < 5; ++t) {
        QCOMPARE(queue.task(t).outcome().kind, Outcome::Kind::Blocked);
        QCOMPARE(queue.task(t).outcome().reason, Outcome::Reason::EngineBlocked);
    }
}

void TestEngineQueue::networkErrorsAreRetriedWithBackOff()
{
    ScriptedEngine engine(5);
    // Two failures, then the page: a server that stumbled recovers.
    engine.setScript([](const QUrl&, int attempt) {
        // Attempts 0 and 1 fail and attempt 2 finds the page, so three requests are expected.
        return attempt < 2 ? ScriptedEngine::failure() : ScriptedEngine::page({u"http://pace.example/"_s});
    });
    EngineProfile retrying = profile(1, 0, 0);
    retrying.pacing.retries = 3;
    retrying.pacing.retryBackoffMs = 40;
    EngineQueue queue(retrying, engine);
    QVERIFY(runQueue(queue, targets(1)));

    QCOMPARE(queue.task(0).outcome().kind, Outcome::Kind::Found);
    const QList<ScriptedEngine::Start>& starts = engine.starts();
    QCOMPARE(starts.size(), 3);
    // Waits that double: 40 ms, then 80 ms, after each failed answer.
    QVERIFY(starts[1].atMs - starts[0].atMs >= 40);
    QVERIFY(starts[2].atMs - starts[1].atMs >= 80);
}

void TestEngineQueue::aLastFailedRetryIsTheOutcome()
{
    ScriptedEngine engine(5);
    engine.setScript([](const QUrl&, int) { return ScriptedEngine::failure(); });
    EngineProfile retrying = profile(1, 0, 0);
    // Two retries after the first try give each task 3 requests: 6 for the two tasks.
    retrying.pacing.retries = 2;
    // A 1 ms back-off keeps the six requests quick.
    retrying.pacing.retryBackoffMs = 1;
    EngineQueue queue(retrying, engine);
    QVERIFY(runQueue(queue, targets(2)));

    QCOMPARE(engine.starts().size(), 6);
    for (qsizetype t = 0; t < 2; ++t) {
        QCOMPARE(queue.task(t).outcome().kind, Outcome::Kind::NetworkError);
        // The status of the last failed answer is what the outcome reports.
        QCOMPARE(queue.task(t).outcome().http.status, 503);
    }
}

void TestEngineQueue::aPausedQueueSendsNothing()
{
    ScriptedEngine engine(1);
    engine.setScript([](const QUrl&, int) { return ScriptedEngine::page({u"http://pace.example/"_s}); });
    EngineQueue queue(profile(1, 0, 0), engine);
    for (const TaskTarget& target : targets(3))
        queue.add(target);
    // Pausing before start must keep even the first request back.
    queue.pause();
    queue.start();
    QTest::qWait(50);
    QVERIFY(engine.starts().isEmpty());
    QVERIFY(!queue.isFinished());

    // Once resumed, all three tasks are asked, one request each, since every page has the site.
    queue.resume();
    QTRY_VERIFY(queue.isFinished());
    QCOMPARE(engine.starts().size(), 3);
}

void TestEngineQueue::whoWaitsForAPerson_data()
{
    QTest::addColumn<EngineProfile::BlockKind>("kind");
    QTest::addColumn<bool>("personAtHand");
    QTest::addColumn<bool>("livePage");
    QTest::addColumn<bool>("waits");

    using Kind = EngineProfile::BlockKind;
    QTest::newRow("captcha on a live page, a person at hand") << Kind::Captcha << true << true << true;
    QTest::newRow("consent on a live page, a person at hand") << Kind::Consent << true << true << true;
    // The command line: nobody to solve it, so today's behaviour.
    QTest::newRow("captcha, nobody at hand") << Kind::Captcha << false << true << false;
    // A plain HTTP answer has no page a person could act on.
    QTest::newRow("captcha without a live page") << Kind::Captcha << true << false << false;
    // Nothing a person can do about these on the page.
    QTest::newRow("rate limit") << Kind::RateLimit << true << true << false;
    QTest::newRow("JavaScript wall") << Kind::JavascriptWall << true << true << false;
}

void TestEngineQueue::whoWaitsForAPerson()
{
    QFETCH(EngineProfile::BlockKind, kind);
    QFETCH(bool, personAtHand);
    QFETCH(bool, livePage);
    QFETCH(bool, waits);

    ScriptedEngine engine(1);
    // Every answer is the captcha, so the first request already meets the block.
    engine.setScript([](const QUrl&, int) { return captchaPage(); });
    if (livePage)
        engine.keepPagesLive();
    EngineProfile blocking = profile(1, 0, 0);
    // The rule's text is fixed and only its kind changes, so the kind and the two flags alone
    // decide whether the queue waits.
    blocking.blocked.append(blockRule(kind, u"请输入验证码"_s));
    EngineQueue queue(blocking, engine);
    queue.setVerificationAllowed(personAtHand);
    QSignalSpy needed(&queue, &EngineQueue::verificationNeeded);
    for (const TaskTarget& target : targets(3))
        queue.add(target);
    queue.start();

    if (waits) {
        // The signal's second argument is the page the person should act on: the engine's live
        // page.
        QVERIFY(needed.wait(5000));
        QCOMPARE(needed.at(0).at(1).value<QObject*>(), engine.livePage());
        QVERIFY(queue.isPaused());
        QVERIFY(queue.isAwaitingVerification());
        // Waiting 50 ms gives a paced queue time to send more, which it must not.
        QTest::qWait(50);
        // The engine waits, and so do its other tasks: nothing ended, nothing more asked.
        QCOMPARE(queue.finishedCount(), 0);
        QCOMPARE(engine.starts().size(), 1);
        QCOMPARE(needed.size(), 1);
        return;
    }
    // Without waiting, the run ends as aBlockEndsTheEnginesOtherTasks does, and the block's kind
    // is kept in the first task's outcome.
    QTRY_VERIFY(queue.isFinished());
    QVERIFY(needed.isEmpty());
    QCOMPARE(queue.task(0).outcome().kind, Outcome::Kind::Blocked);
    QCOMPARE(queue.task(0).outcome().blockKind, kind);
    QCOMPARE(queue.task(1).outcome().reason, Outcome::Reason::EngineBlocked);
    QCOMPARE(engine.starts().size(), 1);
}

void TestEngineQueue::aPassedVerificationResumesTheSameTask_data()
{
    QTest::addColumn<bool>("byThePage"); // the page turned into results; else the person said so
    QTest::newRow("the page shows results") << true;
    QTest::newRow("the person clicks 完成") << false;
}

void TestEngineQueue::aPassedVerificationResumesTheSameTask()
{
    QFETCH(bool, byThePage);

    ScriptedEngine engine(1);
    // Captured by reference, so flipping it later changes what the script answers from then on.
    bool verified = false;
    // The second keyword's second page brings the captcha until the person has passed it.
    engine.setScript([&verified](const QUrl& url, int) {
        // Only k2's second page is blocked; page 1 of each keyword never holds the site.
        if (url.toString().contains(u"q=k2&p=2"_s) && !verified)
            return captchaPage();
        return url.toString().endsWith(u"p=2"_s) ? ScriptedEngine::page({u"http://pace.example/"_s})
                                                 : ScriptedEngine::page({u"http://other.example/"_s});
    });
    engine.keepPagesLive();
    EngineProfile blocking = profile(1, 0, 0);
    blocking.blocked.append(blockRule(EngineProfile::BlockKind::Captcha, u"请输入验证码"_s));
    EngineQueue queue(blocking, engine);
    queue.setVerificationAllowed(true);
    QSignalSpy needed(&queue, &EngineQueue::verificationNeeded);
    QSignalSpy ended(&queue, &EngineQueue::verificationEnded);
    for (const TaskTarget& target : targets(3))
        queue.add(target);
    queue.start();
    QVERIFY(needed.wait(5000));
    // k1 has already found the site before k2 met the captcha.
    QCOMPARE(queue.finishedCount(), 1);
    // The queue registered exactly one watcher on the live page while waiting.
    QCOMPARE(engine.watchers(), 1);

    // Set before the wait is ended, so the repeated request gets the real page.
    verified = true;
    if (byThePage)
        engine.resolveLivePage();
    else
        queue.verificationDone();
    // Checked at once with no event loop, so verificationEnded must be emitted inside either call.
    QCOMPARE(ended.size(), 1);
    QVERIFY(!queue.isPaused());
    QTRY_VERIFY(queue.isFinished());

    // No task lost: the one that met the captcha asked for the same page again and found the site.
    for (qsizetype t = 0; t < 3; ++t) {
        QCOMPARE(queue.task(t).outcome().kind, Outcome::Kind::Found);
        QCOMPARE(queue.task(t).outcome().position, 11);
    }
    QStringList asked;
    for (const ScriptedEngine::Start& start : engine.starts())
        asked.append(start.url.section(u'?', 1));
    // k2's page 2 appears twice: the captcha answer, then the same page asked again after the
    // verification; k1 is not asked again.
    QCOMPARE(asked, (QStringList{u"q=k1&p=1"_s, u"q=k1&p=2"_s, u"q=k2&p=1"_s, u"q=k2&p=2"_s, u"q=k2&p=2"_s,
                                 u"q=k3&p=1"_s, u"q=k3&p=2"_s}));
    QCOMPARE(needed.size(), 1);
}

void TestEngineQueue::skippingTheEngineEndsItsTasksAsBlocked()
{
    ScriptedEngine engine(1);
    engine.setScript([](const QUrl&, int) { return captchaPage(); });
    engine.keepPagesLive();
    EngineProfile blocking = profile(1, 0, 0);
    // Consent here, to show skipping works for any kind that waits for a person.
    blocking.blocked.append(blockRule(EngineProfile::BlockKind::Consent, u"请输入验证码"_s));
    EngineQueue queue(blocking, engine);
    queue.setVerificationAllowed(true);
    QSignalSpy needed(&queue, &EngineQueue::verificationNeeded);
    QSignalSpy ended(&queue, &EngineQueue::verificationEnded);
    for (const TaskTarget& target : targets(4))
        queue.add(target);
    queue.start();
    QVERIFY(needed.wait(5000));

    // Skipping ends every task at once, with no further requests and no event-loop turn needed.
    queue.skipVerification();
    QVERIFY(queue.isFinished());
    QCOMPARE(ended.size(), 1);
    QCOMPARE(engine.starts().size(), 1);
    QCOMPARE(queue.task(0).outcome().kind, Outcome::Kind::Blocked);
    QCOMPARE(queue.task(0).outcome().reason, Outcome::Reason::None);
    QCOMPARE(queue.task(0).outcome().blockKind, EngineProfile::BlockKind::Consent);
    // The block came on the first page, and that page is kept in the outcome.
    QCOMPARE(queue.task(0).outcome().page, 1);
    for (qsizetype t = 1; t < 4; ++t) {
        QCOMPARE(queue.task(t).outcome().kind, Outcome::Kind::Blocked);
        QCOMPARE(queue.task(t).outcome().reason, Outcome::Reason::EngineSkipped);
    }
    // A late word from the page changes nothing.
    engine.resolveLivePage();
    QCOMPARE(engine.starts().size(), 1);
}

void TestEngineQueue::stoppingEndsTheWait()
{
    ScriptedEngine engine(1);
    engine.setScript([](const QUrl&, int) { return captchaPage(); });
    engine.keepPagesLive();
    EngineProfile blocking = profile(1, 0, 0);
    blocking.blocked.append(blockRule(EngineProfile::BlockKind::Captcha, u"请输入验证码"_s));
    EngineQueue queue(blocking, engine);
    queue.setVerificationAllowed(true);
    QSignalSpy needed(&queue, &EngineQueue::verificationNeeded);
    QSignalSpy ended(&queue, &EngineQueue::verificationEnded);
    for (const TaskTarget& target : targets(2))
        queue.add(target);
    queue.start();
    QVERIFY(needed.wait(5000));

    // The outcome given to stop becomes every task's outcome, including the one that met the
    // captcha.
    queue.stop(Outcome::failed(Outcome::Kind::NotRun, Outcome::Reason::Stopped));
    QVERIFY(queue.isFinished());
    QCOMPARE(ended.size(), 1);
    QVERIFY(!queue.isAwaitingVerification());
    for (qsizetype t = 0; t < 2; ++t)
        QCOMPARE(queue.task(t).outcome().reason, Outcome::Reason::Stopped);
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TestEngineQueue)
#include "test_engine_queue.moc"
