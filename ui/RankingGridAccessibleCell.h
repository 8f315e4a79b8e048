#pragma once

#include <QAccessible>
#include <QPointer>

class RankingGridView;

// One child of RankingGridAccessible: a position cell, a day's row header or a position
// column's header. Rows and columns are the accessible table's, counted from 0.
class RankingGridAccessibleCell final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    // row is -1 for a column header, column -1 for a row header.
    RankingGridAccessibleCell(RankingGridView* view, int row, int column);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    QModelIndex modelIndex() const;
    QAccessibleTableInterface* gridTable() const;

    QPointer<RankingGridView> m_view;
    int m_row;
    int m_column;
};
