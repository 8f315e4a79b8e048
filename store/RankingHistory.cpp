#include "RankingHistory.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 EmptyId = 0;
constexpr quint32 FirstNumberId = 1; // "0" to "99" follow in order
constexpr quint32 NotFoundId = FirstNumberId + 100;

// The texts the ranking run stores: "", "0" ... "99", "100+".
const QStringList& usualTexts()
{
    static const QStringList texts = [] {
        QStringList list{QString()};
        for (int n = 0; n < 100; ++n)
            list.append(QString::number(n));
        list.append(u"100+"_s);
        return list;
    }();
    return texts;
}

} // namespace

RankingHistory::RankingHistory(qsizetype keywordCount, qsizetype engineCount)
    : m_keywordCount(keywordCount), m_engineCount(engineCount), m_texts(usualTexts())
{}

qsizetype RankingHistory::rowOfDay(QDate day)
{
    const auto found = m_rowOfDay.constFind(day.toJulianDay());
    if (found != m_rowOfDay.constEnd())
        return *found;
    const qsizetype row = m_days.size();
    m_days.append(day);
    m_rowOfDay.insert(day.toJulianDay(), row);
    m_cells.resize(m_cells.size() + m_keywordCount * m_engineCount, EmptyId);
    return row;
}

void RankingHistory::setPosition(qsizetype row, qsizetype keyword, qsizetype engine, const QString& position)
{
    if (position.isEmpty() || row < 0 || row >= m_days.size() || keyword < 0 || keyword >= m_keywordCount ||
        engine < 0 || engine >= m_engineCount)
        return;
    quint32& cell = m_cells[cellIndex(row, keyword, engine)];
    if (cell == EmptyId)
        cell = textId(position);
}

void RankingHistory::sortNewestFirst()
{
    QList<qsizetype> order(m_days.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [this](qsizetype a, qsizetype b) { return m_days.at(a) > m_days.at(b); });

    QList<QDate> days;
    days.reserve(m_days.size());
    QList<quint32> cells(m_cells.size());
    const qsizetype rowSize = m_keywordCount * m_engineCount;
    for (const qsizetype row : order) {
        const qsizetype newRow = days.size();
        days.append(m_days.at(row));
        m_rowOfDay[m_days.at(row).toJulianDay()] = newRow;
        std::copy_n(m_cells.constBegin() + row * rowSize, rowSize, cells.begin() + newRow * rowSize);
    }
    m_days = std::move(days);
    m_cells = std::move(cells);
}

quint32 RankingHistory::textId(const QString& text)
{
    // Decimal text without leading zeros, as the ranking run writes it; any other spelling ("07",
    // a full-width digit) is kept as it stands.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1; };
    const qsizetype size = text.size();
    if (size == 1 && digit(text.at(0)) >= 0)
        return FirstNumberId + quint32(digit(text.at(0)));
    if (size == 2 && digit(text.at(0)) > 0 && digit(text.at(1)) >= 0)
        return FirstNumberId + quint32(digit(text.at(0)) * 10 + digit(text.at(1)));
    if (text == u"100+")
        return NotFoundId;

    const auto it = m_otherTextIds.constFind(text);
    if (it != m_otherTextIds.constEnd())
        return *it;
    const auto id = quint32(m_texts.size());
    m_texts.append(text);
    m_otherTextIds.insert(text, id);
    return id;
}
