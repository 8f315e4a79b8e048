#pragma once

#include "EngineProfiles.h"
#include "PageReader.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// What the page reader's tests share: the built-in profiles, a reader for each, and the
// addresses of other sites' results to fill pages with.
namespace BuiltInReaders {

inline const EngineProfile& builtIn(const QString& id)
{
    static const EngineProfiles profiles = EngineProfiles::builtIn();
    const EngineProfile* profile = profiles.find(id);
    if (!profile)
        qFatal("no built-in profile %s: %s", qPrintable(id), qPrintable(profiles.errors().join(u'\n')));
    return *profile;
}

// One reader per profile, as the ranking run keeps one per engine.
inline const PageReader& reader(const QString& id)
{
    static std::map<QString, std::unique_ptr<PageReader>> readers;
    std::unique_ptr<PageReader>& found = readers[id];
    if (!found)
        found = std::make_unique<PageReader>(builtIn(id));
    return *found;
}

// A result of another site, different for each n.
inline QString other(int n)
{
    using namespace Qt::StringLiterals;
    static const QStringList hosts = {
        u"https://zhidao.example.net/question/%1.html"_s, u"https://www.news-example.cn/a/%1.shtml"_s,
        u"https://bbs.example.org/thread-%1-1-1.html"_s, u"https://www.shop-example.com/item/%1"_s,
        u"https://blog.example.cn/s/blog_%1.html"_s};
    return hosts[n % hosts.size()].arg(n * 37 + 100);
}

} // namespace BuiltInReaders
