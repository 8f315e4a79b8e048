/*
 * Splits pasted text into lines with one shared line-break pattern.
 */
#include "KeywordLines.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression& lineBreak()
{
    // \r\n is tried first, so it counts as one break rather than two.
    static const QRegularExpression pattern(u"\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"_s);
    return pattern;
}

} // namespace

bool KeywordLines::hasLineBreak(const QString& text)
{
    return text.contains(lineBreak());
}

QStringList KeywordLines::split(const QString& text)
{
    QStringList lines = text.split(lineBreak());
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    return lines;
}
