// From exec to KeyRank's main window on screen with 5,000 keywords on two engines, against a bare
// Qt Widgets window of the same size; each started as a program of its own (startup_probe_keyrank
// does what keyrank's main() does). Four files: empty (the program's own window), the keywords
// without history, then with three years of it, then with another site of the same history as
// well: the history must not slow the start. Also how long the grid's longest page of days takes at that
// size, and, for scale, what a window of the same kinds of widgets without KeyRank takes against the
// bare one (startup_probe_widgets). Prints one line.

#include "BenchHistory.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "EngineLabel.h"
#include "EngineProfiles.h"
#include "FixedClock.h"
#include "RankDatabase.h"
#include "RankingGridModel.h"
#include "SchemaFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int Days = 1095;
constexpr int Keywords = 5000;
// Bare and KeyRank take turns, so a busy moment of the machine weighs on both alike.
constexpr int Runs = 9;

struct Startup
{
    double shownMs = 0; // the window on screen and painted
    double daysMs = 0;  // the grid's first days on screen (0 for the bare window)
};

// Starts the program and times the lines it writes.
std::optional<Startup> startOnce(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    Startup startup;
    while (process.waitForReadyRead(60000)) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (line == "shown")
                startup.shownMs = ms;
            else if (line.startsWith("days"))
                startup.daysMs = ms;
        }
    }
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || startup.shownMs == 0)
        return std::nullopt;
    return startup;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Comparison
{
    bool ok = false;
    double bareMs = 0;
    double probeMs = 0;
    double daysMs = 0;
    double ratio = 0; // the median of the turns' ratios
};

// The probe (a program beside this one) against the bare window, taking turns.
Comparison compare(const QString& probeName, const QStringList& arguments)
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QString bare = bin + u"/startup_probe_bare"_s;
    const QString probe = bin + u'/' + probeName;
    // Once each first, so both find the libraries and the file in the cache.
    if (!startOnce(bare, {}) || !startOnce(probe, arguments))
        return {};
    QList<double> bareTimes, probeTimes, dayTimes, ratios;
    for (int run = 0; run < Runs; ++run) {
        const std::optional<Startup> b = startOnce(bare, {});
        const std::optional<Startup> k = startOnce(probe, arguments);
        if (!b || !k)
            return {};
        bareTimes.append(b->shownMs);
        probeTimes.append(k->shownMs);
        dayTimes.append(k->daysMs);
        ratios.append(k->shownMs / b->shownMs);
    }
    return {true, median(bareTimes), median(probeTimes), median(dayTimes), median(ratios)};
}

Comparison compare(const QString& folder)
{
    return compare(u"startup_probe_keyrank"_s, {folder});
}

// The longest of the grid's first pages of days at this size, read as the views read them.
double longestPageMs(Connection& connection, CurrentSite& site)
{
    RankingGridModel model;
    model.showSite(connection, site.siteId, site.keywords,
                   {EngineLabel::of((*EngineProfiles::builtIn().find(u"google-2010"_s))),
                    EngineLabel::of((*EngineProfiles::builtIn().find(u"baidu-2010"_s)))});
    double longest = 0;
    for (int page = 0; page < 20 && model.canFetchMore({}); ++page) {
        QElapsedTimer timer;
        timer.start();
        model.fetchMore({});
        longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
    }
    return longest;
}

QString figures(const Comparison& c)
{
    return u"bare %1 ms, KeyRank %2 ms, ratio %3 (first days on screen %4 ms)"_s.arg(c.bareMs, 0, 'f', 1)
        .arg(c.probeMs, 0, 'f', 1)
        .arg(c.ratio, 0, 'f', 2)
        .arg(c.daysMs, 0, 'f', 1);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"data.mdb"_s);
    Connection connection;
    CurrentSite site;
    const FixedClock clock(QDate(2026, 12, 8));
    RankDatabase database(connection, site, clock);
    if (!dir.isValid() || !SchemaFile::createDatabase(path) || !connection.open(path)) {
        out << "bench_startup: could not create the database: " << connection.lastError() << '\n';
        return EXIT_FAILURE;
    }
    // A window of the same kinds of widgets, without KeyRank: what any such window costs.
    const Comparison widgets = compare(u"startup_probe_widgets"_s, {});
    // The program's own window, before any site: what no history or keyword can make faster.
    const Comparison emptyFile = compare(dir.path());
    if (BenchHistory::addSite(connection, u"bench.example"_s, Keywords, 0, true) == 0 ||
        !database.LoadCurrentSite()) {
        out << "bench_startup: could not prepare the database: " << connection.lastError() << '\n';
        return EXIT_FAILURE;
    }

    const Comparison keywordsOnly = compare(dir.path());
    bool loaded = false;
    {
        BenchHistory::BulkLoad load(connection);
        loaded = BenchHistory::addHistory(connection, site.siteId, Days) && load.finish();
    }
    const Comparison history = loaded ? compare(dir.path()) : Comparison{};
    const double pageAlone = longestPageMs(connection, site);
    {
        BenchHistory::BulkLoad load(connection);
        loaded = BenchHistory::addSite(connection, u"other.example"_s, Keywords, Days, false) != 0 &&
                 load.finish();
    }
    const Comparison shared = loaded ? compare(dir.path()) : Comparison{};
    const double pageShared = longestPageMs(connection, site);
    if (!widgets.ok || !emptyFile.ok || !keywordsOnly.ok || !history.ok || !shared.ok) {
        out << "bench_startup: a start-up failed\n";
        return EXIT_FAILURE;
    }

    const bool ok = history.ratio <= 1.3 && shared.ratio <= 1.3;
    out << u"bench_startup: a window of the same kinds of widgets without KeyRank: bare %1 ms, widgets %2 "
           u"ms, "
           u"ratio %3; "_s.arg(widgets.bareMs, 0, 'f', 1)
               .arg(widgets.probeMs, 0, 'f', 1)
               .arg(widgets.ratio, 0, 'f', 2)
        << u"an empty file: %10; %1 keywords x 2 engines, without history: %2; with %3 days "
           u"of history: %4, %5x the start without; with another site's history too: %6, %7x; longest page "
           u"of days %8 ms (target: ratios to the bare window <= 1.30) %9"_s.arg(Keywords)
               .arg(figures(keywordsOnly))
               .arg(Days)
               .arg(figures(history))
               .arg(history.probeMs / keywordsOnly.probeMs, 0, 'f', 2)
               .arg(figures(shared))
               .arg(shared.probeMs / keywordsOnly.probeMs, 0, 'f', 2)
               .arg(std::max(pageAlone, pageShared), 0, 'f', 1)
               .arg(ok ? u"ok"_s : u"OVER TARGET"_s)
               .arg(figures(emptyFile))
        << '\n';
    return EXIT_SUCCESS;
}
