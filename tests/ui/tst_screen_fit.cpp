/*
 * Tests ScreenFit, which initTestCase installs as an application-wide event filter and
 * cleanupTestCase removes, so every window the tests show passes through it. fitted() checks the
 * static geometry function alone against a table of cases. The other tests show real windows and
 * check that their frame geometry lies within the screen's available area. MessageBox test mode is
 * switched on before any test runs.
 */
#include "MainWindow.h"
#include "MessageBox.h"
#include "ScreenFit.h"
#include "TestDatabase.h"

#include <QDialog>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;

// No window opens larger than its screen's available area. This test runs twice: at 100 % and,
// with QT_SCALE_FACTOR=2, on a screen that holds only half as many logical pixels.
class ScreenFitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void fitted_data();
    void fitted();
    void mainWindowLiesWithinTheScreen();
    void oversizedDialogIsFitted();
    void windowThatFitsIsLeftAlone();

private:
    ScreenFit m_fit;
};

void ScreenFitTest::initTestCase()
{
    MessageBox::setTestMode(true);
    // The filter is a member, so it lives as long as every test; installed on qApp, it sees the
    // events of every window shown below.
    qApp->installEventFilter(&m_fit);
}

void ScreenFitTest::cleanupTestCase()
{
    qApp->removeEventFilter(&m_fit);
}

void ScreenFitTest::fitted_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");

    // Left, top, right and bottom frame edges. The frame adds 8 pixels of width and 32 of height,
    // so on 640 × 512 the client area is at most 632 × 480, placed at (4, 28) so that the frame's
    // top left sits on the available area's corner.
    const QMargins frame(4, 28, 4, 4);
    QTest::newRow("fits: untouched") << QRect(100, 100, 766, 518) << frame << QSize()
                                     << QRect(0, 0, 1280, 1024) << QRect(100, 100, 766, 518);
    // 1280 × 1024 at 200 %: the main window's 766 × 518 is too large both ways.
    QTest::newRow("200 %") << QRect(0, 0, 766, 518) << frame << QSize() << QRect(0, 0, 640, 512)
                           << QRect(4, 28, 632, 480);
    // A 27-pixel panel moves the available area down: the client top is 27 + 28 = 55 and its
    // height is 485 − 32 = 453.
    QTest::newRow("200 %, panel on top")
        << QRect(0, 0, 766, 518) << frame << QSize() << QRect(0, 27, 640, 485) << QRect(4, 55, 632, 453);
    // Only the height is cut, to 600 − 32 = 568, and y moves to 28 so the frame's top sits at 0; x
    // and the width stay as they were.
    QTest::newRow("too high only") << QRect(50, 20, 500, 700) << frame << QSize() << QRect(0, 0, 1024, 600)
                                   << QRect(50, 28, 500, 568);
    // With no frame, 600 + 300 = 900 passes 800, so x moves back to 500 and the size is kept.
    QTest::newRow("sticks out on the right") << QRect(600, 100, 300, 200) << QMargins() << QSize()
                                             << QRect(0, 0, 800, 600) << QRect(500, 100, 300, 200);
    // The available area starts at x 1280: the window becomes 1024 − 8 = 1016 by 768 − 32 = 736,
    // at (1280 + 4, 0 + 28).
    QTest::newRow("second screen") << QRect(1300, 10, 1200, 900) << frame << QSize()
                                   << QRect(1280, 0, 1024, 768) << QRect(1284, 28, 1016, 736);
    // A window cannot be smaller than its minimum: it starts at the top left instead.
    QTest::newRow("minimum wider than the screen") << QRect(10, 10, 900, 500) << frame << QSize(700, 300)
                                                   << QRect(0, 0, 640, 512) << QRect(4, 28, 700, 480);
}

void ScreenFitTest::fitted()
{
    QFETCH(QRect, geometry);
    QFETCH(QMargins, frame);
    QFETCH(QSize, minimum);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);

    // Called statically, without the event filter.
    QCOMPARE(ScreenFit::fitted(geometry, frame, minimum, available), expected);
}

void ScreenFitTest::mainWindowLiesWithinTheScreen()
{
    TestDatabase db(QDate(2026, 12, 8));
    MainWindow window(db.database());
    window.show();
    // Frame geometry only means something once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect available = window.screen()->availableGeometry();
    QVERIFY2(
        available.contains(window.frameGeometry()),
        qPrintable(u"%1 %2"_s.arg(QDebug::toString(window.frameGeometry()), QDebug::toString(available))));
    // The status bar is on the screen too.
    const QRect status(window.statusBar()->mapToGlobal(QPoint(0, 0)), window.statusBar()->size());
    // The status bar's rectangle is mapped to global coordinates so it can be compared with the
    // screen area.
    QVERIFY(available.contains(status));
}

void ScreenFitTest::oversizedDialogIsFitted()
{
    // The dialog is the owner's child, so it is measured against the owner's screen.
    QWidget owner;
    owner.show();
    QDialog dialog(&owner);
    const QRect available = owner.screen()->availableGeometry();
    // 300 × 200 more than the available area, so it can only pass if the dialog is shrunk.
    dialog.resize(available.size() + QSize(300, 200));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QVERIFY2(
        available.contains(dialog.frameGeometry()),
        qPrintable(u"%1 %2"_s.arg(QDebug::toString(dialog.frameGeometry()), QDebug::toString(available))));
}

void ScreenFitTest::windowThatFitsIsLeftAlone()
{
    QDialog dialog;
    dialog.resize(200, 150);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Compares the exact client size: a window that already fits is neither moved smaller nor
    // grown.
    QCOMPARE(dialog.size(), QSize(200, 150));
}

QTEST_MAIN(ScreenFitTest)
#include "tst_screen_fit.moc"
