#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;
class Connection;

// A prepared statement, finalized when it goes out of scope.
// Rows are read as they are stepped through, with no copy of the result set.
class Statement
{
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    // Binds values to the ?-parameters in order. Supported: null, integers, doubles, text, QDate
    // (as ISO text) and byte arrays.
    bool bind(const QVariantList& params);

    // Advances to the next row: true while there is one. false at the end or on an error;
    // hasError() tells the two apart.
    bool step();
    // Runs the statement to its end; true when it completed without error.
    bool exec();
    // Makes the statement ready to run again with new values, so a loop of writes compiles its
    // SQL once. Clears the bindings and any earlier failure.
    void reset();
    bool hasError() const { return m_failed; }

    int columnCount() const;
    QString columnName(int column) const;

    bool isNull(int column) const;
    qint64 int64(int column) const;
    QString text(int column) const;
    // The column's text as the database holds it, UTF-8, without a copy: valid until the next
    // step(). For loops over many rows that only compare or parse a value; the text ends at its
    // first NUL character, which costs one call into SQLite fewer than asking for its length.
    QByteArrayView utf8(int column) const;

private:
    void fail();
    int bindText(int index, const QString& text);

    Connection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_failed = false;
};
