#pragma once

#include "KeywordEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// Every site with its keywords, in the order they were added: what a run over all sites ranks.
namespace SiteKeywordsQuery {

struct Site
{
    qint64 id = 0;
    QString name;
    QString domain;
    KeywordList keywords; // in stored order
    QStringList engines;  // the engines the site is ranked on; empty: the default engines
};

struct Result
{
    QList<Site> sites; // sites without keywords included
    QString error;     // empty when everything was read

    bool ok() const { return error.isEmpty(); }
};

Result read(Connection& connection);

} // namespace SiteKeywordsQuery
