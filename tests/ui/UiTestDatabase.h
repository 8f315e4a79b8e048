#pragma once

#include "Clock.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "MessageBoxNotifier.h"
#include "RankDatabase.h"
#include "SchemaFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

// A new ranking database in a temporary folder, open, with the store objects around it. Rows
// are written with plain SQL so the tests do not lean on the code they check.
class UiTestDatabase
{
    // First, so the folder outlives the connection to the file inside it.
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ready = false;

public:
    explicit UiTestDatabase(const QString& subfolder = {})
    {
        QDir folder(m_dir.path());
        if (!subfolder.isEmpty() && folder.mkpath(subfolder))
            folder.cd(subfolder);
        m_path = folder.filePath(QStringLiteral("data.mdb"));
        QString error;
        m_ready = m_dir.isValid() && SchemaFile::createDatabase(m_path, &error) && connection.open(m_path);
        if (!m_ready)
            qWarning("test database not ready: %s", qPrintable(error + connection.lastError()));
    }

    bool isReady() const { return m_ready; }
    const QString& path() const { return m_path; }
    QString folder() const { return QFileInfo(m_path).absolutePath(); }

    qint64 addSite(const QString& name, const QString& domain, bool current = false)
    {
        exec(QStringLiteral("INSERT INTO t_site(site_name, site_domain, focus) VALUES(?, ?, ?)"),
             {name, domain, current ? 1 : 0});
        return connection.lastInsertId();
    }

    qint64 addKeyword(qint64 siteId, const QString& keyword, qint64 id = 0)
    {
        exec(QStringLiteral("INSERT INTO t_key(ID, site_id, \"key\") VALUES(?, ?, ?)"),
             {id ? QVariant(id) : QVariant(), siteId, keyword});
        return connection.lastInsertId();
    }

    // A null QVariant leaves the engine's position unstored.
    void addRecord(qint64 keywordId, const QString& date, const QVariant& google, const QVariant& baidu)
    {
        exec(QStringLiteral("INSERT INTO t_order(key_id, \"date\", order_gg, order_bd) VALUES(?, ?, ?, ?)"),
             {keywordId, date, google, baidu});
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        if (!connection.execute(sql, params))
            QFAIL(qPrintable(QStringLiteral("%1: %2").arg(sql, connection.lastError())));
    }

    Connection connection;
    CurrentSite site;
    FixedClock clock{QDate(2026, 12, 8)};
    MessageBoxNotifier notifier;
    RankDatabase database{connection, site, clock, notifier};
};
