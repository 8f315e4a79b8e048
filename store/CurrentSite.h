#pragma once

#include "KeywordEntry.h"

// The site the user works on, kept in memory between database calls.
// siteId 0 means no site is current; the keyword list is then empty.
struct CurrentSite
{
    qint64 siteId = 0;
    QString siteName;
    QString domain;
    KeywordList keywords;
};
