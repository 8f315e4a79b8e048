/*
 * Turns a list of selected model indexes into tab-separated clipboard text. It gathers the
 * distinct day rows and position columns the indexes touch, skipping indexes of another model and
 * the two caption rows. It writes the keyword and engine caption lines, then one line per day that
 * has a value only where a cell was selected; with no day left it returns an empty string.
 */
#include "RankingGridCopy.h"

#include "RankingGridModel.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A tab or a line break inside a cell would split it in the spreadsheet.
QString cellText(QString text)
{
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

QList<int> sortedUnique(QList<int> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

QString RankingGridCopy::text(const RankingGridModel& model, const QModelIndexList& cells)
{
    QList<int> rows;
    QList<int> columns;
    QSet<QPair<int, int>> selected;
    for (const QModelIndex& cell : cells) {
        if (cell.model() != &model || cell.row() < RankingGridModel::HeaderRowCount)
            continue;
        rows.append(cell.row());
        // The date starts every line anyway.
        if (cell.column() > 0)
            columns.append(cell.column());
        selected.insert({cell.row(), cell.column()});
    }
    if (rows.isEmpty())
        return {};
    rows = sortedUnique(rows);
    columns = sortedUnique(columns);

    const auto dataOf = [&model](int row, int column) {
        return cellText(model.index(row, column).data().toString());
    };
    QStringList keywordLine{dataOf(0, 0)};
    QStringList engineLine{dataOf(1, 0)};
    for (int i = 0; i < columns.size(); ++i) {
        const int column = columns.at(i);
        // (column - 1) / engineCount() is the column's keyword. With 2 engines and columns 3, 4
        // and 6 this gives keywords 1, 1 and 2, so captions are written over columns 3 and 6 only.
        const bool newKeyword =
            i == 0 || (columns.at(i - 1) - 1) / model.engineCount() != (column - 1) / model.engineCount();
        keywordLine.append(newKeyword ? cellText(model.keywordCaption(column)) : QString());
        engineLine.append(cellText(model.engineCaption(column)));
    }

    QStringList lines{keywordLine.join(u'\t'), engineLine.join(u'\t')};
    for (const int row : std::as_const(rows)) {
        QStringList line{dataOf(row, 0)};
        for (const int column : std::as_const(columns))
            line.append(selected.contains({row, column}) ? dataOf(row, column) : QString());
        lines.append(line.join(u'\t'));
    }
    // The last line ends with a line break too.
    return lines.join(u'\n') + u'\n';
}
