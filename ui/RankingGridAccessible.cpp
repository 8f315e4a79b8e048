/*
 * Exposes the ranking grid to assistive tools as a table. Its rows are the model's day rows below
 * the header rows, and its columns are the model's position columns. Model column 0, the day,
 * becomes each row's header. Cells are created only when first asked for in child(), registered
 * with QAccessible and cached by child index in m_children. forgetChildren drops them all on a
 * model reset and in the destructor. childIndex, child and indexOfChild share one numbering: the
 * column headers first, then, for each day, its row header followed by its cells.
 */
#include "RankingGridAccessible.h"

#include "RankingGridAccessibleCell.h"
#include "RankingGridModel.h"
#include "RankingGridView.h"

#include <QItemSelectionModel>

namespace {

QAccessibleInterface* createFor(const QString& className, QObject* object)
{
    // Only a request made under RankingGridView's own class name, for an object that really is
    // one, yields the table; any other request gets null.
    if (auto* view = qobject_cast<RankingGridView*>(object);
        view && className == QLatin1StringView(RankingGridView::staticMetaObject.className()))
        return new RankingGridAccessible(view);
    return nullptr;
}

// Position columns of the model, and the children before a day's row header.
int positionColumns(const QAbstractItemModel* model)
{
    // Model column 0 holds the day, so 4 model columns give 3 position columns. qMax keeps an
    // empty model at 0 rather than -1.
    return model ? qMax(0, model->columnCount() - 1) : 0;
}

} // namespace

RankingGridAccessible::RankingGridAccessible(RankingGridView* view)
    : QAccessibleWidget(view, QAccessible::Table)
{}

RankingGridAccessible::~RankingGridAccessible()
{
    forgetChildren();
}

void RankingGridAccessible::install()
{
    QAccessible::installFactory(createFor);
}

int RankingGridAccessible::modelRow(int row)
{
    // Accessible rows skip the model's header rows, just as modelColumn below shifts past the day
    // column, which is why column -1 maps to model column 0.
    return row + RankingGridModel::HeaderRowCount;
}

int RankingGridAccessible::modelColumn(int column)
{
    return column + 1;
}

int RankingGridAccessible::childIndex(const RankingGridView& view, const QModelIndex& index)
{
    if (!index.isValid() || index.model() != view.model() || index.row() < RankingGridModel::HeaderRowCount)
        return -1;
    const int columns = positionColumns(view.model());
    const int day = index.row() - RankingGridModel::HeaderRowCount;
    // With 3 position columns, the first day's date (model column 0) is child 3 and its first
    // position is child 4; the next day starts at child 7. Header rows and indexes from another
    // model give -1, which child() turns into null.
    return columns + day * (columns + 1) + index.column();
}

RankingGridView* RankingGridAccessible::view() const
{
    return static_cast<RankingGridView*>(widget());
}

QModelIndex RankingGridAccessible::index(int row, int column) const
{
    const QAbstractItemModel* model = view()->model();
    // Column -1 is allowed: it addresses the day column, that is, the row's header.
    if (!model || row < 0 || column < -1 || row >= rowCount() || column >= columnCount())
        return {};
    return model->index(modelRow(row), modelColumn(column));
}

void* RankingGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int RankingGridAccessible::columnCount() const
{
    return positionColumns(view()->model());
}

int RankingGridAccessible::rowCount() const
{
    const QAbstractItemModel* model = view()->model();
    // qMax keeps a model that has only header rows, or fewer, at zero rows.
    return model ? qMax(0, model->rowCount() - RankingGridModel::HeaderRowCount) : 0;
}

int RankingGridAccessible::childCount() const
{
    return columnCount() + rowCount() * (columnCount() + 1);
}

QAccessibleInterface* RankingGridAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // A cell asked for again gets the same registered interface, so its identity holds until
    // forgetChildren.
    if (const auto known = m_children.constFind(index); known != m_children.constEnd())
        return QAccessible::accessibleInterface(*known);

    const int columns = columnCount();
    int row = -1;
    int column = index;
    // This inverts childIndex. With 3 columns, child 4 gives row (4-3)/4 = 0 and column 1%4-1 = 0,
    // and child 3 gives column -1, the row header. Indexes below 3 are column headers with row -1.
    if (index >= columns) {
        row = (index - columns) / (columns + 1);
        column = (index - columns) % (columns + 1) - 1;
    }
    QAccessibleInterface* cell = new RankingGridAccessibleCell(view(), row, column);
    // Registration hands the interface to QAccessible; the id kept here lets forgetChildren delete
    // it later.
    m_children.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int RankingGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Every child whose parent is this table is one of its cells.
    if (!child || child->parent() != this)
        return -1;
    const auto* cell = static_cast<const RankingGridAccessibleCell*>(child);
    // Row -1 marks a column header, whose child index is its column.
    if (cell->rowIndex() < 0)
        return cell->columnIndex();
    return columnCount() + cell->rowIndex() * (columnCount() + 1) + 1 + cell->columnIndex();
}

