#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a keyword file holds, ready to be added to a site.
struct KeywordImportResult
{
    QStringList keywords; // to add: trimmed, in file order, each once

    // Lines that gave no keyword to add, by reason.
    int blankLines = 0;       // empty or only spaces
    int duplicatesInFile = 0; // the same keyword earlier in the file
    int alreadyPresent = 0;   // the site has it already
    int withLineBreak = 0;    // a quoted CSV field spanning lines: no keyword holds a line break
    int unreadable = 0;       // bytes that are neither UTF-8 nor GB18030 gave characters U+FFFD

    int skipped() const { return duplicatesInFile + alreadyPresent + withLineBreak + unreadable; }

    // How the bytes were read: "UTF-8", "UTF-16", or "GB18030".
    QString encoding;
};

// Reads a keyword list out of the bytes of a text or CSV file.
//
// Text files hold one keyword per line. In CSV files the keyword is each record's first field,
// unquoted by RFC 4180 ("a,b" stays one field, "" is a quote); the other fields are ignored.
//
// The encoding is found from the bytes: a byte order mark names UTF-8 or UTF-16 (Excel's
// "Unicode text"); without one, bytes that are valid UTF-8 are read as UTF-8 and anything else
// as GB18030, which also reads GBK: what Excel saves for a Chinese Windows user.
//
// Keywords are compared the way the database compares them (NOCASE): ASCII letters without
// regard to case, everything else exactly. Leading and trailing spaces never count.
namespace KeywordImport {

enum class Format
{
    Lines,
    Csv
};

// Csv for a name ending in ".csv" (any case), Lines for every other.
Format formatOfFile(const QString& fileName);

KeywordImportResult parse(const QByteArray& bytes, Format format, const QStringList& existingKeywords);

// Decodes the file's bytes by the rules above; encoding receives the name of the one used.
QString decode(const QByteArray& bytes, QString* encoding = nullptr);

} // namespace KeywordImport
