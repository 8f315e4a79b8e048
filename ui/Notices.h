#pragma once

#include <QString>

class QWidget;

// The boxes every window shows the same way, through MessageBox.
namespace Notices {

// "温馨提示" with the information icon and OK.
void inform(QWidget* parent, const QString& text);
// "错误" with the warning icon: a change the database refused, and the database's reason.
void writeFailed(QWidget* parent, const QString& what, const QString& error, const QString& afterwards = {});
// "错误" with the warning icon: something could not be read.
void readFailed(QWidget* parent, const QString& what, const QString& error);

} // namespace Notices