QAccessibleInterface* RankingGridAccessible::childAt(int x, int y) const
{
    RankingGridView* grid = view();
    const QPoint global(x, y);
    // The day column is a view of its own and is tried first while it is visible, so a point
    // inside it resolves through that view's indexes to a row header.
    if (QTableView* days = grid->dayColumn(); days->isVisible()) {
        const QPoint inDays = days->viewport()->mapFromGlobal(global);
        if (days->viewport()->rect().contains(inDays))
            return child(childIndex(*grid, days->indexAt(inDays)));
    }
    const QPoint inGrid = grid->viewport()->mapFromGlobal(global);
    if (!grid->viewport()->rect().contains(inGrid))
        return nullptr;
    // A point over no cell gives an invalid index, hence -1 and a null child.
    return child(childIndex(*grid, grid->indexAt(inGrid)));
}

QAccessibleInterface* RankingGridAccessible::focusChild() const
{
    return child(childIndex(*view(), view()->currentIndex()));
}

QAccessibleInterface* RankingGridAccessible::cellAt(int row, int column) const
{
    const QModelIndex cell = index(row, column);
    return cell.isValid() ? child(childIndex(*view(), cell)) : nullptr;
}

QString RankingGridAccessible::columnDescription(int column) const
{
    const QAbstractItemModel* model = view()->model();
    return model ? model->headerData(modelColumn(column), Qt::Horizontal).toString() : QString();
}

QString RankingGridAccessible::rowDescription(int row) const
{
    const QAbstractItemModel* model = view()->model();
    return model ? model->headerData(modelRow(row), Qt::Vertical).toString() : QString();
}

int RankingGridAccessible::selectedCellCount() const
{
    return int(selectedCells().size());
}

QList<QAccessibleInterface*> RankingGridAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    const QItemSelectionModel* selection = view()->selectionModel();
    if (!selection)
        return cells;
    const QModelIndexList selected = selection->selectedIndexes();
    for (const QModelIndex& cell : selected) {
        // A selected day cell is its row header, not one of the cells.
        if (cell.column() > 0)
            if (QAccessibleInterface* found = child(childIndex(*view(), cell)))
                cells.append(found);
    }
    return cells;
}

bool RankingGridAccessible::isRowSelected(int row) const
{
    const QItemSelectionModel* selection = view()->selectionModel();
    // Only the position columns are checked, so a row counts as selected whether or not its date
    // is.
    if (!selection || columnCount() == 0 || row < 0 || row >= rowCount())
        return false;
    for (int column = 0; column < columnCount(); ++column) {
        if (!selection->isSelected(index(row, column)))
            return false;
    }
    return true;
}

bool RankingGridAccessible::isColumnSelected(int column) const
{
    const QItemSelectionModel* selection = view()->selectionModel();
    if (!selection || rowCount() == 0 || column < 0 || column >= columnCount())
        return false;
    for (int row = 0; row < rowCount(); ++row) {
        if (!selection->isSelected(index(row, column)))
            return false;
    }
    return true;
}

QList<int> RankingGridAccessible::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (isRowSelected(row))
            rows.append(row);
    }
    return rows;
}

QList<int> RankingGridAccessible::selectedColumns() const
{
    QList<int> columns;
    for (int column = 0; column < columnCount(); ++column) {
        if (isColumnSelected(column))
            columns.append(column);
    }
    return columns;
}

bool RankingGridAccessible::select(int row, int column, bool wholeRow, bool on)
{
    QItemSelectionModel* selection = view()->selectionModel();
    if (!selection || columnCount() == 0 || rowCount() == 0)
        return false;
    // A whole day goes with its date, so that copying it writes the day as well.
    const QModelIndex first = wholeRow ? index(row, -1) : index(0, column);
    const QModelIndex last = wholeRow ? index(row, columnCount() - 1) : index(rowCount() - 1, column);
    if (!first.isValid() || !last.isValid())
        return false;
    // A column selection spans every day from the first row to the last; a row selection spans
    // from its date to its last position.
    selection->select(QItemSelection(first, last),
                      on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    return true;
}

bool RankingGridAccessible::selectRow(int row)
{
    return select(row, 0, true, true);
}

bool RankingGridAccessible::selectColumn(int column)
{
    return select(0, column, false, true);
}

bool RankingGridAccessible::unselectRow(int row)
{
    return select(row, 0, true, false);
}

bool RankingGridAccessible::unselectColumn(int column)
{
    return select(0, column, false, false);
}

void RankingGridAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // The model is only ever reset as a whole: every child may now stand for another cell.
    forgetChildren();
}

void RankingGridAccessible::forgetChildren()
{
    // Every cached interface is deleted through its id, both on a model reset and from the
    // destructor.
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
    m_children.clear();
}
