#pragma once

#include "EngineProfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The results in a search API's JSON answer, found where the profile's api section says.
struct ApiAnswer
{
    bool hasList = false; // the answer holds the result list (an empty one means "nothing found")
    QStringList links;    // in position order
    QString error;        // the message at api.errorPath, if the answer carries one
    bool hasNext = false; // the answer names a further page at api.nextPath

    // Paths are member names separated by "."; a number steps into an array. When positionPath
    // is set, results are ordered by it (the list's own order breaking ties), else by the list.
    // A further page is named by any value at nextPath but null, false, 0 or "".
    static ApiAnswer read(const QByteArray& body, const EngineProfile::Api& api);
};
