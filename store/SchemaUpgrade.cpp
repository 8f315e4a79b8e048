#include "SchemaUpgrade.h"

#include "Connection.h"
#include "RankOutcome.h"
#include "SchemaFile.h"
#include "Statement.h"
#include "StoredDate.h"
#include "Transaction.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Runs several statements; Connection::execute() runs one. The reason when that failed.
QString executeScript(Connection& connection, const QString& sql)
{
    char* message = nullptr;
    const bool ok =
        sqlite3_exec(connection.handle(), sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
    QString error;
    if (!ok)
        error = message ? QString::fromUtf8(message) : u"the schema could not be changed"_s;
    sqlite3_free(message);
    return error;
}

// A position as t_order holds it: "0" to "99" is found at that place, "100+" is not found.
struct OrderPosition
{
    bool valid = false;
    std::optional<int> position; // empty: not found
};

OrderPosition readOrderPosition(const QString& stored)
{
    const QString text = stored.trimmed();
    if (text == u"100+")
        return {true, std::nullopt};
    if (text.isEmpty() || text.size() > 2)
        return {};
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return {};
        value = value * 10 + (c.unicode() - u'0');
    }
    return {true, value};
}

} // namespace

SchemaUpgrade::SchemaUpgrade(Connection& connection) : m_connection(connection) {}

std::optional<int> SchemaUpgrade::readVersion()
{
    Statement version(m_connection, u"PRAGMA user_version"_s);
    if (!version.step())
        return std::nullopt;
    return int(version.int64(0));
}

bool SchemaUpgrade::injectedFailure(Step step)
{
    if (m_failAt != step)
        return false;
    m_error = u"disk I/O error (injected)"_s;
    return true;
}

UpgradeResult SchemaUpgrade::failed(UpgradeResult result)
{
    result.status = UpgradeResult::Status::Failed;
    result.error = m_error.isEmpty() ? m_connection.lastError() : m_error;
    return result;
}

UpgradeResult SchemaUpgrade::upgradeIfNeeded(QDate today)
{
    UpgradeResult result;
    if (!m_connection.isOpen()) {
        result.error = u"the database is not open"_s;
        return result;
    }
    const std::optional<int> version = readVersion();
    if (!version)
        return failed(result);
    result.fileVersion = *version;
    if (*version == SchemaFile::CurrentVersion) {
        result.status = UpgradeResult::Status::UpToDate;
        return result;
    }
    // A negative version was not written by any version of this program either.
    if (*version > SchemaFile::CurrentVersion || *version < 0) {
        result.status = UpgradeResult::Status::NewerThanProgram;
        return result;
    }

    if (!backUp(*version, today, result))
        return failed(result);

    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return failed(result);
    // Another copy of the program may have upgraded the file since the version was read.
    const std::optional<int> lockedVersion = readVersion();
    if (!lockedVersion)
        return failed(result);
    if (*lockedVersion != *version) {
        result.status = *lockedVersion == SchemaFile::CurrentVersion
                            ? UpgradeResult::Status::UpToDate
                            : UpgradeResult::Status::NewerThanProgram;
        return result;
    }

    const QString upgrade = SchemaFile::upgradeSql(*version);
    if (upgrade.isEmpty()) {
        m_error = u"the schema is missing from the program"_s;
        return failed(result);
    }
    if (injectedFailure(Step::CreateTables))
        return failed(result);
    if (m_error = executeScript(m_connection, upgrade); !m_error.isEmpty())
        return failed(result);
    if (*version < 1 && !copyHistoryFromOrders(result))
        return failed(result);
    if (injectedFailure(Step::Commit) || !transaction.commit())
        return failed(result);
    result.status = UpgradeResult::Status::Upgraded;
    return result;
}

QString SchemaUpgrade::freeBackupPath(const QString& databasePath, int version, QDate today)
{
    // One arg() call: a folder name holding "%2" must stay as it is.
    const QString base =
        u"%1.bak-%2-%3"_s.arg(databasePath, QString::number(version), today.toString(u"yyyyMMdd"_s));
    QString path = base;
    for (int n = 2;; ++n) {
        // A dangling link counts as taken: writing through it would land somewhere else.
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return path;
        path = u"%1-%2"_s.arg(base, QString::number(n));
    }
}

bool SchemaUpgrade::backUp(int version, QDate today, UpgradeResult& result)
{
    const char* file = sqlite3_db_filename(m_connection.handle(), "main");
    if (!file || !*file) {
        m_error = u"the database has no file to back up"_s;
        return false;
    }
    const QString path = freeBackupPath(QString::fromUtf8(file), version, today);

    // Claiming the name with an exclusive create means a file that appears there meanwhile is
    // never overwritten; VACUUM INTO accepts the empty file it finds.
    QFile claim(path);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_error = u"cannot create the backup %1: %2"_s.arg(path, claim.errorString());
        return false;
    }
    claim.close();
    if (injectedFailure(Step::Backup) || !m_connection.execute(u"VACUUM INTO ?"_s, {path})) {
        const QString reason = m_error.isEmpty() ? m_connection.lastError() : m_error;
        QFile::remove(path);
        m_error = u"cannot back up the database to %1: %2"_s.arg(path, reason);
        return false;
    }
    result.backupPath = path;
    return true;
}

bool SchemaUpgrade::copyHistoryFromOrders(UpgradeResult& result)
{
    // In ID order, and the first value of a keyword, day and engine is kept: that is the one
    // the history grid and the day's look-ups of the earlier versions showed.
    Statement orders(m_connection, u"SELECT key_id, \"date\", order_gg, order_bd FROM t_order ORDER BY ID"_s);
    Statement insert(m_connection,
                     u"INSERT INTO t_rank(key_id, \"date\", engine, position, outcome) VALUES(?, ?, ?, ?, ?) "
                     u"ON CONFLICT(key_id, \"date\", engine) DO NOTHING"_s);
    if (!orders.isValid() || !insert.isValid())
        return false;

    const struct
    {
        int column;
        QString engine;
    } engines[] = {{2, u"google"_s}, {3, u"baidu"_s}};

    while (orders.step()) {
        const qint64 keyId = orders.int64(0);
        const QDate day = parseStoredDate(orders.text(1));
        for (const auto& [column, engine] : engines) {
            if (orders.isNull(column) || orders.text(column).trimmed().isEmpty())
                continue;
            if (!day.isValid()) {
                ++result.skippedDate;
                continue;
            }
            const OrderPosition position = readOrderPosition(orders.text(column));
            if (!position.valid) {
                ++result.skippedText;
                continue;
            }
            insert.reset();
            const QVariant stored = position.position ? QVariant(*position.position) : QVariant();
            const QString outcome =
                RankOutcomes::key(position.position ? RankOutcome::Found : RankOutcome::NotFound);
            if (!insert.bind({keyId, day, engine, stored, outcome}) || !insert.exec())
                return false;
            if (m_connection.changes() == 0)
                ++result.skippedDuplicate;
            else
                ++result.copied;
            if (injectedFailure(Step::CopyHistory))
                return false;
        }
    }
    return !orders.hasError();
}
