#pragma once

#include "EngineProfile.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// The address a result leads to, from what its item in the page holds.
namespace ResultTarget {

// How links back into the engine give up the target they wrap.
struct Unwrap
{
    QString parameter; // the parameter holding the target; empty: links are taken as they are
    EngineProfile::UnwrapDecoding decoding = EngineProfile::UnwrapDecoding::Percent;
    // Hosts of the engine besides the page's own, with their subdomains: Bing's pages on
    // cn.bing.com wrap their links on www.bing.com.
    QStringList engineHosts;
};

// raw is the item's target or link as written in the page (entities already decoded).
// A link back into the engine that carries the target in the unwrap parameter, like
// "/url?q=https://site/%3Fx&sa=U", gives that target, decoded. Only links into the engine are
// unwrapped: a result on another site whose own address has a q= parameter is that address.
// A link whose parameter does not decode to an http(s) address is kept as it is. A relative
// address is resolved against pageUrl; an absolute one is kept as written.
QString resolve(const QString& raw, const Unwrap& unwrap, const QUrl& pageUrl);
inline QString resolve(const QString& raw, const QString& unwrapParameter, const QUrl& pageUrl)
{
    return resolve(raw, Unwrap{unwrapParameter, EngineProfile::UnwrapDecoding::Percent, {}}, pageUrl);
}

// A result's address as the page shows it to people: "www.a.com/b/c...", "站名 - a.com/b - 2026-11-20",
// "https://www.a.com › b › c". Gives the part that looks like a web address (the first with a
// scheme, else the first with a path, else the last), http:// when it shows none, a path cut
// short ("...", "…") without its dots; empty when nothing in it looks like one. Only ASCII host
// names are recognised.
QString fromShownAddress(const QString& shown);

// Whether a target, as resolve() gave it, leads to a site at all: not when it is empty, has no
// host, is on the result page's own host (Baidu's link?url=, Sogou's /link?url=, 360's
// /link?m=), or is a wrapper into the engine that still carries the unwrap parameter.
bool namesASite(const QString& target, const Unwrap& unwrap, const QUrl& pageUrl);

} // namespace ResultTarget
