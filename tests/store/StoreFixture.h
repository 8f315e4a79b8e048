/*
 * Gives each store test a new database file built from the schema in its own temporary folder. It
 * opens a Connection on that file and builds a RankDatabase over the connection, with a current
 * site, a clock fixed to one day and a notifier that records notices instead of showing them. Any
 * setup failure aborts the run with qFatal. Members are built in declaration order, so dir exists
 * before path is derived from it.
 */
#pragma once

#include "Clock.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "RankDatabase.h"
#include "Recordset.h"
#include "SchemaFile.h"
#include "Statement.h"
#include "Transaction.h"
#include "UserNotifier.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct RecordingNotifier final : UserNotifier
{
    struct Notice
    {
        QString title;
        QString text;
    };
    QList<Notice> notices;
    void inform(const QString& title, const QString& text) override { notices.append({title, text}); }
};

// A fresh database file in a temporary folder, opened, with the store on top of it.
struct StoreFixture
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("data.mdb"));
    Connection connection;
    CurrentSite currentSite;
    FixedClock clock{QDate(2026, 12, 12)};
    RecordingNotifier notifier;
    std::unique_ptr<RankDatabase> database;

    StoreFixture()
    {
        QString error;
        if (!SchemaFile::createDatabase(path, &error))
            qFatal("cannot create test database: %s", qPrintable(error));
        if (!connection.open(path))
            qFatal("cannot open test database: %s", qPrintable(connection.lastError()));
        database = std::make_unique<RankDatabase>(connection, currentSite, clock, notifier);
    }

    qint64 scalar(const QString& sql, const QVariantList& params = {})
    {
        Statement statement(connection, sql);
        statement.bind(params);
        // Returns the first column of the first row, or -1 when the query yields no row.
        return statement.step() ? statement.int64(0) : -1;
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        if (!connection.execute(sql, params))
            qFatal("test SQL failed: %s", qPrintable(connection.lastError()));
    }

    qint64 addSite(const QString& name, const QString& domain, const QStringList& keywords = {})
    {
        KeywordList list;
        for (const QString& k : keywords)
            list.append({0, k});
        // The last argument is true only when keywords were passed.
        if (!database->AddSite(name, domain, list, !keywords.isEmpty()))
            qFatal("AddSite failed");
        // AddSite reports only success, so the new site's ID is read back by its domain.
        return database->GetSiteIdByDomain(domain);
    }
};
