#include "RankingGridModel.h"

using namespace Qt::StringLiterals;

RankingGridModel::RankingGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void RankingGridModel::setHistory(const KeywordList& keywords, const QStringList& engineCaptions,
                                  RankingHistory history)
{
    beginResetModel();
    m_laidOut = true;
    m_engineCaptions = engineCaptions;
    m_captions.clear();
    m_captions.reserve(keywords.size());
    for (const KeywordEntry& keyword : keywords)
        m_captions.append(keyword.text);
    m_history = std::move(history);
    endResetModel();
}

QString RankingGridModel::dayText(QDate day)
{
    return QString::number(day.year()) % u'-' % QString::number(day.month()) % u'-' %
           QString::number(day.day());
}

int RankingGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_laidOut)
        return 0;
    return int(HeaderRowCount + m_history.dayCount());
}

int RankingGridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_laidOut)
        return 0;
    return int(m_captions.size() * m_engineCaptions.size() + 1);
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
            return dayText(m_history.day(row - HeaderRowCount));
        }
    }
    const qsizetype keyword = keywordOf(column);
    const qsizetype engine = engineOf(column);
    switch (row) {
    case 0:
        // The caption's cell spans the keyword's columns, so the others stay empty.
        return engine == 0 ? m_captions.at(keyword) : QString();
    case 1:
        return m_engineCaptions.at(engine);
    default:
        return m_history.position(row - HeaderRowCount, keyword, engine);
    }
}

QVariant RankingGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, column);
    case Qt::ToolTipRole:
        // A long keyword does not fit over its two narrow columns.
        if (row == 0 && column > 0 && engineOf(column) == 0)
            return m_captions.at(keywordOf(column));
        return {};
    case Qt::TextAlignmentRole:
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
    if (section >= (orientation == Qt::Vertical ? rowCount() : columnCount()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return cellText(section, 0);
    if (section == 0)
        return u"日期"_s;
    return QString(m_captions.at(keywordOf(section)) % u' ' % m_engineCaptions.at(engineOf(section)));
}

Qt::ItemFlags RankingGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() < HeaderRowCount)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
