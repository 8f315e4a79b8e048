#pragma once

#include <QString>

class Connection;

// How much goes with a site when it is deleted: its keywords and their stored ranking records.
namespace SiteRecordCount {

struct Result
{
    qint64 keywords = 0;
    qint64 records = 0;
    QString error; // empty when both were counted

    bool ok() const { return error.isEmpty(); }
};

Result read(Connection& connection, qint64 siteId);

} // namespace SiteRecordCount
