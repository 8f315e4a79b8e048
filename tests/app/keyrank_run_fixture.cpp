// The program's command line with its engines aimed at a local fake engine, for tests that must
// run it as a process of its own (to kill it, or to race it against the real program) without
// anything reaching a real search engine.
//
// Usage: keyrank_run_fixture <engine base URL> <pause ms> <today yyyy-MM-dd> <keyrank options...>
// Each engine asks one page at a time, the pause apart, and reads at most two pages a keyword.

#include "CommandLine.h"
#include "EngineProfiles.h"
#include "FixedClock.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

EngineProfile aimedAt(EngineProfile profile, const QString& baseUrl, int pauseMs)
{
    QString& url = profile.request.urlTemplate;
    url = baseUrl + url.mid(url.indexOf(u'/', url.indexOf(u"//"_s) + 2));
    profile.request.timeoutMs = 3000;
    profile.request.maxPages = 2;
    profile.pacing.concurrency = 1;
    profile.pacing.minPauseMs = pauseMs;
    profile.pacing.maxPauseMs = pauseMs;
    return profile;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool pauseOk = false;
    const int pauseMs = arguments.value(2).toInt(&pauseOk);
    const QDate today = QDate::fromString(arguments.value(3), Qt::ISODate);
    if (arguments.size() < 5 || !pauseOk || !today.isValid()) {
        err << "usage: keyrank_run_fixture <engine base URL> <pause ms> <yyyy-MM-dd> <keyrank options...>"
            << Qt::endl;
        return EXIT_FAILURE;
    }
    const QString baseUrl = arguments.at(1);
    arguments.remove(1, 3);
    const EngineProfiles& builtIn = EngineProfiles::builtIn();
    const QList<EngineProfile> engines{aimedAt(*builtIn.find(u"google-2010"_s), baseUrl, pauseMs),
                                       aimedAt(*builtIn.find(u"baidu-2010"_s), baseUrl, pauseMs)};
    return CommandLine::exec(arguments, QCoreApplication::applicationFilePath(), out, err, engines,
                             std::make_unique<FixedClock>(today));
}
