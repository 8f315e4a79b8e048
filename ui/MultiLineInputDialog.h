#pragma once

#include <QDialog>

class QPlainTextEdit;

// An input box for one entry or several, one a line.
//
// Enter accepts, as in a one-line input box, so typing a single entry works as it always has;
// Shift+Enter starts a new line and pasted lines stay lines. Tab moves on to the buttons.
class MultiLineInputDialog final : public QDialog
{
    Q_OBJECT

public:
    MultiLineInputDialog(const QString& title, const QString& prompt, QWidget* parent = nullptr);

    void setPlaceholderText(const QString& text);
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_edit;
};
