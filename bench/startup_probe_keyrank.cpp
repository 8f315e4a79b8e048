// KeyRank's start-up for bench_startup: what main() does, on the data.mdb in the folder given.
// Writes "shown" once the main window is on screen and painted, then "days" once the grid shows
// its first days (or has found it has none), then ends.

#include "AppContext.h"
#include "MainWindow.h"
#include "MainWindowCommands.h"
#include "RankingGridModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>
#include <QUrl>
#include <QWindow>

#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        qputenv("QSG_RHI_BACKEND", "opengl");
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"KeyRank"_s);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTranslator qtChinese;
    if (qtChinese.load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtChinese);

    AppContext context(AppContext::databasePathIn(folder));
    MainWindow window(context.database());
    window.setGuideUrl(QUrl::fromLocalFile(QDir(folder).filePath(u"keyrank-help.html"_s)));
    if (!context.startUp(window))
        return EXIT_FAILURE;
    MainWindowCommands commands(context, window);
    window.show();
    // The window paints itself as it handles its first expose; the grid reads its first days
    // with a later turn of the event loop.
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QTextStream out(stdout);
    out << "shown" << Qt::endl;

    // The grid reads once the window is on screen: until the first days are in, or there are none.
    const RankingGridModel* grid = window.rankingGridModel();
    QElapsedTimer waited;
    waited.start();
    while (grid->rowCount() <= RankingGridModel::HeaderRowCount && grid->canFetchMore({}) &&
           waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    out << "days " << window.rankingGridModel()->rowCount() - RankingGridModel::HeaderRowCount << Qt::endl;
    return EXIT_SUCCESS;
}
