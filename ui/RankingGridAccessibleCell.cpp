/*
 * Stands for one child of the grid's accessible table (a position cell, a day's row header or a
 * column header) by its table row and column, with -1 on one axis marking a header. It keeps a
 * guarded pointer to the view and asks the view's accessible interface for the table's current
 * size. It maps its coordinates back to a model index through RankingGridAccessible::modelRow and
 * modelColumn, and text, geometry, state and selection all come from that index. Once the view is
 * destroyed or the table shrinks below the coordinates, isValid fails and every query answers
 * empty.
 */
#include "RankingGridAccessibleCell.h"

#include "RankingGridAccessible.h"
#include "RankingGridView.h"

#include <QItemSelectionModel>
#include <QScrollBar>

RankingGridAccessibleCell::RankingGridAccessibleCell(RankingGridView* view, int row, int column)
    : m_view(view), m_row(row), m_column(column)
{}

QAccessibleTableInterface* RankingGridAccessibleCell::gridTable() const
{
    QAccessibleInterface* grid = table();
    return grid ? grid->tableInterface() : nullptr;
}

// Valid only while the view lives and both coordinates fit the table's current size; -1 is allowed
// on one axis only, so (-1, -1) is never a cell.
bool RankingGridAccessibleCell::isValid() const
{
    const QAccessibleTableInterface* grid = m_view ? gridTable() : nullptr;
    return grid && m_row >= -1 && m_row < grid->rowCount() && m_column >= -1 &&
           m_column < grid->columnCount() && (m_row >= 0 || m_column >= 0);
}

QModelIndex RankingGridAccessibleCell::modelIndex() const
{
    if (!isValid())
        return {};
    // A column header stands for the engine caption's cell, a row header for the day's cell.
    const int row = m_row < 0 ? 1 : RankingGridAccessible::modelRow(m_row);
    return m_view->model()->index(row, m_column < 0 ? 0 : RankingGridAccessible::modelColumn(m_column));
}

QWindow* RankingGridAccessibleCell::window() const
{
    QAccessibleInterface* grid = table();
    return grid ? grid->window() : nullptr;
}

QAccessibleInterface* RankingGridAccessibleCell::parent() const
{
    return table();
}

QAccessibleInterface* RankingGridAccessibleCell::table() const
{
    // Null once the view is destroyed, which makes every other query of this cell answer empty.
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessible::Role RankingGridAccessibleCell::role() const
{
    if (m_row < 0)
        return QAccessible::ColumnHeader;
    if (m_column < 0)
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

QString RankingGridAccessibleCell::text(QAccessible::Text type) const
{
    const QModelIndex index = modelIndex();
    // Only the name is given; descriptions and every other text type are empty.
    if (!index.isValid() || type != QAccessible::Name)
        return {};
    const QAbstractItemModel* model = index.model();
    switch (role()) {
    case QAccessible::ColumnHeader:
        return model->headerData(index.column(), Qt::Horizontal).toString();
    case QAccessible::RowHeader:
        return model->headerData(index.row(), Qt::Vertical).toString();
    default:
        return index.data().toString();
    }
}

QRect RankingGridAccessibleCell::rect() const
{
    const QModelIndex index = modelIndex();
    if (!index.isValid())
        return {};
    // Each kind of cell is drawn by its own view: the grid, the day column or the header rows.
    const QTableView* shownBy = m_view;
    if (role() == QAccessible::RowHeader)
        shownBy = m_view->dayColumn();
    else if (role() == QAccessible::ColumnHeader)
        shownBy = m_view->headerRows();
    QRect cell = shownBy->visualRect(index);
    // setTop keeps the bottom of the engine caption's cell, so a column header's rectangle covers
    // both header rows.
    if (role() == QAccessible::ColumnHeader)
        cell.setTop(shownBy->visualRect(index.siblingAtRow(0)).top());
    return {shownBy->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
}

QAccessible::State RankingGridAccessibleCell::state() const
{
    QAccessible::State state;
    const QModelIndex index = modelIndex();
    if (!index.isValid())
        return state;
    const QRect shown(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size());
    // Measured against the grid's viewport on screen, so a cell scrolled out of that area counts
    // as invisible even though it is drawn by an overlay.
    state.invisible = !m_view->isVisible() || !shown.intersects(rect());
    // Column headers stand for header-row cells, which the model does not make selectable; row
    // headers stand for date cells, which it does.
    if (role() != QAccessible::ColumnHeader) {
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        state.focused = m_view->hasFocus() && m_view->currentIndex() == index;
    }
    return state;
}

void* RankingGridAccessibleCell::interface_cast(QAccessible::InterfaceType type)
{
    // Only position cells offer the table cell interface; headers answer as plain interfaces.
    if (type == QAccessible::TableCellInterface && role() == QAccessible::Cell)
        return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

bool RankingGridAccessibleCell::isSelected() const
{
    const QModelIndex index = modelIndex();
    return index.isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(index);
}

QList<QAccessibleInterface*> RankingGridAccessibleCell::columnHeaderCells() const
{
    QAccessibleInterface* grid = table();
    if (!grid || m_column < 0)
        return {};
    // The table's first children are the column headers, one per column in order, so child
    // m_column is this column's header.
    return {grid->child(m_column)};
}

QList<QAccessibleInterface*> RankingGridAccessibleCell::rowHeaderCells() const
{
    const QAccessibleTableInterface* cells = gridTable();
    QAccessibleInterface* grid = table();
    if (!cells || !grid || m_row < 0)
        return {};
    // After the column headers, each day takes columnCount + 1 children: its row header, then its
    // cells. With 4 columns, day 2's header is child 4 + 2 * 5 = 14.
    return {grid->child(cells->columnCount() + m_row * (cells->columnCount() + 1))};
}
