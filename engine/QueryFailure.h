#pragma once

#include "SearchEngine.h"

#include <QString>

// Why one keyword got no position on one engine in a ranking run.
struct QueryFailure
{
    SearchEngine engine = SearchEngine::Google;
    QString keyword;
    int page = 0; // the result page whose request failed, 1 to 10
    QString reason;
};
