/*
 * Drives the multi-line input dialog with simulated keystrokes and checks what it returns. Plain
 * Return accepts the typed text, and Shift+Return and a pasted block add lines without closing it.
 * Escape rejects, and the prompt label is tied to the edit for keyboard and accessibility use.
 * Each test builds a fresh Dialog helper, which shows the dialog and focuses its text box before
 * any key is sent.
 */
#include "MultiLineInputDialog.h"
#include "SiteWindowHelpers.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>

// The input box that the add-keyword command opens: one keyword typed and Enter, as ever, or
// several pasted at once.
class TestMultiLineInputDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enterAcceptsWhatWasTyped();
    void shiftEnterAndPasteKeepLines();
    void escapeCancels();
    void promptNamesTheField();
};

namespace {

struct Dialog
{
    MultiLineInputDialog dialog{u"添加关键词"_s, u"请输入您要添加的关键词"_s};

    Dialog()
    {
        dialog.show();
        edit()->setFocus();
    }
    // Finds the edit by its object name through the shared widget helper on every call, so the
    // tests depend on the name inputText and not on a member of the dialog.
    QPlainTextEdit* edit() { return widget<QPlainTextEdit>(dialog, u"inputText"_s); }
};

} // namespace

void TestMultiLineInputDialog::enterAcceptsWhatWasTyped()
{
    Dialog d;
    typeText(d.edit(), u"英语培训"_s);
    QTest::keyClick(d.edit(), Qt::Key_Return);

    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(d.dialog.text(), u"英语培训"_s);
}

void TestMultiLineInputDialog::shiftEnterAndPasteKeepLines()
{
    Dialog d;
    typeText(d.edit(), u"一"_s);
    // Shift+Return must insert a line break rather than accept; the isVisible check further down
    // confirms the dialog stayed open.
    QTest::keyClick(d.edit(), Qt::Key_Return, Qt::ShiftModifier);
    QGuiApplication::clipboard()->setText(u"二\n三"_s);
    // The pasted two-line text lands after that break, so the box ends up holding three lines.
    QTest::keySequence(d.edit(), QKeySequence::Paste);

    QVERIFY(d.dialog.isVisible());
    QCOMPARE(d.dialog.text(), u"一\n二\n三"_s);
    // Key_Enter, the keypad key, must accept just as Return does.
    QTest::keyClick(d.edit(), Qt::Key_Enter);
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
}

void TestMultiLineInputDialog::escapeCancels()
{
    Dialog d;
    typeText(d.edit(), u"x"_s);
    QTest::keyClick(d.edit(), Qt::Key_Escape);
    QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
    QVERIFY(!d.dialog.isVisible());
}

void TestMultiLineInputDialog::promptNamesTheField()
{
    Dialog d;
    QCOMPARE(d.dialog.windowTitle(), u"添加关键词"_s);
    auto* prompt = widget<QLabel>(d.dialog, u"prompt"_s);
    QCOMPARE(prompt->text(), u"请输入您要添加的关键词"_s);
    QCOMPARE(prompt->buddy(), d.edit());
    QCOMPARE(d.edit()->accessibleName(), u"请输入您要添加的关键词"_s);
    // Tab leaves the text for the buttons instead of typing a tab.
    QVERIFY(d.edit()->tabChangesFocus());
}

QTEST_MAIN(TestMultiLineInputDialog)
#include "tst_multi_line_input_dialog.moc"
