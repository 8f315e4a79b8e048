/*
 * A framed panel with centred text and one button, standing where the ranking grid would be.
 * setStep swaps the text and the action the button fires, and copies that action's text onto the
 * button at the time of the call.
 */
#include "StartHint.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

StartHint::StartHint(QWidget* parent)
    : QFrame(parent), m_text(new QLabel(this)), m_button(new QPushButton(this))
{
    setObjectName(u"startHint"_s);
    // Framed and filled like the grid it stands in for.
    setFrameShape(QFrame::StyledPanel);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    m_text->setObjectName(u"startHintText"_s);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setBuddy(m_button);
    m_button->setObjectName(u"startHintButton"_s);
    // autoDefault lets Enter press the button while it has focus.
    m_button->setAutoDefault(true);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // m_action is a QPointer, so an action deleted after setStep reads as null and a click
        // does nothing.
        if (m_action)
            m_action->trigger();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch(2);
    layout->addWidget(m_text);
    layout->addSpacing(12);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch(3);
}

void StartHint::setStep(const QString& text, QAction* action)
{
    m_text->setText(text);
    m_action = action;
    // With no action the button keeps an empty caption and stays in the layout.
    m_button->setText(action ? action->text() : QString());
}

QString StartHint::text() const
{
    return m_text->text();
}
