#pragma once

#include <QFrame>
#include <QPointer>

class QAction;
class QLabel;
class QPushButton;

// What to do next, where the ranking grid would be while there is nothing to show: a line of
// text and a button that runs the command it points to.
class StartHint final : public QFrame
{
    Q_OBJECT

public:
    explicit StartHint(QWidget* parent = nullptr);

    // Shows the text with a button that triggers the action and carries its text.
    void setStep(const QString& text, QAction* action);
    QString text() const;
    QPushButton* button() const { return m_button; }

private:
    QLabel* m_text;
    QPushButton* m_button;
    QPointer<QAction> m_action;
};
