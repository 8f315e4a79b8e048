// The baseline of bench_startup: a bare Qt Widgets window of the main window's size. Writes
// "shown" once the window is on screen and painted, then ends.

#include <QApplication>
#include <QMainWindow>
#include <QTextStream>
#include <QWindow>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(766, 518);
    window.show();
    // The window paints itself as it handles its first expose.
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QTextStream(stdout) << "shown" << Qt::endl;
    return EXIT_SUCCESS;
}
