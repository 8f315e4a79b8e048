#pragma once

#include <QString>

class Connection;

// Why a statement failed, sorted the way the program answers it: a locked file is worth another
// try later, a read-only or full one needs the user.
struct StoreError
{
    enum class Kind
    {
        Locked,   // another copy of the program holds the file beyond the wait allowed
        ReadOnly, // the file, its folder or the connection does not allow writing
        DiskFull, // the disk or the file's size limit is reached
        Other
    };

    Kind kind = Kind::Other;
    int code = 0;   // SQLite's extended result code, 0 when the failure was not SQLite's
    QString reason; // the database's own words

    // The failure of the connection's last call. Read it straight after the failed call: the
    // roll-back that follows a failed transaction replaces SQLite's result code.
    static StoreError fromConnection(const Connection& connection);
    static Kind kindOfCode(int extendedCode);
};
