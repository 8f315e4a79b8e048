#pragma once

#include <QString>
#include <QUrl>

// The address a result leads to, from what its item in the page holds.
namespace ResultTarget {

// raw is the item's target or link as written in the page (entities already decoded).
// A link back into the engine that carries the target in unwrapParameter, like
// "/url?q=https://site/%3Fx&sa=U", gives that target, percent-decoded. Only links into the
// engine are unwrapped: a result on another site whose own address has a q= parameter is that
// address. A relative address is resolved against pageUrl; an absolute one is kept as written.
QString resolve(const QString& raw, const QString& unwrapParameter, const QUrl& pageUrl);

} // namespace ResultTarget
