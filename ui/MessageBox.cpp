/*
 * Routes every message and input box through one function-local static Seam. In test mode, show,
 * getText and getMultiLineText record a Shown entry and return the next queued answer or input,
 * and no widget opens. Otherwise they run a modal QMessageBox, QInputDialog or
 * MultiLineInputDialog. While a real message box runs, it sits in the seam's open list, so dismiss
 * can close it by its text. information and question only choose the icon, buttons and default
 * button, then call show.
 */
#include "MessageBox.h"

#include "MultiLineInputDialog.h"

#include <QInputDialog>
#include <QPointer>
#include <QQueue>

namespace {

// State shared by every static member of MessageBox; answers and inputs are consumed first in,
// first out, by whichever box comes next.
struct Seam
{
    bool testMode = false;
    QQueue<MessageBox::Button> answers;
    QQueue<std::optional<QString>> inputs;
    QList<MessageBox::Shown> shown;
    // Holds only the stack boxes of show while their exec runs; a QPointer reads as null once its
    // box is destroyed.
    QList<QPointer<QMessageBox>> open;
};

Seam& seam()
{
    // Function-local static, so it is built on first use.
    static Seam instance;
    return instance;
}

// Test-mode answer when no answer is queued. For example, buttons Yes|No with no default give Yes,
// because Ok is absent and Yes is tried before No; question() passes No as default, so it gets No.
MessageBox::Button fallbackAnswer(MessageBox::Buttons buttons, MessageBox::Button defaultButton)
{
    if (defaultButton != QMessageBox::NoButton)
        return defaultButton;
    for (auto candidate : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No}) {
        if (buttons.testFlag(candidate))
            return candidate;
    }
    return QMessageBox::NoButton;
}

} // namespace

MessageBox::Button MessageBox::information(QWidget* parent, const QString& title, const QString& text,
                                           const QString& details)
{
    return show(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok, details);
}

MessageBox::Button MessageBox::question(QWidget* parent, const QString& title, const QString& text)
{
    return show(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No);
}

MessageBox::Button MessageBox::show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, Buttons buttons, Button defaultButton,
                                    const QString& details)
{
    Seam& s = seam();
    if (s.testMode) {
        s.shown.append({icon, title, text, buttons, details});
        // A queued answer is returned as it stands, whether or not it is one of the box's buttons.
        return s.answers.isEmpty() ? fallbackAnswer(buttons, defaultButton) : s.answers.dequeue();
    }
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (!details.isEmpty())
        box.setDetailedText(details);
    // Added before exec and removed after it returns, so dismiss can reach the box only while it
    // is open.
    s.open.append(&box);
    const auto answer = static_cast<Button>(box.exec());
    s.open.removeAll(&box);
    return answer;
}

void MessageBox::dismiss(const QString& text)
{
    // done() only ends the box's event loop, and show removes the entry after exec returns, so the
    // list does not change during this loop; every open box with exactly this text is closed.
    for (const QPointer<QMessageBox>& box : std::as_const(seam().open)) {
        if (box && box->text() == text)
            box->done(QMessageBox::Ok);
    }
}

std::optional<QString> MessageBox::getText(QWidget* parent, const QString& title, const QString& prompt,
                                           const QString& initialText)
{
    Seam& s = seam();
    if (s.testMode) {
        // Input boxes are recorded with no icon and Ok|Cancel, with the prompt as text, so
        // shownTexts lists prompts too.
        s.shown.append({QMessageBox::NoIcon, title, prompt, QMessageBox::Ok | QMessageBox::Cancel, {}});
        // An empty queue means cancel, and so does a queued nullopt.
        return s.inputs.isEmpty() ? std::nullopt : s.inputs.dequeue();
    }
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initialText, &ok);
    // An accepted empty line returns an empty string, not nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> MessageBox::getMultiLineText(QWidget* parent, const QString& title,
                                                    const QString& prompt, const QString& placeholder)
{
    Seam& s = seam();
    if (s.testMode) {
        s.shown.append({QMessageBox::NoIcon, title, prompt, QMessageBox::Ok | QMessageBox::Cancel, {}});
        return s.inputs.isEmpty() ? std::nullopt : s.inputs.dequeue();
    }
    MultiLineInputDialog dialog(title, prompt, parent);
    dialog.setPlaceholderText(placeholder);
    // Cancel, Escape or closing the window all give nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

// Leaves the queues and records as they are; reset clears them.
void MessageBox::setTestMode(bool on)
{
    seam().testMode = on;
}

void MessageBox::setNextAnswer(Button answer)
{
    seam().answers.enqueue(answer);
}

void MessageBox::setNextInput(std::optional<QString> input)
{
    seam().inputs.enqueue(std::move(input));
}

const QList<MessageBox::Shown>& MessageBox::shown()
{
    return seam().shown;
}

QStringList MessageBox::shownTexts()
{
    QStringList texts;
    for (const Shown& box : seam().shown)
        texts.append(box.text);
    return texts;
}

void MessageBox::clearShown()
{
    seam().shown.clear();
}

// Leaves test mode and the open list unchanged.
void MessageBox::reset()
{
    Seam& s = seam();
    s.answers.clear();
    s.inputs.clear();
    s.shown.clear();
}
