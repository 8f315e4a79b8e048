#pragma once

#include <QString>
#include <QStringView>

// The two engines whose positions t_order has kept from the start, each in a column of its own.
// Other programs read those columns, so they go on being written for these engines; every other
// engine has no column there.
namespace EngineColumns {

// "order_gg" for "google", "order_bd" for "baidu", empty for any other engine key.
QString orderColumn(QStringView engineKey);

// A position as those columns hold it: "0" to "99" for positions in that range, "100+" for every
// other value (1000 is what a keyword not found on any page gets).
QString orderText(int position);

} // namespace EngineColumns
