#include "AppContext.h"
#include "MainWindow.h"
#include "MainWindowCommands.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"KeyRank"_s);

    // The database and the user guide lie beside the executable.
    const QString folder = QCoreApplication::applicationDirPath();
    AppContext context(AppContext::databasePathIn(folder));
    MainWindow window(context.database());
    window.setGuideUrl(QUrl::fromLocalFile(QDir(folder).filePath(u"keyrank-help.html"_s)));

    if (!context.startUp(window))
        return EXIT_FAILURE;
    MainWindowCommands commands(context, window);
    window.show();
    return app.exec();
}
