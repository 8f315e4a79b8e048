#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The result links of a search engine's result page, in page order, as each engine lays its
// pages out. Group 1 of each pattern is the link.
namespace ResultLinks {

inline constexpr QStringView GooglePattern =
    uR"re(<h3 class="r"><a href="(.+?)" target=_blank class=l onmousedown=")re";
// Its group may capture nothing: a result with an empty link keeps its place in the count.
inline constexpr QStringView BaiduPattern = uR"re(<a\s+onmousedown="return\s+c.+?href="(.*?)")re";

QStringList google(const QString& pageText);
QStringList baidu(const QString& pageText);

} // namespace ResultLinks
