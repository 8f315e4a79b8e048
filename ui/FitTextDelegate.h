#pragma once

#include <QStyledItemDelegate>

// Draws a cell's text in a smaller font when it would not fit the cell otherwise, so that narrow
// position columns read "Google" instead of "Goo…". The text itself stays the model's.
class FitTextDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
