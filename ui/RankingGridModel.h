#pragma once

#include "KeywordEntry.h"
#include "RankingHistory.h"

#include <QAbstractTableModel>
#include <QStringList>

// The ranking history grid as a table: two header rows, then one row per day, newest first.
//
// Column 0 holds the day; then each keyword owns one column per engine, in the engines' order.
// Row 0 carries "关键词" and each keyword's caption in its first column (the view spans it over
// all of the keyword's columns); row 1 carries "搜索引擎" and the engines' captions. Before the
// first refresh the grid has no rows and no columns at all.
class RankingGridModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int HeaderRowCount = 2;

    explicit RankingGridModel(QObject* parent = nullptr);

    // Replaces everything the grid shows: keyword columns in the order given, one column per
    // engine caption under each keyword, one row per day of the history.
    void setHistory(const KeywordList& keywords, const QStringList& engineCaptions, RankingHistory history);

    qsizetype keywordCount() const { return m_captions.size(); }
    qsizetype engineCount() const { return m_engineCaptions.size(); }
    // The column of a keyword's cell on an engine, both counted from 0.
    int column(qsizetype keyword, qsizetype engine) const
    {
        return int(1 + keyword * engineCount() + engine);
    }
    // "2026-12-8": no leading zeros.
    static QString dayText(QDate day);
    // The keyword and the engine a position column (from 1) belongs to.
    QString keywordCaption(int column) const { return m_captions.at(keywordOf(column)); }
    QString engineCaption(int column) const { return m_engineCaptions.at(engineOf(column)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Names each column after its keyword and engine, and each row after its day ("关键词" and
    // "搜索引擎" for the two header rows), for screen readers.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString cellText(int row, int column) const;
    qsizetype keywordOf(int column) const { return (column - 1) / engineCount(); }
    qsizetype engineOf(int column) const { return (column - 1) % engineCount(); }

    bool m_laidOut = false;
    QStringList m_captions;
    QStringList m_engineCaptions;
    RankingHistory m_history;
};
