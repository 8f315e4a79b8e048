#pragma once

#include <QDate>
#include <QString>

#include <optional>

class Connection;

// What upgradeIfNeeded() did.
struct UpgradeResult
{
    enum class Status
    {
        UpToDate,         // the file has the program's schema version; nothing was done
        Upgraded,         // backed up, then brought to the program's version
        NewerThanProgram, // made by a newer program: reopen it read-only and tell the user
        Failed            // nothing changed in the file; error says why
    };

    Status status = Status::Failed;
    // PRAGMA user_version as found in the file.
    int fileVersion = 0;
    // The copy of the file made before upgrading; empty when none was made.
    QString backupPath;

    // Upgraded from version 0: t_order's positions taken over into t_rank, counted per engine
    // value (one t_order row holds up to two).
    qint64 copied = 0;
    qint64 skippedText = 0;      // neither "0" to "99" nor "100+"
    qint64 skippedDate = 0;      // a date parseStoredDate() cannot read
    qint64 skippedDuplicate = 0; // a further value for a keyword, day and engine: the first is kept
    qint64 skipped() const { return skippedText + skippedDate + skippedDuplicate; }

    QString error;
};

// Brings a database file made by an earlier version of the program up to this version's schema
// (SchemaFile::CurrentVersion), right after the connection was opened at start-up.
//
// The file is first copied whole beside itself, as "data.mdb.bak-<version>-<yyyyMMdd>" (with
// "-2", "-3"... when that name is taken; an existing file is never overwritten). Only then is it
// changed, in one transaction: a failure anywhere leaves the file as it was.
//
// The copy is made with VACUUM INTO on the open connection: it reads one consistent snapshot,
// including what is still only in the write-ahead log, and writes a self-contained file in
// rollback-journal mode, synced to disk before it returns. A copy of data.mdb's bytes would lose
// whatever the log holds.
class SchemaUpgrade
{
public:
    // The steps of an upgrade that write: the backup, then the three inside the transaction.
    enum class Step
    {
        Backup,
        CreateTables,
        CopyHistory,
        Commit
    };

    explicit SchemaUpgrade(Connection& connection);

    // today dates the backup's name.
    UpgradeResult upgradeIfNeeded(QDate today);

    // For tests: the step fails as if the disk had refused it.
    void failAt(Step step) { m_failAt = step; }

    // The first name of the pattern above that nothing in the folder has.
    static QString freeBackupPath(const QString& databasePath, int version, QDate today);

private:
    std::optional<int> readVersion();
    bool backUp(int version, QDate today, UpgradeResult& result);
    bool copyHistoryFromOrders(UpgradeResult& result);
    bool injectedFailure(Step step);
    UpgradeResult failed(UpgradeResult result);

    Connection& m_connection;
    QString m_error; // why the upgrade failed, when the database itself gave no reason
    std::optional<Step> m_failAt;
};
