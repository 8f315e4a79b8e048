/*
 * Provides the schema script built into the program's resources and the two uses of it: slicing
 * out the parts an older file still needs, and running the whole script into a new SQLite file.
 * The resource is registered on each read, since the store is a static library. An empty script
 * means the resource could not be opened, and both callers treat that as failure.
 */
#include "SchemaFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

// The store is a static library, so its resources must be registered by hand.
static void initStoreResources()
{
    Q_INIT_RESOURCE(store);
}

QString SchemaFile::schemaSql()
{
    initStoreResources();
    QFile file(u":/store/schema.sql"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// For example, with markers for versions 1 and 2 and fromVersion 1, the text from the version 2
// marker onward is returned; with fromVersion 2, nothing. The \b stops version 10 from matching as
// 1, and the marker must start a line.
QString SchemaFile::upgradeSql(int fromVersion)
{
    const QString sql = schemaSql();
    static const QRegularExpression marker(u"^-- Schema version (\\d+)\\b"_s,
                                           QRegularExpression::MultilineOption);
    // The parts follow each other in version order; everything from the first part above
    // fromVersion to the end of the file is the upgrade.
    for (QRegularExpressionMatchIterator it = marker.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1).toInt() > fromVersion)
            return sql.mid(match.capturedStart());
    }
    return {};
}

bool SchemaFile::createDatabase(const QString& path, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (QFileInfo::exists(path))
        return fail(u"%1 exists already"_s.arg(path));

    const QString sql = schemaSql();
    if (sql.isEmpty())
        return fail(u"the schema is missing from the program"_s);

    sqlite3* db = nullptr;
    // A failed open may still hand back a handle holding the message, so it is read and then
    // closed; a null handle means SQLite could not allocate one.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return fail(reason);
    }
    // BEGIN and COMMIT wrap the script, so a failing statement stops it before COMMIT and no
    // partial schema is committed.
    const QByteArray script = u"BEGIN;\n"_s.toUtf8() + sql.toUtf8() + "\nCOMMIT;";
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message) == SQLITE_OK;
    const QString reason = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    sqlite3_close(db);
    if (!ok) {
        // The failed file is deleted so that a later attempt is not refused with "exists already".
        QFile::remove(path);
        return fail(reason);
    }
    return true;
}
