/*
 * Wraps one SQLite prepared statement tied to a Connection. The constructor compiles the SQL,
 * bind() fills the positional parameters from QVariants, step() and exec() run it, and the column
 * getters read the current row. Every SQLite failure goes through fail(), which sets m_failed and
 * copies SQLite's message into the connection's last error, where StoreError::fromConnection reads
 * it. reset() clears both the bindings and the failure, so one compiled statement can be run
 * again.
 */
#include "Statement.h"

#include "Connection.h"

#include <QDate>

#include <cstring>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

Statement::Statement(Connection& connection, const QString& sql) : m_connection(connection)
{
    // With no open handle there is no SQLite message to copy, so the reason is set by hand; m_stmt
    // stays null and isValid() is false.
    if (!connection.handle()) {
        m_failed = true;
        connection.setLastError(u"the database is not open"_s);
        return;
    }
    const QByteArray text = sql.toUtf8();
    // Passing the byte length spares SQLite a scan for the end; with a null tail pointer any SQL
    // after the first statement is not reported.
    if (sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()), &m_stmt, nullptr) !=
        SQLITE_OK)
        fail();
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::fail()
{
    m_failed = true;
    // The message is copied at once, before a later call on the same connection replaces it.
    if (m_connection.handle())
        m_connection.setLastError(QString::fromUtf8(sqlite3_errmsg(m_connection.handle())));
}

int Statement::bindText(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this function returns.
    return sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

bool Statement::bind(const QVariantList& params)
{
    if (!m_stmt)
        return false;
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        // SQLite numbers parameters from 1, so list element 0 fills ?1.
        const int index = i + 1;
        int rc = SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            rc = bindText(index, value.toDate().toString(Qt::ISODate));
            break;
        default:
            // A null QString is still bound as text here, not as NULL; other null values of
            // unlisted types bind NULL.
            rc = value.isNull() && value.typeId() != QMetaType::QString ? sqlite3_bind_null(m_stmt, index)
                                                                        : bindText(index, value.toString());
            break;
        }
        // The first failed bind stops the loop; parameters bound before it keep their values until
        // reset().
        if (rc != SQLITE_OK) {
            fail();
            return false;
        }
    }
    return true;
}

bool Statement::step()
{
    // Once failed, step() refuses to run again, so a read loop ends; reset() lifts this.
    if (!m_stmt || m_failed)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

bool Statement::exec()
{
    // Rows are stepped through and discarded; only the absence of an error counts.
    while (step()) {
    }
    return !m_failed;
}

void Statement::reset()
{
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_failed = false;
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int column) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, column)) : QString();
}

bool Statement::isNull(int column) const
{
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

QString Statement::text(int column) const
{
    if (!m_stmt)
        return {};
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return data ? QString::fromUtf8(data, size) : QString();
}

QByteArrayView Statement::utf8(int column) const
{
    if (!m_stmt)
        return {};
    // SQLite ends every text it hands out with a NUL.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // strlen stops at the first NUL, so text holding a NUL is cut there.
    return data ? QByteArrayView(data, qsizetype(std::strlen(data))) : QByteArrayView();
}
