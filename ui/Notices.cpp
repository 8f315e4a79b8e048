/*
 * Three thin wrappers over MessageBox. inform shows an information box with the notice title.
 * writeFailed and readFailed show a warning box with the error title and show's default single OK
 * button, using text composed by UserTexts.
 */
#include "Notices.h"

#include "MessageBox.h"
#include "UserTexts.h"

void Notices::inform(QWidget* parent, const QString& text)
{
    MessageBox::information(parent, UserTexts::noticeTitle(), text);
}

void Notices::writeFailed(QWidget* parent, const QString& what, const QString& error,
                          const QString& afterwards)
{
    MessageBox::show(parent, QMessageBox::Warning, UserTexts::errorTitle(),
                     UserTexts::writeFailed(what, error, afterwards));
}

void Notices::readFailed(QWidget* parent, const QString& what, const QString& error)
{
    MessageBox::show(parent, QMessageBox::Warning, UserTexts::errorTitle(),
                     UserTexts::readFailed(what, error));
}
