/*
 * Reads and replaces one site's engine choice in t_site_engine. write deletes the site's rows and
 * inserts the list again inside one transaction, using each engine's list index as its ordinal, so
 * read returns the engines in the order they were written.
 */
#include "SiteEngines.h"

#include "Connection.h"
#include "Statement.h"
#include "Transaction.h"

using namespace Qt::StringLiterals;

SiteEngines::Result SiteEngines::read(Connection& connection, qint64 siteId)
{
    Result result;
    // The engine key breaks ties between equal ordinals, so the order stays stable.
    Statement query(connection, u"SELECT engine FROM t_site_engine WHERE site_id = ? ORDER BY ordinal, engine"_s);
    if (query.isValid() && query.bind({siteId})) {
        while (query.step())
            result.engines.append(query.text(0));
    }
    // A partly read list is cleared, so a failed read never passes for a choice.
    if (!query.isValid() || query.hasError()) {
        result.engines.clear();
        result.error = connection.lastError().isEmpty() ? u"the site's engines could not be read"_s
                                                        : connection.lastError();
    }
    return result;
}

StoreResult SiteEngines::write(Connection& connection, qint64 siteId, const QStringList& engines)
{
    Transaction transaction(connection);
    if (!transaction.isActive() || !connection.execute(u"DELETE FROM t_site_engine WHERE site_id = ?"_s, {siteId}))
        return StoreResult::failed(connection.lastError());
    for (qsizetype i = 0; i < engines.size(); ++i) {
        // With OR IGNORE, a row the table rejects as a conflict is skipped rather than failing the
        // write; i still advances, so the stored ordinals can have gaps.
        if (!connection.execute(u"INSERT OR IGNORE INTO t_site_engine(site_id, engine, ordinal) VALUES(?, ?, ?)"_s,
                                {siteId, engines.at(i), i}))
            return StoreResult::failed(connection.lastError());
    }
    return transaction.commit() ? StoreResult::done() : StoreResult::failed(connection.lastError());
}
