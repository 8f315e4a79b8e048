#pragma once

#include <QTableView>

// Shows a RankingGridModel: the two header rows stay in view while the day rows scroll.
//
// The header rows are a second table view over the same model, laid over the place that the
// view keeps for its horizontal header; its columns follow this view's widths and horizontal
// scrolling. In this view the header rows are hidden, so the day rows start right below them.
// Each model reset lays the grid out anew: caption spans, column widths, hidden rows.
class RankingGridView final : public QTableView
{
    Q_OBJECT

public:
    static constexpr int DayColumnWidth = 100;
    static constexpr int PositionColumnWidth = 45;

    explicit RankingGridView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The view that shows the header rows.
    QTableView* headerRows() const { return m_headerRows; }

protected:
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLayout();

    QTableView* m_headerRows;
    QMetaObject::Connection m_resetConnection;
};
