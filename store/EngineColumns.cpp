/*
 * Maps the engine keys google and baidu to their t_order columns and formats positions for them: 0
 * to 99 as digits, anything else as 100+.
 */
#include "EngineColumns.h"

using namespace Qt::StringLiterals;

QString EngineColumns::orderColumn(QStringView engineKey)
{
    if (engineKey == u"google")
        return u"order_gg"_s;
    if (engineKey == u"baidu")
        return u"order_bd"_s;
    return {};
}

QString EngineColumns::orderText(int position)
{
    if (position >= 0 && position < 100)
        return QString::number(position);
    return u"100+"_s;
}
