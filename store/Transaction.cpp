#include "Transaction.h"

#include "Connection.h"

using namespace Qt::StringLiterals;

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    // IMMEDIATE takes the write lock up front, so a second copy of the program waits here
    // instead of failing half way through.
    m_active = m_connection.execute(u"BEGIN IMMEDIATE"_s);
}

Transaction::~Transaction()
{
    if (m_active) {
        const QString reason = m_connection.lastError();
        m_connection.execute(u"ROLLBACK"_s);
        m_connection.setLastError(reason);
    }
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (!m_connection.execute(u"COMMIT"_s))
        return false;
    m_active = false;
    return true;
}
