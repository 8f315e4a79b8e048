#pragma once

#include <QString>

// The database schema shipped inside the program, and the one way to make a new database file.
namespace SchemaFile {

QString schemaSql();

// Creates a new database file at path holding the empty tables. Refuses (false, with the reason
// in error) when anything exists at path already.
bool createDatabase(const QString& path, QString* error = nullptr);

} // namespace SchemaFile
