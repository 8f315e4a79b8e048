#pragma once

#include <QString>
#include <QVariantList>

struct sqlite3;

// The program's one connection to its database file.
//
// openFile() only ever opens an existing file: a missing path, a folder, a symbolic link, a file
// that cannot be read, is locked, is not an SQLite database, or lacks the program's tables all
// fail, each with its own result, and the file is left exactly as it was. A file that can be read
// but not written (the file or its folder is write-protected) is opened read-only and said so.
// Values always travel as bound parameters, never inside the SQL text.
class Connection
{
public:
    enum class Access
    {
        ReadWrite, // read-only all the same when the file or its folder cannot be written
        ReadOnly   // never writes, nor sets anything up in the folder that it need not
    };

    enum class OpenResult
    {
        Opened,
        OpenedReadOnly, // open, but every write will fail: the program can show, not save
        Missing,        // nothing at the path
        NotAFile,       // a folder (or device) at the path
        Symlink,        // a symbolic link at the path; not followed, so the data cannot be elsewhere
        Unreadable,     // the file cannot be read (permissions, an I/O error)
        Locked,         // another program holds the file locked for longer than busyTimeoutMs
        NotADatabase,   // not an SQLite file (an empty one included), or a damaged one
        MissingTables   // an SQLite file without the tables t_site, t_key and t_order
    };
    static bool isOpened(OpenResult result)
    {
        return result == OpenResult::Opened || result == OpenResult::OpenedReadOnly;
    }

    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Why the file could not be opened, or how it was; the details are in lastError().
    OpenResult openFile(const QString& path, Access access = Access::ReadWrite);
    // openFile(path), true when it is open (read-only included).
    bool open(const QString& path) { return isOpened(openFile(path)); }
    // openFile(path, Access::ReadOnly), true when it is open: for a file made by a newer version
    // of the program, whose tables this one must not change.
    bool openReadOnly(const QString& path) { return isOpened(openFile(path, Access::ReadOnly)); }
    void close();
    bool isOpen() const { return m_db != nullptr; }
    bool isReadOnly() const { return m_readOnly; }

    // How long a statement waits for another copy of the program to let go of the file before
    // it fails as locked. At once, and kept across openFile() and close().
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
    // Only the connection's own statements and transactions say why something failed.
    friend class Statement;
    friend class Transaction;
    void setLastError(const QString& error) { m_lastError = error; }

    // Classifies a failed first read of the file.
    OpenResult readFailure() const;

    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
    // Another copy of the program may hold the file for a moment; wait rather than fail.
    int m_busyTimeoutMs = 5000;
    QString m_lastError;
};
