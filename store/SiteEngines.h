#pragma once

#include "StoreResult.h"

#include <QString>
#include <QStringList>

class Connection;

// The engines a site is ranked on (t_site_engine), in the order its columns show. A site that
// never had a choice made is ranked on the program's default engines. Taking an engine off a
// site keeps its history: the records stay, and come back into view when the engine does.
namespace SiteEngines {

struct Result
{
    QStringList engines; // engine keys; empty: the default engines
    QString error;       // empty when read

    bool ok() const { return error.isEmpty(); }
};

Result read(Connection& connection, qint64 siteId);
// Replaces the site's choice; an empty list goes back to the default engines.
StoreResult write(Connection& connection, qint64 siteId, const QStringList& engines);

} // namespace SiteEngines
