#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The stored positions of a site's keywords, laid out the way the history grid shows them: one
// row per day, newest first once sorted, with one cell per keyword and engine. Engines are
// counted from 0 in the order the reader chose.
//
// Years of history for a few hundred keywords make several hundred thousand cells that share
// about a hundred distinct texts ("0" to "99" and "100+"), so each cell holds an index into a
// table of texts instead of a string of its own.
class RankingHistory
{
public:
    explicit RankingHistory(qsizetype keywordCount = 0, qsizetype engineCount = 2);

    qsizetype keywordCount() const { return m_keywordCount; }
    qsizetype engineCount() const { return m_engineCount; }
    qsizetype dayCount() const { return m_days.size(); }
    QDate day(qsizetype row) const { return m_days.at(row); }
    // Empty when nothing was stored for that keyword, engine and day.
    const QString& position(qsizetype row, qsizetype keyword, qsizetype engine) const
    {
        return m_texts.at(m_cells.at(cellIndex(row, keyword, engine)));
    }

    // The row of the day, added with empty cells when the day has none yet.
    qsizetype rowOfDay(QDate day);
    // Puts a stored position into a cell. An empty text (nothing stored) changes nothing, and a
    // cell keeps the first position it got, as the first record of a day counts.
    void setPosition(qsizetype row, qsizetype keyword, qsizetype engine, const QString& position);
    // Orders the rows newest day first.
    void sortNewestFirst();

private:
    qsizetype cellIndex(qsizetype row, qsizetype keyword, qsizetype engine) const
    {
        return (row * m_keywordCount + keyword) * m_engineCount + engine;
    }
    quint32 textId(const QString& text);

    qsizetype m_keywordCount = 0;
    qsizetype m_engineCount = 2;
    QList<QDate> m_days;
    QHash<qint64, qsizetype> m_rowOfDay; // by Julian day
    QList<quint32> m_cells;
    QStringList m_texts;
    QHash<QString, quint32> m_otherTextIds; // texts outside the usual position range
};
