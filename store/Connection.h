#pragma once

#include <QString>
#include <QVariantList>

struct sqlite3;

// The program's one connection to its database file.
//
// open() only ever opens an existing file: a missing path, a folder, a file that is not an
// SQLite database, or one that lacks the program's tables all fail, and the file is left
// exactly as it was. Values always travel as bound parameters, never inside the SQL text.
class Connection
{
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open(const QString& path);
    // The same checks as open(), but every statement that would change the file fails as
    // read-only: for a file made by a newer version of the program, whose tables this one must
    // not change. The file's journal mode is left as it is.
    bool openReadOnly(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // How long a statement waits for another copy of the program to let go of the file before
    // it fails as locked. Kept across open() and close().
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // Runs a statement that returns no rows; false when it failed (see lastError()).
    bool execute(const QString& sql, const QVariantList& params = {});

    // Row ID of the last successful INSERT on this connection.
    qint64 lastInsertId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;

    // Why the last open, statement or transaction on this connection failed.
    QString lastError() const { return m_lastError; }

    sqlite3* handle() const { return m_db; }

private:
    bool openFile(const QString& path, bool readOnly);
    // Only the connection's own statements and transactions say why something failed.
    friend class Statement;
    friend class Transaction;
    void setLastError(const QString& error) { m_lastError = error; }

    sqlite3* m_db = nullptr;
    QString m_lastError;
    // Another copy of the program may hold the file for a moment; wait rather than fail.
    int m_busyTimeoutMs = 5000;
};
