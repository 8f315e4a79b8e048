#include "RankingGridModel.h"

using namespace Qt::StringLiterals;

namespace {

const QString GoogleCaption = u"Google"_s;
const QString BaiduCaption = u"Baidu"_s;

} // namespace

RankingGridModel::RankingGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void RankingGridModel::setHistory(const KeywordList& keywords, RankingHistory history)
{
    beginResetModel();
    m_laidOut = true;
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
    return int(2 * m_captions.size() + 1);
}

QString RankingGridModel::cellText(int row, int column) const
{
    const qsizetype keyword = (column - 1) / 2;
    const bool google = column % 2 == 1;
    switch (row) {
    case 0:
        if (column == 0)
            return u"关键词"_s;
        // The caption's cell spans both columns, so the Baidu column stays empty.
        return google ? m_captions.at(keyword) : QString();
    case 1:
        if (column == 0)
            return u"搜索引擎"_s;
        return google ? GoogleCaption : BaiduCaption;
    default:
        const int day = row - HeaderRowCount;
        if (column == 0)
            return dayText(m_history.day(day));
        return m_history.position(day, keyword,
                                  google ? RankingHistory::Engine::Google : RankingHistory::Engine::Baidu);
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
        if (row == 0 && column % 2 == 1)
            return m_captions.at((column - 1) / 2);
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
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return u"日期"_s;
    const QString& caption = m_captions.at((section - 1) / 2);
    return QString(caption % u' ' % (section % 2 == 1 ? GoogleCaption : BaiduCaption));
}

Qt::ItemFlags RankingGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() < HeaderRowCount)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
