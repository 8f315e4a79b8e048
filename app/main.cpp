#include "AppContext.h"
#include "CommandLine.h"
#include "CommandLineOptions.h"
#include "MainWindow.h"
#include "MainWindowCommands.h"
#include "ScreenFit.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QNetworkProxyFactory>
#include <QTextStream>
#include <QTranslator>
#include <QUrl>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Everything the user reads is Chinese, Qt's own texts too ("确定", "是", "否", the menu of an
// edit box): from Qt's translations, or from a copy beside the executable where Qt has none.
void loadQtChinese(QTranslator& translator, const QString& programFolder)
{
    for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath), programFolder}) {
        if (translator.load(u"qtbase_zh_CN"_s, folder)) {
            QCoreApplication::installTranslator(&translator);
            return;
        }
    }
}

// The arguments as the C runtime passed them, before any application object exists to decode
// them: only to tell the command line from the window.
QStringList rawArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Scheduled runs happen on machines without a display: no window, the offscreen platform. Still
// a GUI application: the browser engine that reads Google's pages needs one, if not a display.
int runCommandLine(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"KeyRank"_s);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return CommandLine::exec(QCoreApplication::arguments(), QCoreApplication::applicationFilePath(), out,
                             err);
}

} // namespace

int main(int argc, char* argv[])
{
    // Engines without a proxy of their own go through the system's proxy, as the browser does.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // The browser engine (loaded with its plugin when a browser-mode engine is first used) shows
    // its pages in the verification window through Qt Quick, which can only do so over OpenGL.
    if (!qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        qputenv("QSG_RHI_BACKEND", "opengl");
    if (CommandLineOptions::wanted(rawArguments(argc, argv))) {
        // Nothing is shown: sharing the graphics context costs nothing offscreen and keeps the
        // browser engine's start quiet in the run's log.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return runCommandLine(argc, argv);
    }
    // The window does not share its graphics context with the browser engine: on a display that
    // would cost every start an OpenGL context (tens of milliseconds), and the verification
    // window, the browser engine's only window, shows its page without it.

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"KeyRank"_s);
    // The database, the user guide and any files the program brings lie beside the executable.
    const QString folder = QCoreApplication::applicationDirPath();
    QTranslator qtChinese;
    loadQtChinese(qtChinese, folder);
    // No window, the main window included, opens larger than the screen (200 % scaling).
    ScreenFit screenFit;
    app.installEventFilter(&screenFit);

    AppContext context(AppContext::databasePathIn(folder));
    MainWindow window(context.database());
    window.setGuideUrl(QUrl::fromLocalFile(QDir(folder).filePath(u"keyrank-help.html"_s)));

    if (!context.startUp(window))
        return EXIT_FAILURE;
    MainWindowCommands commands(context, window);
    window.show();
    return app.exec();
}
