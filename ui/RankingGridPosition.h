#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QTableView;

// Where the user was in the ranking grid: scroll position, current cell and selection.
//
// Cells are remembered by their day and their column's caption rather than by row and column
// number, so after a refresh that adds today's row at the top, or a keyword's columns, the same
// days and keywords are selected again and the same day stays at the top of the view.
class RankingGridPosition
{
public:
    static RankingGridPosition capture(const QTableView& view);
    // Puts the view, by now showing the refreshed model, back where it was; what no longer exists
    // is left out.
    void restore(QTableView& view) const;

private:
    using CellKey = QPair<QString, QString>; // day, column

    int m_horizontal = 0;
    int m_vertical = 0;
    int m_topRow = -1;
    QString m_topDay;
    CellKey m_current;
    QList<CellKey> m_selected;
};
