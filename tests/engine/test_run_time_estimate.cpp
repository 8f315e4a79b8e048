#include "RankingRun.h"
#include "RunTimeEstimate.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An engine of a run: tasks in all, ended, of those with a position, the pages they read, and
// the pause drawn between requests.
EngineProgress engine(int total, int done, int positions, qint64 pages, int minPauseMs, int maxPauseMs,
                      int maxPages = 10)
{
    EngineProgress progress;
    progress.total = total;
    progress.done = done;
    progress.found = positions;
    progress.pagesOfPositions = pages;
    progress.pacing.minPauseMs = minPauseMs;
    progress.pacing.maxPauseMs = maxPauseMs;
    progress.maxPages = maxPages;
    return progress;
}

} // namespace

class TestRunTimeEstimate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void remaining_data();
    void remaining();
};

void TestRunTimeEstimate::remaining_data()
{
    QTest::addColumn<QList<EngineProgress>>("engines");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<qint64>("remainingMs");

    QTest::newRow("every task ended") << QList{engine(4, 4, 4, 9, 5000, 5000)} << qint64(90'000) << qint64(0);
    QTest::newRow("no pauses and nothing ended yet: unknown")
        << QList{engine(4, 0, 0, 0, 0, 0)} << qint64(3000) << qint64(-1);
    // Ten tasks, each taken to read half of the ten pages, one request per five seconds.
    QTest::newRow("before any task ended, half the pages")
        << QList{engine(10, 0, 0, 0, 5000, 5000)} << qint64(0) << qint64(10 * 5 * 5000);
    // Four tasks read eight pages; the pause is 1 to 3 s, 2 s on average.
    QTest::newRow("pages per task from the tasks that ended")
        << QList{engine(10, 4, 4, 8, 1000, 3000)} << qint64(16'000) << qint64(6 * 2 * 2000);
    // Failed tasks say nothing about how many pages a keyword takes.
    QTest::newRow("failed tasks do not count their pages")
        << QList{engine(10, 5, 0, 0, 1000, 1000, 4)} << qint64(1000) << qint64(5 * 2 * 1000);
    // Ten tasks took a minute, though the pauses would allow ten requests a second.
    QTest::newRow("a slower network than the pauses")
        << QList{engine(20, 10, 10, 10, 100, 100)} << qint64(60'000) << qint64(60'000);
    QTest::newRow("the slowest engine")
        << QList{engine(4, 4, 4, 4, 100, 100), engine(4, 1, 1, 1, 10'000, 10'000)} << qint64(1000)
        << qint64(3 * 1 * 10'000);
    QTest::newRow("one engine without an estimate")
        << QList{engine(4, 0, 0, 0, 10'000, 10'000), engine(4, 0, 0, 0, 0, 0)} << qint64(500) << qint64(-1);
}

void TestRunTimeEstimate::remaining()
{
    QFETCH(QList<EngineProgress>, engines);
    QFETCH(qint64, elapsedMs);
    QFETCH(qint64, remainingMs);
    QCOMPARE(RunTimeEstimate::remainingMs(engines, elapsedMs), remainingMs);
}

QTEST_GUILESS_MAIN(TestRunTimeEstimate)
#include "test_run_time_estimate.moc"
