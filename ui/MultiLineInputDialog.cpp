/*
 * Builds the input dialog as a prompt label, a plain-text edit and OK/Cancel buttons stacked in a
 * vertical layout. An event filter on the edit takes Enter to accept the dialog and Shift+Enter to
 * insert a newline. text() returns the edit's content with its line breaks.
 */
#include "MultiLineInputDialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Minimum height of the edit, in text lines.
constexpr int VisibleLines = 5;

} // namespace

MultiLineInputDialog::MultiLineInputDialog(const QString& title, const QString& prompt, QWidget* parent)
    : QDialog(parent), m_edit(new QPlainTextEdit(this))
{
    setWindowTitle(title);
    auto* label = new QLabel(prompt, this);
    label->setObjectName(u"prompt"_s);
    label->setBuddy(m_edit);
    m_edit->setObjectName(u"inputText"_s);
    m_edit->setAccessibleName(prompt);
    // Tab moves focus instead of inserting a tab character.
    m_edit->setTabChangesFocus(true);
    // No wrapping, so each entry shows on one visual line.
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // For example, a line spacing of 17 and a frame width of 1 give 17*5 + 2 + 8 = 95 pixels.
    m_edit->setMinimumHeight(m_edit->fontMetrics().lineSpacing() * VisibleLines + 2 * m_edit->frameWidth() +
                             8);
    m_edit->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"buttons"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    // Stretch 1 gives the edit any extra height when the dialog grows.
    layout->addWidget(m_edit, 1);
    layout->addWidget(buttons);
    m_edit->setFocus();
}

void MultiLineInputDialog::setPlaceholderText(const QString& text)
{
    m_edit->setPlaceholderText(text);
}

QString MultiLineInputDialog::text() const
{
    return m_edit->toPlainText();
}

bool MultiLineInputDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the edit are handled here; everything else goes to QDialog.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The filter consumes the event, so the newline has to be inserted here; returning
            // true keeps the edit from also handling the key. Any other modifier, such as Ctrl,
            // still accepts.
            if (key->modifiers() & Qt::ShiftModifier)
                m_edit->insertPlainText(u"\n"_s);
            else
                accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
