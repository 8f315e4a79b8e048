#include "ResultLinks.h"

#include "RegexMatcher.h"

namespace {

QStringList matchedLinks(QStringView pattern, const QString& pageText)
{
    RegexMatcher matcher;
    matcher.Create(pattern.toString());
    const int count = matcher.Execute(pageText);
    QStringList links;
    links.reserve(count);
    for (int i = 1; i <= count; ++i)
        links.append(matcher.SubMatch(i, 1));
    return links;
}

} // namespace

QStringList ResultLinks::google(const QString& pageText)
{
    return matchedLinks(GooglePattern, pageText);
}

QStringList ResultLinks::baidu(const QString& pageText)
{
    return matchedLinks(BaiduPattern, pageText);
}
