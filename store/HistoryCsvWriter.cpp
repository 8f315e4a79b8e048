/*
 * Builds each CSV line in memory as UTF-8, one field at a time through appendField, and hands the
 * whole line to the device in a single write. A field first gets its formula guard and only then
 * the quoting check, so the quoting check sees the final text.
 */
#include "HistoryCsvWriter.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

namespace {

// Only the first character matters; an empty field never gets the prefix.
bool startsLikeAFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

bool needsQuotes(const QString& text)
{
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

} // namespace

HistoryCsvWriter::HistoryCsvWriter(QIODevice& device) : m_device(device) {}

void HistoryCsvWriter::appendField(QByteArray& line, const QString& text)
{
    // For example, =A1,"b" becomes '=A1,"b", which holds a comma and quotes and is written as
    // "'=A1,""b""".
    QString field = startsLikeAFormula(text) ? u"'"_s + text : text;
    if (needsQuotes(field)) {
        field.replace(u'"', u"\"\""_s);
        field = u"\""_s + field + u"\""_s;
    }
    line += field.toUtf8();
}

bool HistoryCsvWriter::writeLine(const QByteArray& line)
{
    // A short write counts as a failure. The device may give no reason then, hence the fallback
    // text.
    if (m_device.write(line) == line.size())
        return true;
    m_error = m_device.errorString();
    if (m_error.isEmpty())
        m_error = u"the file took only part of the data"_s;
    return false;
}

bool HistoryCsvWriter::writeHeader()
{
    // The three-byte mark is already in line, so a size above 3 means a field has been written and
    // a comma is due.
    QByteArray line("\xEF\xBB\xBF");
    const QString names[] = {u"日期"_s, u"关键词"_s, u"搜索引擎"_s, u"排名"_s, u"网址"_s, u"结果"_s};
    for (const QString& name : names) {
        if (line.size() > 3)
            line += ',';
        appendField(line, name);
    }
    line += "\r\n";
    return writeLine(line);
}

bool HistoryCsvWriter::writeRow(const HistoryCsvRow& row)
{
    QByteArray line;
    // Only a capacity hint: a UTF-16 code unit takes at most three UTF-8 bytes, with 64 bytes of
    // room for the shorter fields.
    line.reserve(64 + 3 * (row.keyword.size() + row.url.size()));
    const QString fields[] = {
        row.day.toString(Qt::ISODate), row.keyword, row.engine, row.position, row.url, row.outcome};
    bool first = true;
    for (const QString& field : fields) {
        if (!first)
            line += ',';
        first = false;
        appendField(line, field);
    }
    line += "\r\n";
    return writeLine(line);
}
