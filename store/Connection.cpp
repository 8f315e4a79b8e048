#include "Connection.h"

#include "Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

bool hasProgramTables(Connection& connection)
{
    Statement query(connection, u"SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                                u"('t_site','t_key','t_order')"_s);
    return query.isValid() && query.step() && query.int64(0) == 3;
}

// Asked of the system for the program's own (effective) user, as the open itself will be.
bool mayAccess(const QString& path, bool write)
{
#ifdef Q_OS_UNIX
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), write ? W_OK : R_OK, AT_EACCESS) == 0;
#else
    const QFileInfo info(path);
    return write ? info.isWritable() : info.isReadable();
#endif
}

} // namespace

Connection::~Connection()
{
    close();
}

Connection::OpenResult Connection::openFile(const QString& path, Access access)
{
    close();
    m_lastError.clear();
    m_readOnly = false;

    // sqlite3_open_v2 without SQLITE_OPEN_CREATE never makes a file, but it accepts a folder
    // and only notices a foreign file on first read, so the file is looked at first.
    const QFileInfo info(path);
    if (info.isSymLink()) {
        m_lastError = u"%1 is a symbolic link"_s.arg(path);
        return OpenResult::Symlink;
    }
    if (!info.exists()) {
        m_lastError = u"no database file at %1"_s.arg(path);
        return OpenResult::Missing;
    }
    if (!info.isFile()) {
        m_lastError = u"%1 is not a file"_s.arg(path);
        return OpenResult::NotAFile;
    }
    if (!mayAccess(path, false)) {
        m_lastError = u"%1 cannot be read"_s.arg(path);
        return OpenResult::Unreadable;
    }
    // SQLite takes an empty file for an empty database; to the program it is a broken one.
    if (info.size() == 0) {
        m_lastError = u"%1 is empty"_s.arg(path);
        return OpenResult::NotADatabase;
    }
    // Saving also creates files beside it (the write-ahead log), so the folder must be writable too.
    const bool writable =
        access == Access::ReadWrite && mayAccess(path, true) && mayAccess(info.absolutePath(), true);

    // Read-only, a file in write-ahead mode would need its side files created beside it (and
    // leave them there), which a write-protected folder does not allow. Unless another program is
    // writing it (its log is there) or a crash left a log or journal to apply, the file is read
    // as immutable: no side files, no locks; changes made meanwhile by someone else go unseen.
    QByteArray name =
        "file:" + QUrl::toPercentEncoding(QDir::fromNativeSeparators(info.absoluteFilePath()), "/");
    if (!name.startsWith("file:/"))
        name.insert(5, '/');
    if (!writable && !QFileInfo::exists(path + u"-wal"_s) && !QFileInfo::exists(path + u"-journal"_s))
        name += "?immutable=1";
    sqlite3* db = nullptr;
    const int flags =
        (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        // The path was checked a moment ago; what fails now is the file's opening itself.
        return OpenResult::Unreadable;
    }
    m_db = db;
    m_readOnly = !writable || sqlite3_db_readonly(m_db, "main") == 1;
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);

    if (!hasProgramTables(*this)) {
        const OpenResult result = readFailure();
        if (result == OpenResult::MissingTables)
            m_lastError = u"%1 does not hold the tables t_site, t_key and t_order"_s.arg(path);
        const QString reason = m_lastError;
        close();
        m_lastError = reason;
        return result;
    }
    if (m_readOnly)
        return OpenResult::OpenedReadOnly;
    // A ranking run saves a position the moment each answer arrives, on the UI thread. With a
    // rollback journal every save would wait for several disk flushes; with write-ahead logging
    // a save waits for none, and a power cut can lose the last saves but never damage the file.
    // The log is folded back into the file when the connection closes.
    Statement journal(*this, u"PRAGMA journal_mode=WAL"_s);
    journal.step();
    execute(u"PRAGMA synchronous=NORMAL"_s);
    return OpenResult::Opened;
}

Connection::OpenResult Connection::readFailure() const
{
    switch (sqlite3_errcode(m_db) & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return OpenResult::MissingTables; // it was read: the tables are not there
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return OpenResult::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return OpenResult::NotADatabase;
    default:
        return OpenResult::Unreadable;
    }
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = qMax(0, milliseconds);
    if (m_db)
        sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

void Connection::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool Connection::execute(const QString& sql, const QVariantList& params)
{
    if (!m_db) {
        m_lastError = u"the database is not open"_s;
        return false;
    }
    Statement statement(*this, sql);
    return statement.isValid() && statement.bind(params) && statement.exec();
}

qint64 Connection::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Connection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}
