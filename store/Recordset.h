#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class Connection;

// The rows of one query, read in full when it is opened, so the record count is known before
// the first row. Fields are read by column name; Null, a column the result lacks, and reads
// past the last row give 0, empty text or an invalid date.
class Recordset
{
public:
    Recordset() = default;
    Recordset(Connection& connection, const QString& sql, const QVariantList& params = {});

    bool open(Connection& connection, const QString& sql, const QVariantList& params = {});
    void close();

    bool isOpen() const { return m_open; }
    qsizetype recordCount() const { return m_rows.size(); }
    bool eof() const { return m_row >= m_rows.size(); }
    void moveNext() { ++m_row; }

    qint64 int64(const QString& column) const;
    QString text(const QString& column) const;
    // The day of a stored date, in any form parseStoredDate() reads; invalid otherwise.
    QDate date(const QString& column) const;
    bool isNull(const QString& column) const;

private:
    QVariant field(const QString& column) const;

    QHash<QString, int> m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_row = 0;
    bool m_open = false;
};
