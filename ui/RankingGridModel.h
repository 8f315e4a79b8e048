#pragma once

#include "EngineLabel.h"
#include "KeywordEntry.h"
#include "RankingHistoryPages.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <memory>

class Connection;

// The ranking history grid as a table: two header rows, then one row per day, newest first.
//
// Column 0 holds the day; then each keyword owns one column per engine, in the engines' order.
// Row 0 carries "关键词" and each keyword's caption in its first column (the view spans it over
// all of the keyword's columns); row 1 carries "搜索引擎" and the engines' captions. Before the
// first showSite() the grid has no rows and no columns at all.
//
// showSite() reads nothing: the days come from fetchMore(), a page at a time, as the views ask for
// them (Qt's canFetchMore/fetchMore), newest first. A page stays within a few tens of milliseconds,
// so the window is never held up by years of history.
//
// A day cell shows the position ("7", "100+") with its band as background (Qt::BackgroundRole),
// the change since the previous answer as an arrow (Qt::DecorationRole), and everything known
// about the check (address, time, failure) in Qt::ToolTipRole and Qt::AccessibleDescriptionRole.
class RankingGridModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int HeaderRowCount = 2;

    explicit RankingGridModel(QObject* parent = nullptr);
    ~RankingGridModel() override;

    // Lays the grid out for the site's keywords (columns in their order) and the engines (one
    // column each under every keyword), without any day yet. The connection must outlive the
    // model or the next showSite().
    void showSite(Connection& connection, qint64 siteId, const KeywordList& keywords,
                  const QList<EngineLabel>& engines);
    // How much one fetchMore() reads; tests and benchmarks change it.
    void setPageLimits(const RankingHistoryPages::Limits& limits) { m_limits = limits; }
    // While held, the model reads nothing: canFetchMore() says no. The main window holds it until
    // it is first on screen, so start-up never waits for the history.
    void holdReading(bool held) { m_readingHeld = held; }

    qsizetype keywordCount() const { return m_keywords.size(); }
    qsizetype engineCount() const { return m_engines.size(); }
    const KeywordEntry& keyword(qsizetype keyword) const { return m_keywords.at(keyword); }
    const EngineLabel& engine(qsizetype engine) const { return m_engines.at(engine); }
    // The column of a keyword's cell on an engine, both counted from 0.
    int column(qsizetype keyword, qsizetype engine) const
    {
        return int(1 + keyword * engineCount() + engine);
    }
    // The keyword a column belongs to; -1 for the day column and columns out of range.
    qsizetype keywordAt(int column) const;
    // "2026-12-8": no leading zeros.
    static QString dayText(QDate day);
    // The keyword and the engine a position column (from 1) belongs to.
    QString keywordCaption(int column) const { return m_keywords.at(keywordOf(column)).text; }
    QString engineCaption(int column) const { return m_engines.at(engineOf(column)).caption; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Names each column after its keyword and engine, and each row after its day ("关键词" and
    // "搜索引擎" for the two header rows), for screen readers.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // A page of the history could not be read; nothing more is read until the next showSite().
    void readFailed(const QString& error);

private:
    QString cellText(int row, int column) const;
    QString cellDescription(int row, int column) const;
    const RankCell& cellAt(int row, int column) const;
    qsizetype keywordOf(int column) const { return (column - 1) / engineCount(); }
    qsizetype engineOf(int column) const { return (column - 1) % engineCount(); }

    bool m_laidOut = false;
    Connection* m_connection = nullptr;
    KeywordList m_keywords;
    QList<EngineLabel> m_engines;
    std::unique_ptr<RankingHistoryPages> m_pages;
    // Days the views know of: rows are announced after a page is read.
    qsizetype m_daysShown = 0;
    bool m_readingHeld = false;
    RankingHistoryPages::Limits m_limits;
};
