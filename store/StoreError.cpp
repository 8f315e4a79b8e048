/*
 * Turns the connection's last failure into a StoreError: the message is always copied, while the
 * SQLite code and its kind are read only when a handle exists; without one, code stays 0 and kind
 * Other.
 */
#include "StoreError.h"

#include "Connection.h"

#include <sqlite3.h>

StoreError StoreError::fromConnection(const Connection& connection)
{
    StoreError error;
    error.reason = connection.lastError();
    if (connection.handle()) {
        error.code = sqlite3_extended_errcode(connection.handle());
        error.kind = kindOfCode(error.code);
    }
    return error;
}

StoreError::Kind StoreError::kindOfCode(int extendedCode)
{
    // The primary code is the low byte of the extended one.
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Locked;
    case SQLITE_READONLY:
        return Kind::ReadOnly;
    case SQLITE_FULL:
        return Kind::DiskFull;
    default:
        return Kind::Other;
    }
}
