#pragma once

#include <QString>
#include <QStringList>

// Text that may hold several keywords, one a line, as pasted from a spreadsheet or a document.
// No search engine can be asked for a keyword with a line break inside.
namespace KeywordLines {

bool hasLineBreak(const QString& text);
// Every line that holds more than spaces, as typed, in order. Any line break counts: \n, \r\n,
// \r and the Unicode line and paragraph separators.
QStringList split(const QString& text);

} // namespace KeywordLines
