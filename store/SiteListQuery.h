#pragma once

#include <QList>
#include <QString>

class Connection;

// Every site with its keyword count and whether it is the current one, in the order they were
// added: what the site windows list.
namespace SiteListQuery {

struct Site
{
    qint64 id = 0;
    QString name;
    QString domain;
    qint64 keywordCount = 0;
    bool current = false;
};

struct Result
{
    QList<Site> sites;
    QString error; // empty when the list was read in full

    bool ok() const { return error.isEmpty(); }
};

Result read(Connection& connection);

} // namespace SiteListQuery
