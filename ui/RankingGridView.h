#pragma once

#include "RankingGridPosition.h"

#include <QAccessible>
#include <QTableView>

#include <optional>

// Shows a RankingGridModel: the two header rows and the day column stay in view while the
// positions scroll.
//
// Three more table views over the same model are laid over this one: the header rows over the
// place the view keeps for its horizontal header, following this view's column widths and
// sideways scrolling; the day column over the left of the viewport, following its scrolling up
// and down; and the corner where the two meet. In this view the header rows are hidden, so the
// day rows start right below them. Each model reset lays the grid out anew (caption spans,
// column widths, hidden rows) and puts back the scroll position, current cell and selection.
//
// Screen readers see one table of days by keyword columns, each row named by its day and each
// column by its keyword and engine (RankingGridAccessible); the overlays are not part of it.
class RankingGridView final : public QTableView
{
    Q_OBJECT

public:
    static constexpr int DayColumnWidth = 100;
    static constexpr int PositionColumnWidth = 45;

    explicit RankingGridView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The views that show the header rows, the day column and the corner above the day column.
    QTableView* headerRows() const { return m_headerRows; }
    QTableView* dayColumn() const { return m_dayColumn; }
    QTableView* corner() const { return m_corner; }

    // Scrolls sideways until the columns of the keyword (counted from 0) are in view beside the
    // day column.
    void scrollToKeyword(qsizetype keyword);
    // The next reset starts at the newest day and the first keyword, as for another site.
    void forgetPosition();
    // The selected cells on the clipboard, as text for a spreadsheet (RankingGridCopy).
    void copySelection();

    // Keeps the cell clear of the day column; a day cell scrolls up or down only.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void rememberPosition();
    void applyLayout();
    void scrollColumnsIntoView(int first, int last);
    int frozenWidth() const;
    void notifyAccessibility(QAccessible::Event type, const QModelIndex& index);

    QTableView* m_headerRows;
    QTableView* m_dayColumn;
    QTableView* m_corner;
    QList<QMetaObject::Connection> m_modelConnections;
    std::optional<RankingGridPosition> m_position;
    bool m_forgetPosition = false;
};
