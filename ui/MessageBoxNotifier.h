#pragma once

#include "MessageBox.h"
#include "UserNotifier.h"

#include <QPointer>
#include <QWidget>

// Lets the store's notices reach the user as information boxes.
class MessageBoxNotifier final : public UserNotifier
{
public:
    void setParentWidget(QWidget* parent) { m_parent = parent; }
    void inform(const QString& title, const QString& text) override
    {
        MessageBox::information(m_parent.data(), title, text);
    }

private:
    QPointer<QWidget> m_parent;
};
