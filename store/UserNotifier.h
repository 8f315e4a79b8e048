#pragma once

#include <QString>

// How the store tells the user something (an information box with an OK button in the
// program). The store has no widgets of its own, so the UI supplies the implementation.
class UserNotifier
{
public:
    virtual ~UserNotifier() = default;
    virtual void inform(const QString& title, const QString& text) = 0;
};
