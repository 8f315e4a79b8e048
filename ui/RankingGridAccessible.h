#pragma once

#include <QAccessibleWidget>
#include <QHash>

class RankingGridView;

// The ranking grid as screen readers see it: one table of days by keyword columns.
//
// The grid's model keeps its two header rows and its day column as cells, and QTableView would
// announce them as data rows and a data column. Here the header rows are column headers, each
// column named by its keyword and engine ("英语培训 Google"), and the days are row headers: a
// reader says the day and the keyword of every position it reads.
//
// Children: first one column header per position column, then for each day its row header
// followed by its cells.
class RankingGridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit RankingGridAccessible(RankingGridView* view);
    ~RankingGridAccessible() override;

    // Makes every RankingGridView accessible through this class.
    static void install();
    // The child that stands for the model's cell: a position cell, or the day's row header for
    // a cell of the day column; -1 for the header rows.
    static int childIndex(const RankingGridView& view, const QModelIndex& index);

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // Table coordinates, counted from 0: rows are days, columns are position columns.
    static int modelRow(int row);
    static int modelColumn(int column);

private:
    RankingGridView* view() const;
    QModelIndex index(int row, int column) const;
    bool select(int row, int column, bool wholeRow, bool on);
    void forgetChildren();

    mutable QHash<int, QAccessible::Id> m_children;
};
