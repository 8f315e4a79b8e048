#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

class QIODevice;

// One line of the exported history, as the user reads it.
struct HistoryCsvRow
{
    QDate day;
    QString keyword;
    QString engine;   // the engine's name: "Google", "百度"
    QString position; // "7", "100+", or empty when the check failed
    QString url;
    QString outcome; // "找到", "被搜索引擎拦截", ...
};

// Writes the ranking history as CSV the way Excel opens it without asking: UTF-8 with a byte
// order mark (without one, Excel reads Chinese as the ANSI code page), CRLF line ends, and
// RFC 4180 quoting (a field holding a comma, quote, CR or LF is quoted, its quotes doubled).
//
// A field that starts with "=", "+", "-", "@", a tab or a CR gets a single quote in front, so
// that Excel shows a keyword like "=1+1" or "@sum" as the text it is instead of running it as a
// formula. The quote is visible in the cell, and stays when the file is read back: a faithful
// round trip is not worth a spreadsheet that runs what a keyword says.
//
// Lines go to the device one at a time: the history never has to fit in memory.
class HistoryCsvWriter
{
public:
    explicit HistoryCsvWriter(QIODevice& device);

    // The byte order mark and the header line (日期, 关键词, 搜索引擎, 排名, 网址, 结果).
    bool writeHeader();
    bool writeRow(const HistoryCsvRow& row);

    // Why the last write failed: the device's own words.
    QString errorString() const { return m_error; }

private:
    bool writeLine(const QByteArray& line);
    static void appendField(QByteArray& line, const QString& text);

    QIODevice& m_device;
    QString m_error;
};
