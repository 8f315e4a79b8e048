#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

// Every message box and input box of the program goes through here, so tests can answer them
// and read what was shown (in the spirit of KeePassXC's MessageBox::setNextAnswer).
class MessageBox
{
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    struct Shown
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        Buttons buttons;
        QString details;
    };

    // Information icon, single OK button. details, when given, can be unfolded under the text.
    static Button information(QWidget* parent, const QString& title, const QString& text,
                              const QString& details = {});
    // Question with Yes and No; No is the default.
    static Button question(QWidget* parent, const QString& title, const QString& text);
    static Button show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                       Buttons buttons = QMessageBox::Ok, Button defaultButton = QMessageBox::NoButton,
                       const QString& details = {});

    // Closes every open box showing exactly this text, as if OK had been pressed. For a notice
    // that has become moot while the user was still reading it.
    static void dismiss(const QString& text);

    // Input box with one line of text; nullopt when the user cancelled.
    static std::optional<QString> getText(QWidget* parent, const QString& title, const QString& prompt,
                                          const QString& initialText = {});

    // Input box for one entry or several, one a line (see MultiLineInputDialog); placeholder is
    // shown while it is empty. nullopt when the user cancelled.
    static std::optional<QString> getMultiLineText(QWidget* parent, const QString& title,
                                                   const QString& prompt, const QString& placeholder = {});

    // --- test seam ---
    // In test mode no real box opens: each box takes the next queued answer (or, with none
    // queued, the default button, else the first of OK, Yes, No), and each input box the next
    // queued input (or cancel).
    static void setTestMode(bool on);
    static void setNextAnswer(Button answer);
    static void setNextInput(std::optional<QString> input);
    static const QList<Shown>& shown();
    // The texts of the boxes shown, in order.
    static QStringList shownTexts();
    static void clearShown();
    // Forgets queued answers and inputs and everything recorded.
    static void reset();
};
