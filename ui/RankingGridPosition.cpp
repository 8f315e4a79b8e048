/*
 * Records where the user was in a table view and puts the view back there after its model has been
 * refilled. A row is keyed by its vertical header text (the day) and a column by its horizontal
 * caption plus an occurrence number, so the keys survive rows and columns moving. restore builds
 * lookup tables from the new model and drops keys that are not found. It then rebuilds the
 * selection as few ranges, sets the current cell, and restores the scroll values, shifting the
 * vertical one by how far the top day has moved.
 */
#include "RankingGridPosition.h"

#include <QHash>
#include <QItemSelection>
#include <QMap>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString rowKey(const QAbstractItemModel& model, int row)
{
    return model.headerData(row, Qt::Vertical).toString();
}

// Column captions, numbered where one repeats (a site may hold the same keyword twice).
QStringList columnKeys(const QAbstractItemModel& model)
{
    QStringList keys;
    QHash<QString, int> seen;
    for (int column = 0; column < model.columnCount(); ++column) {
        const QString caption = model.headerData(column, Qt::Horizontal).toString();
        // seen[caption]++ yields 0 for the first column with a caption and 1 for its repeat,
        // giving keys such as "A Google#0" and "A Google#1".
        keys.append(caption % u'#' % QString::number(seen[caption]++));
    }
    return keys;
}

} // namespace

RankingGridPosition RankingGridPosition::capture(const QTableView& view)
{
    RankingGridPosition position;
    const QAbstractItemModel* model = view.model();
    if (!model)
        return position;
    position.m_horizontal = view.horizontalScrollBar()->value();
    position.m_vertical = view.verticalScrollBar()->value();
    // The row at the top of the viewport, or -1 when there is none.
    position.m_topRow = view.rowAt(0);
    if (position.m_topRow >= 0)
        position.m_topDay = rowKey(*model, position.m_topRow);

    const QStringList columns = columnKeys(*model);
    const auto keyOf = [&](const QModelIndex& index) {
        // A column outside the captions gets an empty column key.
        return CellKey(rowKey(*model, index.row()), columns.value(index.column()));
    };
    if (view.currentIndex().isValid())
        position.m_current = keyOf(view.currentIndex());
    if (const QItemSelectionModel* selection = view.selectionModel()) {
        const QModelIndexList selected = selection->selectedIndexes();
        position.m_selected.reserve(selected.size());
        for (const QModelIndex& index : selected)
            position.m_selected.append(keyOf(index));
    }
    return position;
}

void RankingGridPosition::restore(QTableView& view) const
{
    QAbstractItemModel* model = view.model();
    QItemSelectionModel* selection = view.selectionModel();
    if (!model || !selection)
        return;

    QHash<QString, int> rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.insert(rowKey(*model, row), row);
    QHash<QString, int> columns;
    const QStringList keys = columnKeys(*model);
    for (int column = 0; column < keys.size(); ++column)
        columns.insert(keys.at(column), column);
    const auto indexOf = [&](const CellKey& key) {
        const auto row = rows.constFind(key.first);
        const auto column = columns.constFind(key.second);
        if (row == rows.constEnd() || column == columns.constEnd())
            return QModelIndex();
        return model->index(*row, *column);
    };

    // Each row's selected columns as runs, and runs that go on from the row above as one range,
    // so a block of selected cells stays a handful of ranges.
    QMap<int, QList<int>> selectedColumns;
    for (const CellKey& key : m_selected) {
        if (const QModelIndex index = indexOf(key); index.isValid())
            selectedColumns[index.row()].append(index.column());
    }
    QList<QItemSelectionRange> ranges;
    QHash<QPair<int, int>, qsizetype> openRuns; // run -> its range, while the rows go on
    // Starting at -2 means the first row can never count as following on from the row before it.
    int previousRow = -2;
    for (auto row = selectedColumns.begin(); row != selectedColumns.end(); ++row) {
        QList<int>& cells = row.value();
        std::sort(cells.begin(), cells.end());
        QHash<QPair<int, int>, qsizetype> runs;
        for (qsizetype i = 0; i < cells.size();) {
            qsizetype end = i;
            // Consecutive columns join one run; a column listed twice stays in the same run as
            // well.
            while (end + 1 < cells.size() && cells.at(end + 1) <= cells.at(end) + 1)
                ++end;
            const QPair<int, int> run(cells.at(i), cells.at(end));
            const auto open = openRuns.constFind(run);
            // A run extends the range above it only when this row directly follows the previous
            // one and that row had a run with the same first and last column. Rows 5 and 6 both
            // selecting columns 3 to 4 become one range; row 7 selecting 3 to 5 starts a new one.
            if (row.key() == previousRow + 1 && open != openRuns.constEnd()) {
                QItemSelectionRange& range = ranges[*open];
                range = QItemSelectionRange(range.topLeft(), model->index(row.key(), run.second));
                runs.insert(run, *open);
            } else {
                ranges.append(QItemSelectionRange(model->index(row.key(), run.first),
                                                  model->index(row.key(), run.second)));
                runs.insert(run, ranges.size() - 1);
            }
            i = end + 1;
        }
        // Only the runs of the row just handled can be extended by the next row.
        openRuns = runs;
        previousRow = row.key();
    }
    QItemSelection restored;
    for (const QItemSelectionRange& range : std::as_const(ranges))
        restored.append(range);

    // The current cell first: making it current scrolls to it, and the scroll position below
    // has the last word.
    if (const QModelIndex current = indexOf(m_current); current.isValid())
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    // Replaces whatever selection the model reset left behind.
    selection->select(restored, QItemSelectionModel::ClearAndSelect);

    view.horizontalScrollBar()->setValue(m_horizontal);
    int vertical = m_vertical;
    // At the top the view stays at the top, where a new day appears; further down the same day
    // stays the top one.
    if (m_vertical > 0 && m_topRow >= 0) {
        if (const auto topRow = rows.constFind(m_topDay); topRow != rows.constEnd())
            vertical += *topRow - m_topRow;
    }
    view.verticalScrollBar()->setValue(vertical);
}
