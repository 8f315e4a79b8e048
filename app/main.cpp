#include "AppContext.h"
#include "MainWindow.h"
#include "MainWindowCommands.h"
#include "ScreenFit.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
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

} // namespace

int main(int argc, char* argv[])
{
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
