// Refresh of the ranking history grid over 1,095 days x 200 keywords, against the time SQLite
// alone takes to step through the same query. Prints one line.

#include "Connection.h"
#include "CurrentSite.h"
#include "FixedClock.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "RankDatabase.h"
#include "RankingGridModel.h"
#include "RankingHistoryQuery.h"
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

using namespace Qt::StringLiterals;

namespace {

constexpr int Days = 1095;
constexpr int Keywords = 200;
constexpr int Runs = 7;

double medianMs(const std::function<void()>& work)
{
    QList<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(Runs / 2);
}

bool fill(Connection& connection)
{
    if (!connection.execute(
            u"INSERT INTO t_site(site_name, site_domain, focus) VALUES('基准', 'bench.example', 1)"_s))
        return false;
    const qint64 site = connection.lastInsertId();
    // Positions spread over the usual range, some not found, and now and then a day on which one
    // engine stored nothing.
    return connection.execute(u"WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                              u"INSERT INTO t_key(site_id, \"key\") SELECT ?, '关键词' || i FROM k"_s,
                              {Keywords, site}) &&
           connection.execute(
               u"WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i < ?) "
               u"INSERT INTO t_order(key_id, \"date\", order_gg, order_bd) "
               u"SELECT t_key.ID, date('2026-12-08', '-' || d.i || ' days'), "
               u"CASE WHEN (d.i + t_key.ID) % 13 = 0 THEN NULL ELSE (d.i * 7 + t_key.ID) % 101 END, "
               u"CASE WHEN (d.i * 3 + t_key.ID) % 17 = 0 THEN '100+' ELSE (d.i + t_key.ID * 5) % 100 END "
               u"FROM t_key, d"_s,
               {Days - 1});
}

// Steps through the grid's query with the plain C API, touching every value.
qint64 readWithSqliteAlone(const QString& path, qint64 siteId)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = RankingHistoryQuery::sql({u"google"_s, u"baidu"_s}).toUtf8();
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    sqlite3_bind_int64(statement, 1, siteId);
    qint64 checksum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        checksum += sqlite3_column_int64(statement, 0) + sqlite3_column_int64(statement, 1);
        for (int column : {2, 3}) {
            sqlite3_column_text(statement, column);
            checksum += sqlite3_column_bytes(statement, column);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return checksum;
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
    if (!dir.isValid() || !SchemaFile::createDatabase(path) || !connection.open(path) || !fill(connection) ||
        !database.LoadCurrentSite()) {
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

    // What the user waits for: the query, the pivot, the new layout and the grid painted.
    auto refresh = [&window] {
        window.RefreshRankingGrid();
        QCoreApplication::processEvents();
    };
    refresh();
    const int rows = window.rankingGridModel()->rowCount();
    const int columns = window.rankingGridModel()->columnCount();
    if (rows != Days + RankingGridModel::HeaderRowCount || columns != 2 * Keywords + 1) {
        out << "bench_grid_refresh: unexpected grid of " << rows << " x " << columns << '\n';
        return EXIT_FAILURE;
    }
    const double refreshMs = medianMs(refresh);

    qint64 checksum = 0;
    readWithSqliteAlone(path, site.siteId);
    const double sqliteMs = medianMs([&] { checksum += readWithSqliteAlone(path, site.siteId); });

    const double ratio = refreshMs / sqliteMs;
    out << u"bench_grid_refresh: %1 days x %2 keywords: refresh %3 ms, SQLite alone %4 ms, ratio %5 "
           u"(target <= 2.00) %6"_s.arg(Days)
               .arg(Keywords)
               .arg(refreshMs, 0, 'f', 1)
               .arg(sqliteMs, 0, 'f', 1)
               .arg(ratio, 0, 'f', 2)
               .arg(ratio <= 2.0 ? u"ok"_s : u"OVER TARGET"_s)
        << '\n';
    return checksum > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
