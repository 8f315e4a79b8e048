#pragma once

#include "KeywordEntry.h"

#include <QStringList>

// The site the user works on, kept in memory between database calls.
// siteId 0 means no site is current; the keyword list is then empty.
struct CurrentSite
{
    qint64 siteId = 0;
    QString siteName;
    QString domain;
    KeywordList keywords;
    // The engines the site is ranked on (engine keys); empty: the program's default engines.
    QStringList engines;
};
