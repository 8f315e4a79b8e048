#include "ResultLinks.h"

#include "RegexMatcher.h"

namespace {

RegexMatcher compiled(QStringView pattern)
{
    RegexMatcher matcher;
    matcher.Create(pattern.toString());
    return matcher;
}

// Compiling a pattern costs several times what matching a result page does, so each pattern is
// compiled once; copies of a matcher share its compiled expression.
QStringList matchedLinks(const RegexMatcher& prepared, const QString& pageText)
{
    RegexMatcher matcher = prepared;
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
    static const RegexMatcher matcher = compiled(GooglePattern);
    return matchedLinks(matcher, pageText);
}

QStringList ResultLinks::baidu(const QString& pageText)
{
    static const RegexMatcher matcher = compiled(BaiduPattern);
    return matchedLinks(matcher, pageText);
}
