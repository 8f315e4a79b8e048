#pragma once

#include "KeywordEntry.h"

#include <QString>

// What one ranking task looks for: the site (its ID and domain) and one of its keywords.
struct TaskTarget
{
    qint64 siteId = 0;
    QString domain;
    KeywordEntry keyword;
};
