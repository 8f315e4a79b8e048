#pragma once

#include <QString>

// The database schema shipped inside the program, and the one way to make a new database file.
namespace SchemaFile {

// The version of the schema below, as PRAGMA user_version records it in a file. Files of the
// first versions of the program have 0: no t_rank, no version.
constexpr int CurrentVersion = 1;

// The whole schema, for a new file.
QString schemaSql();
// The statements that bring a file of the given version up to CurrentVersion, ending with the
// new user_version; empty when there is nothing to do. They are the parts of the schema marked
// "-- Schema version N" for every N above fromVersion, so a new file and an upgraded one are
// made by the very same statements.
QString upgradeSql(int fromVersion);

// Creates a new database file at path holding the empty tables. Refuses (false, with the reason
// in error) when anything exists at path already.
bool createDatabase(const QString& path, QString* error = nullptr);

} // namespace SchemaFile
