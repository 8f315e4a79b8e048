/*
 * Runs a query once and keeps every row in memory, each value as text or null, with column names
 * lowercased for lookup regardless of case. open() clears what was held, and a failed open leaves
 * it closed and empty. The accessors read the current row and give a null value when there is none
 * or the column is unknown.
 */
#include "Recordset.h"

#include "Statement.h"
#include "StoredDate.h"

Recordset::Recordset(Connection& connection, const QString& sql, const QVariantList& params)
{
    open(connection, sql, params);
}

bool Recordset::open(Connection& connection, const QString& sql, const QVariantList& params)
{
    close();
    Statement statement(connection, sql);
    // Returning here leaves the state close() set: no columns, no rows, not open.
    if (!statement.isValid() || !statement.bind(params))
        return false;

    const int columns = statement.columnCount();
    // Lowercased so lookups ignore case; with two columns of one name, the later one wins.
    for (int i = 0; i < columns; ++i)
        m_columns.insert(statement.columnName(i).toLower(), i);

    while (statement.step()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            if (statement.isNull(i))
                row.append(QVariant());
            else
                row.append(statement.text(i));
        }
        m_rows.append(std::move(row));
    }
    if (statement.hasError()) {
        // Rows read before an error are dropped, so a half-read result is never left open.
        close();
        return false;
    }
    m_open = true;
    return true;
}

void Recordset::close()
{
    m_columns.clear();
    m_rows.clear();
    m_row = 0;
    m_open = false;
}

QVariant Recordset::field(const QString& column) const
{
    if (eof())
        return {};
    const auto it = m_columns.constFind(column.toLower());
    // An unknown column reads as null, so isNull() is true and int64() gives 0.
    if (it == m_columns.constEnd())
        return {};
    return m_rows.at(m_row).at(*it);
}

qint64 Recordset::int64(const QString& column) const
{
    return field(column).toLongLong();
}

QString Recordset::text(const QString& column) const
{
    return field(column).toString();
}

QDate Recordset::date(const QString& column) const
{
    // Dates are parsed from their stored text by parseStoredDate().
    return parseStoredDate(text(column));
}

bool Recordset::isNull(const QString& column) const
{
    return field(column).isNull();
}
