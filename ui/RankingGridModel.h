#pragma once

#include "KeywordEntry.h"
#include "RankingHistory.h"

#include <QAbstractTableModel>
#include <QStringList>

// The ranking history grid as a table: two header rows, then one row per day, newest first.
//
// Column 0 holds the day; keyword k (counting from 1) owns columns 2k - 1 (Google) and 2k
// (Baidu). Row 0 carries "关键词" and each keyword's caption in its Google column (the view
// spans it over both columns); row 1 carries "搜索引擎" and the engine names. Before the first
// refresh the grid has no rows and no columns at all.
class RankingGridModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int HeaderRowCount = 2;

    explicit RankingGridModel(QObject* parent = nullptr);

    // Replaces everything the grid shows: keyword columns in the order given, one row per day
    // of the history.
    void setHistory(const KeywordList& keywords, RankingHistory history);

    qsizetype keywordCount() const { return m_captions.size(); }
    static int googleColumn(qsizetype keyword) { return int(2 * keyword + 1); }
    static int baiduColumn(qsizetype keyword) { return int(2 * keyword + 2); }
    // "2026-12-8": no leading zeros.
    static QString dayText(QDate day);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Names each column after its keyword and engine, for screen readers.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString cellText(int row, int column) const;

    bool m_laidOut = false;
    QStringList m_captions;
    RankingHistory m_history;
};
