#include "KeywordImport.h"

#include <QSet>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

// What a comparison under SQLite's NOCASE sees: ASCII letters folded, nothing else.
QString nocaseKey(const QString& text)
{
    QString key = text;
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Steps over the line break at pos (CRLF, LF or CR).
void skipLineBreak(const QString& text, qsizetype& pos)
{
    if (pos < text.size() && text.at(pos) == u'\r')
        ++pos;
    if (pos < text.size() && text.at(pos) == u'\n')
        ++pos;
}

// One line of a text file each; the empty rest after a final line break is no line.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype start = pos;
        while (pos < text.size() && !isLineBreak(text.at(pos)))
            ++pos;
        lines.append(text.mid(start, pos - start));
        skipLineBreak(text, pos);
    }
    return lines;
}

// Reads one field at pos, quoted or not, and leaves pos on the comma or line break after it.
QString readCsvField(const QString& text, qsizetype& pos)
{
    QString field;
    if (pos < text.size() && text.at(pos) == u'"') {
        ++pos;
        while (pos < text.size()) {
            const QChar c = text.at(pos++);
            if (c != u'"') {
                field += c;
            } else if (pos < text.size() && text.at(pos) == u'"') {
                field += u'"';
                ++pos;
            } else {
                break;
            }
        }
    }
    // Unquoted text, or what a sloppy writer left after a closing quote, up to the separator.
    while (pos < text.size() && text.at(pos) != u',' && !isLineBreak(text.at(pos)))
        field += text.at(pos++);
    return field;
}

// The first field of every record; quoted fields may span lines.
QStringList firstCsvFields(const QString& text)
{
    QStringList fields;
    qsizetype pos = 0;
    while (pos < text.size()) {
        fields.append(readCsvField(text, pos));
        while (pos < text.size() && text.at(pos) == u',') {
            ++pos;
            readCsvField(text, pos);
        }
        skipLineBreak(text, pos);
    }
    return fields;
}

} // namespace

KeywordImport::Format KeywordImport::formatOfFile(const QString& fileName)
{
    return fileName.endsWith(u".csv"_s, Qt::CaseInsensitive) ? Format::Csv : Format::Lines;
}

QString KeywordImport::decode(const QByteArray& bytes, QString* encoding)
{
    auto named = [encoding](const QString& name) {
        if (encoding)
            *encoding = name;
    };
    // A byte order mark decides; the decoder drops the mark itself.
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked);
        named(QString::fromLatin1(QStringConverter::nameForEncoding(*marked)).toUpper());
        if (*marked == QStringConverter::Utf16LE || *marked == QStringConverter::Utf16BE)
            named(u"UTF-16"_s);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        named(u"UTF-8"_s);
        return text;
    }
    QStringDecoder gb18030("GB18030", QStringConverter::Flag::Stateless);
    if (!gb18030.isValid()) {
        named(u"UTF-8"_s);
        return text;
    }
    named(u"GB18030"_s);
    // The decoder holds back a lead byte at the very end waiting for its trail byte; a line feed
    // is never a trail byte, so it forces the verdict, and comes off again.
    QString decoded = gb18030.decode(bytes + '\n');
    decoded.chop(1);
    return decoded;
}

KeywordImportResult KeywordImport::parse(const QByteArray& bytes, Format format,
                                         const QStringList& existingKeywords)
{
    KeywordImportResult result;
    const QString text = decode(bytes, &result.encoding);
    const QStringList candidates = format == Format::Csv ? firstCsvFields(text) : splitLines(text);

    QSet<QString> present;
    for (const QString& keyword : existingKeywords)
        present.insert(nocaseKey(keyword.trimmed()));
    QSet<QString> seen;

    for (const QString& candidate : candidates) {
        const QString keyword = candidate.trimmed();
        if (keyword.isEmpty()) {
            ++result.blankLines;
        } else if (keyword.contains(QChar::ReplacementCharacter)) {
            ++result.unreadable;
        } else if (keyword.contains(u'\n') || keyword.contains(u'\r')) {
            ++result.withLineBreak;
        } else if (const QString key = nocaseKey(keyword); present.contains(key)) {
            ++result.alreadyPresent;
        } else if (seen.contains(key)) {
            ++result.duplicatesInFile;
        } else {
            seen.insert(key);
            result.keywords.append(keyword);
        }
    }
    return result;
}
