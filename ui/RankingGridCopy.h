#pragma once

#include <QModelIndexList>
#include <QString>

class RankingGridModel;

// The selected cells of the ranking grid as tab-separated text that pastes into a spreadsheet:
// the keyword and engine caption rows first, then one line per selected day, each starting with
// its date. Only the selected days and columns are written; a cell between them that is not
// selected stays empty. A keyword's caption stands over the first of its columns written, as it
// does in the grid.
namespace RankingGridCopy {

QString text(const RankingGridModel& model, const QModelIndexList& cells);

} // namespace RankingGridCopy
