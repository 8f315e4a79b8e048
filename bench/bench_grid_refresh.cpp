// Full refresh of the ranking history grid (every page of days read and laid out, the window
// painted) over 1,095 days x 200 keywords on two engines, against the time SQLite alone takes to
// step through the same site's records (the faster of its planner's way and the day index). Then again with
// another site of the same history in the file, which must not slow the refresh. Prints one line.

#include "BenchHistory.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "FixedClock.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "RankDatabase.h"
#include "RankingGridModel.h"
#include "SchemaFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int Days = 1095;
constexpr int Keywords = 200;
// The machine may be busy with other work: the refresh and SQLite's reads take turns, and the
// ratio of each turn counts, so a busy moment weighs on both sides alike.
constexpr int Runs = 11;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Two ways for SQLite alone to read one site's records: in the order its planner picks (keyword by
// keyword through the unique index), and day by day through the day index as the grid does.
const QByteArray PlannersRead = "SELECT \"date\", key_id, engine, position, outcome FROM t_rank "
                                "WHERE key_id IN (SELECT ID FROM t_key WHERE site_id = ?)";
const QByteArray DayIndexRead =
    "SELECT \"date\", key_id, engine, position, outcome FROM t_rank "
    "INDEXED BY ix_rank_day WHERE key_id IN (SELECT ID FROM t_key WHERE site_id = ?) "
    "AND \"date\" < '9999' ORDER BY \"date\" DESC";

// Steps through the site's records with the plain C API, touching every value the grid uses.
qint64 readWithSqliteAlone(const QString& path, qint64 siteId, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    sqlite3_bind_int64(statement, 1, siteId);
    qint64 checksum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        checksum += sqlite3_column_bytes(statement, 0) + sqlite3_column_int64(statement, 1) +
                    sqlite3_column_bytes(statement, 2) + sqlite3_column_int64(statement, 3) +
                    sqlite3_column_bytes(statement, 4);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return checksum;
}

struct Figures
{
    double refreshMs = 0;
    double sqliteMs = 0; // the faster of SQLite's two reads
    double ratio = 0;    // the median of the turns' ratios
    QList<double> pageMs;
};

double percentile(QList<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(qsizetype(share * double(values.size() - 1)));
}

Figures measure(MainWindow& window, const QString& path, qint64 siteId, qint64& checksum)
{
    RankingGridModel* model = window.rankingGridModel();
    QList<double> pageTimes;
    // What the user waits for when scrolling to the very end: every page read, and the grid painted.
    auto refresh = [&] {
        window.RefreshRankingGrid();
        while (model->canFetchMore({})) {
            QElapsedTimer page;
            page.start();
            model->fetchMore({});
            pageTimes.append(double(page.nsecsElapsed()) / 1e6);
        }
        QCoreApplication::processEvents();
    };
    // Once each first, with the file in the cache.
    refresh();
    for (const QByteArray& sql : {PlannersRead, DayIndexRead})
        readWithSqliteAlone(path, siteId, sql);
    pageTimes.clear();

    QList<double> refreshTimes, sqliteTimes, ratios;
    for (int run = 0; run < Runs; ++run) {
        const double refreshMs = timeMs(refresh);
        double sqliteMs = std::numeric_limits<double>::max();
        for (const QByteArray& sql : {PlannersRead, DayIndexRead})
            sqliteMs =
                std::min(sqliteMs, timeMs([&] { checksum += readWithSqliteAlone(path, siteId, sql); }));
        refreshTimes.append(refreshMs);
        sqliteTimes.append(sqliteMs);
        ratios.append(refreshMs / sqliteMs);
    }
    return {median(refreshTimes), median(sqliteTimes), median(ratios), pageTimes};
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // One result line: the platform's chatter about the window stays out of it.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            QTextStream(stderr) << message << '\n';
    });
    QApplication app(argc, argv);
    MessageBox::setTestMode(true);
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"data.mdb"_s);
    Connection connection;
    CurrentSite site;
    const FixedClock clock(QDate(2026, 12, 8));
    RankDatabase database(connection, site, clock);
    qint64 siteId = 0;
    if (dir.isValid() && SchemaFile::createDatabase(path) && connection.open(path)) {
        BenchHistory::BulkLoad load(connection);
        siteId = BenchHistory::addSite(connection, u"bench.example"_s, Keywords, Days, true);
        load.finish();
    }
    if (siteId == 0 || !database.LoadCurrentSite()) {
        out << "bench_grid_refresh: could not prepare the database: " << connection.lastError() << '\n';
        return EXIT_FAILURE;
    }

    MainWindow window(database);
    window.ShowCurrentSite();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        out << "bench_grid_refresh: the window was not shown\n";
        return EXIT_FAILURE;
    }

    qint64 checksum = 0;
    const Figures alone = measure(window, path, siteId, checksum);
    const int rows = window.rankingGridModel()->rowCount();
    const int columns = window.rankingGridModel()->columnCount();
    if (rows != Days + RankingGridModel::HeaderRowCount || columns != 2 * Keywords + 1) {
        out << "bench_grid_refresh: unexpected grid of " << rows << " x " << columns << '\n';
        return EXIT_FAILURE;
    }

    // The same history once more, for another site.
    {
        BenchHistory::BulkLoad load(connection);
        if (BenchHistory::addSite(connection, u"other.example"_s, Keywords, Days, false) == 0 ||
            !load.finish()) {
            out << "bench_grid_refresh: could not add the other site: " << connection.lastError() << '\n';
            return EXIT_FAILURE;
        }
    }
    const Figures shared = measure(window, path, siteId, checksum);

    const double ratio = alone.ratio;
    const double sharedRatio = shared.ratio;
    const double otherSite = shared.refreshMs / alone.refreshMs;
    const bool ok = ratio <= 1.2 && sharedRatio <= 1.2;
    const QList<double> pages = alone.pageMs + shared.pageMs;
    out << u"bench_grid_refresh: %1 days x %2 keywords x 2 engines: full refresh %3 ms, SQLite alone %4 ms, "
           u"ratio %5; with another site's history: %6 ms vs %7 ms, ratio %8, %9x the refresh alone; "
           u"pages of days: median %10 ms, p95 %11 ms (target: ratios <= 1.20) %12"_s.arg(Days)
               .arg(Keywords)
               .arg(alone.refreshMs, 0, 'f', 1)
               .arg(alone.sqliteMs, 0, 'f', 1)
               .arg(ratio, 0, 'f', 2)
               .arg(shared.refreshMs, 0, 'f', 1)
               .arg(shared.sqliteMs, 0, 'f', 1)
               .arg(sharedRatio, 0, 'f', 2)
               .arg(otherSite, 0, 'f', 2)
               .arg(percentile(pages, 0.5), 0, 'f', 1)
               .arg(percentile(pages, 0.95), 0, 'f', 1)
               .arg(ok ? u"ok"_s : u"OVER TARGET"_s)
        << '\n';
    return checksum > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
