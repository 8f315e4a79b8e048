/*
 * Serves the ranking grid to the views. showSite lays out the columns and replaces the paged
 * history reader, fetchMore reads one page at a time and announces the new day rows, and data
 * answers each role from the reader's cells. A column maps to its keyword and engine by (column -
 * 1) divided by, and modulo, the engine count. The full description of a day cell, for tooltips
 * and screen readers, looks up the stored details in the database only when it is asked for.
 */
#include "RankingGridModel.h"

#include "OutcomeText.h"
#include "RankAppearance.h"
#include "RankDetailsQuery.h"
#include "RankMarks.h"
#include "UserTexts.h"

using namespace Qt::StringLiterals;

RankingGridModel::RankingGridModel(QObject* parent) : QAbstractTableModel(parent) {}

RankingGridModel::~RankingGridModel() = default;

void RankingGridModel::showSite(Connection& connection, qint64 siteId, const KeywordList& keywords,
                                const QList<EngineLabel>& engines)
{
    beginResetModel();
    // Set before the reset ends so the views see the columns at once, even though no day has been
    // read yet.
    m_laidOut = true;
    m_connection = &connection;
    m_keywords = keywords;
    m_engines = engines;
    QStringList engineKeys;
    for (const EngineLabel& engine : engines)
        engineKeys.append(engine.key);
    m_pages = std::make_unique<RankingHistoryPages>(connection, siteId, keywords, engineKeys);
    // The new reader holds no days yet, so the grid starts with the header rows only.
    m_daysShown = 0;
    endResetModel();
}

QString RankingGridModel::dayText(QDate day)
{
    return QString::number(day.year()) % u'-' % QString::number(day.month()) % u'-' %
           QString::number(day.day());
}

qsizetype RankingGridModel::keywordAt(int column) const
{
    // With no engines columnCount is 1 and keywordOf would divide by zero, so -1 is returned
    // first.
    if (column < 1 || column >= columnCount() || engineCount() == 0)
        return -1;
    return keywordOf(column);
}

int RankingGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_laidOut)
        return 0;
    return int(HeaderRowCount + m_daysShown);
}

int RankingGridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_laidOut)
        return 0;
    // One day column plus one column per keyword and engine: 3 keywords on 2 engines give 7
    // columns.
    return int(m_keywords.size() * m_engines.size() + 1);
}

bool RankingGridModel::canFetchMore(const QModelIndex& parent) const
{
    // False before the first showSite, since there is no reader yet, and while reading is held.
    return !parent.isValid() && !m_readingHeld && m_pages && !m_pages->atEnd();
}

void RankingGridModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    const RankingHistoryPages::PageRead read = m_pages->readMore(m_limits);
    const qsizetype days = m_pages->history().dayCount();
    // Rows are announced only when the page added days. They go below the rows shown so far: with
    // 10 days shown and 25 now known, rows 12 to 26 are inserted.
    if (days > m_daysShown) {
        beginInsertRows({}, int(HeaderRowCount + m_daysShown), int(HeaderRowCount + days - 1));
        m_daysShown = days;
        endInsertRows();
    }
    // Cells read earlier whose change is known now get their arrows.
    if (read.resolvedRows && columnCount() > 1) {
        Q_EMIT dataChanged(index(int(HeaderRowCount + read.resolvedRows->first), 1),
                           index(int(HeaderRowCount + read.resolvedRows->second), columnCount() - 1),
                           {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
    }
    // The error is reported after whatever the page added has been shown.
    if (read.error)
        Q_EMIT readFailed(read.error->reason);
}

const RankCell& RankingGridModel::cellAt(int row, int column) const
{
    // Valid only for day rows and position columns: the row is turned into a day index and the
    // column into its keyword and engine.
    return m_pages->history().cell(row - HeaderRowCount, keywordOf(column), engineOf(column));
}

QString RankingGridModel::cellText(int row, int column) const
{
    if (column == 0) {
        switch (row) {
        case 0:
            return u"关键词"_s;
        case 1:
            return u"搜索引擎"_s;
        default:
            // Day rows put their date in the day column.
            return dayText(m_pages->history().day(row - HeaderRowCount));
        }
    }
    const qsizetype keyword = keywordOf(column);
    const qsizetype engine = engineOf(column);
    switch (row) {
    case 0:
        // The caption's cell spans the keyword's columns, so the others stay empty.
        return engine == 0 ? m_keywords.at(keyword).text : QString();
    case 1:
        return m_engines.at(engine).caption;
    default:
        return RankMarks::positionText(cellAt(row, column));
    }
}

QString RankingGridModel::cellDescription(int row, int column) const
{
    const RankCell& cell = cellAt(row, column);
    const KeywordEntry& keyword = m_keywords.at(keywordOf(column));
    const EngineLabel& engine = m_engines.at(engineOf(column));
    const QDate day = m_pages->history().day(row - HeaderRowCount);
    // The address, the check time and the failure text start empty and are filled below when
    // known.
    UserTexts::CellFacts facts{keyword.text, engine.caption, dayText(day), cell, {}, {}, {}};
    // The address, time and failure stay in the file until someone asks: one look-up through
    // the table's unique index.
    if (!cell.isEmpty() && m_connection) {
        const RankDetailsQuery::Result read =
            RankDetailsQuery::read(*m_connection, keyword.id, day, engine.key);
        if (read.details) {
            facts.url = read.details->url;
            facts.checkedAt = read.details->checkedAt;
            // A failure found in the database is described with its stored detail.
            if (cell.isFailure())
                facts.failure = OutcomeText::storedFailure(engine.name, cell.outcome(), read.details->detail);
        }
    }
    // Failing that, for example with no connection or no stored details, the failure is described
    // without a detail.
    if (cell.isFailure() && facts.failure.isEmpty())
        facts.failure = OutcomeText::storedFailure(engine.name, cell.outcome(), {});
    return UserTexts::rankCellDescription(facts);
}

QVariant RankingGridModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes that are invalid, out of range or of another model.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row();
    const int column = index.column();
    const bool dayCell = row >= HeaderRowCount && column > 0;
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, column);
    case Qt::ToolTipRole:
        // A long keyword does not fit over its two narrow columns.
        if (row == 0 && column > 0 && engineOf(column) == 0)
            return m_keywords.at(keywordOf(column)).text;
        if (dayCell)
            return cellDescription(row, column);
        return {};
    case Qt::AccessibleDescriptionRole:
        if (dayCell)
            return cellDescription(row, column);
        return {};
    case Qt::BackgroundRole:
        if (dayCell) {
            const QBrush brush = RankAppearance::background(RankMarks::band(cellAt(row, column)));
            // A band with no brush gives an empty value, so the view paints its default
            // background.
            return brush.style() == Qt::NoBrush ? QVariant() : QVariant(brush);
        }
        return {};
    case Qt::DecorationRole:
        if (dayCell) {
            const QIcon icon = RankAppearance::changeIcon(RankMarks::change(cellAt(row, column)).kind);
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        return {};
    case Qt::TextAlignmentRole:
        // Dates are left-aligned; every other cell, captions included, is centred.
        if (column == 0 && row >= HeaderRowCount)
            return Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter).toInt();
        return Qt::Alignment(Qt::AlignCenter).toInt();
    default:
        return {};
    }
}

QVariant RankingGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Sections beyond the current rows or columns fall back to the base class, as do other roles
    // and negative sections.
    if (section >= (orientation == Qt::Vertical ? rowCount() : columnCount()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return cellText(section, 0);
    if (section == 0)
        return u"日期"_s;
    // Keyword caption, a space, then the engine caption.
    return QString(m_keywords.at(keywordOf(section)).text % u' ' % m_engines.at(engineOf(section)).caption);
}

Qt::ItemFlags RankingGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Header rows are enabled but not selectable, so selection and copying only ever see day rows.
    if (index.row() < HeaderRowCount)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
