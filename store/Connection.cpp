#include "Connection.h"

#include "Statement.h"

#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

bool hasProgramTables(Connection& connection)
{
    Statement query(connection, u"SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                                u"('t_site','t_key','t_order')"_s);
    return query.isValid() && query.step() && query.int64(0) == 3;
}

} // namespace

Connection::~Connection()
{
    close();
}

bool Connection::open(const QString& path)
{
    return openFile(path, false);
}

bool Connection::openReadOnly(const QString& path)
{
    return openFile(path, true);
}

bool Connection::openFile(const QString& path, bool readOnly)
{
    close();
    m_lastError.clear();

    // sqlite3_open_v2 without SQLITE_OPEN_CREATE never makes a file, but it accepts a folder
    // and only notices a foreign file on first read, so both are checked here.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        m_lastError = u"no database file at %1"_s.arg(path);
        return false;
    }

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);

    if (!hasProgramTables(*this)) {
        if (m_lastError.isEmpty())
            m_lastError = u"%1 does not hold the tables t_site, t_key and t_order"_s.arg(path);
        const QString reason = m_lastError;
        close();
        m_lastError = reason;
        return false;
    }
    // Read-only by a pragma rather than SQLITE_OPEN_READONLY: such a connection cannot tidy up
    // the write-ahead log when it closes and leaves -wal and -shm files beside data.mdb.
    if (readOnly) {
        if (execute(u"PRAGMA query_only=ON"_s))
            return true;
        const QString reason = m_lastError;
        close();
        m_lastError = reason;
        return false;
    }
    // A ranking run saves a position the moment each answer arrives, on the UI thread. With a
    // rollback journal every save would wait for several disk flushes; with write-ahead logging
    // a save waits for none, and a power cut can lose the last saves but never damage the file.
    // The log is folded back into the file when the connection closes.
    Statement journal(*this, u"PRAGMA journal_mode=WAL"_s);
    journal.step();
    execute(u"PRAGMA synchronous=NORMAL"_s);
    return true;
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
