#pragma once

#include "Clock.h"
#include "Connection.h"
#include "CurrentSite.h"
#include "MessageBox.h"
#include "MessageBoxNotifier.h"
#include "RankDatabase.h"
#include "SchemaFile.h"
#include "Statement.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

// A fresh database in a temporary folder with the store on top of it. The store's own notices
// go through the message-box seam, so tests see them in MessageBox::shown() with the window's.
struct SiteFixture
{
    QTemporaryDir dir;
    Connection connection;
    CurrentSite currentSite;
    FixedClock clock{QDate(2026, 12, 12)};
    MessageBoxNotifier notifier;
    std::unique_ptr<RankDatabase> database;

    SiteFixture()
    {
        const QString path = dir.filePath(u"data.mdb"_s);
        QString error;
        if (!SchemaFile::createDatabase(path, &error))
            qFatal("cannot create test database: %s", qPrintable(error));
        if (!connection.open(path))
            qFatal("cannot open test database: %s", qPrintable(connection.lastError()));
        database = std::make_unique<RankDatabase>(connection, currentSite, clock, notifier);
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        if (!connection.execute(sql, params))
            qFatal("test SQL failed: %s", qPrintable(connection.lastError()));
    }

    qint64 scalar(const QString& sql, const QVariantList& params = {})
    {
        Statement statement(connection, sql);
        statement.bind(params);
        return statement.step() ? statement.int64(0) : -1;
    }

    QStringList texts(const QString& sql, const QVariantList& params = {})
    {
        Statement statement(connection, sql);
        statement.bind(params);
        QStringList result;
        while (statement.step())
            result.append(statement.text(0));
        return result;
    }

    qint64 addSite(const QString& name, const QString& domain, const QStringList& keywords = {})
    {
        exec(u"INSERT INTO t_site(site_name, site_domain) VALUES(?, ?)"_s, {name, domain});
        const qint64 siteId = connection.lastInsertId();
        for (const QString& keyword : keywords)
            exec(u"INSERT INTO t_key(site_id, \"key\") VALUES(?, ?)"_s, {siteId, keyword});
        return siteId;
    }

    // Marks the site current in the file and loads it, as the program does at start-up.
    void makeCurrent(qint64 siteId)
    {
        exec(u"UPDATE t_site SET focus = (ID = ?)"_s, {siteId});
        if (!database->LoadCurrentSite())
            qFatal("cannot load the current site");
    }

    qint64 keywordId(qint64 siteId, const QString& keyword)
    {
        return scalar(u"SELECT ID FROM t_key WHERE site_id=? AND \"key\"=?"_s, {siteId, keyword});
    }

    void addRecord(qint64 keywordId, QDate day)
    {
        exec(u"INSERT INTO t_order(key_id, \"date\", order_gg, order_bd) VALUES(?, ?, '3', '100+')"_s,
             {keywordId, day});
    }

    qint64 count(const QString& table) { return scalar(u"SELECT count(*) FROM %1"_s.arg(table)); }

    // Makes every statement of the kind on the table fail the way a full disk or a locked file
    // would, so the program's handling of a failed write can be watched.
    void failWrites(const QString& when, const QString& table)
    {
        exec(u"CREATE TRIGGER fail_%1_%2 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"_s
                 .arg(when, table));
    }
};

// What one message or input box showed, comparable in QCOMPARE.
struct Notice
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    MessageBox::Buttons buttons;

    friend bool operator==(const Notice&, const Notice&) = default;
};

inline char* toString(const Notice& notice)
{
    return QTest::toString(u"{icon %1, \"%2\", \"%3\", buttons 0x%4}"_s.arg(int(notice.icon))
                               .arg(notice.title, notice.text)
                               .arg(notice.buttons.toInt(), 0, 16));
}

inline QList<Notice> shownNotices()
{
    QList<Notice> notices;
    for (const MessageBox::Shown& shown : MessageBox::shown())
        notices.append({shown.icon, shown.title, shown.text, shown.buttons});
    return notices;
}

// A notice of the program: title "温馨提示", information icon, OK.
inline Notice info(const QString& text)
{
    return {QMessageBox::Information, u"温馨提示"_s, text, QMessageBox::Ok};
}

// A box reporting a failed database write: a warning titled "错误" that starts with what did not
// happen and carries the database's reason.
inline bool isWriteError(const Notice& n, const QString& start)
{
    const bool ok = n.icon == QMessageBox::Warning && n.title == u"错误"_s && n.text.startsWith(start) &&
                    n.text.contains(u"disk I/O error"_s) && n.buttons == QMessageBox::Ok;
    if (!ok)
        qWarning() << "shown:" << n.title << n.text;
    return ok;
}

inline bool shownOneWriteError(const QString& start)
{
    const QList<Notice> notices = shownNotices();
    return notices.size() == 1 && isWriteError(notices.constFirst(), start);
}

template <class T> T* widget(QObject& window, const QString& name)
{
    T* child = window.findChild<T*>(name);
    if (!child)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return child;
}

// Types text key by key like a user, Chinese included (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The site list of the manage and select windows: its columns, and its rows as texts.
inline bool hasSiteListColumns(const QTreeWidget& list)
{
    const QStringList titles{u"网站名"_s, u"域名"_s, u"关键词数"_s, u"当前"_s};
    const QList<int> widths{120, 200, 80, 50};
    bool ok = list.columnCount() == 4 && !list.rootIsDecorated();
    for (int column = 0; ok && column < 4; ++column) {
        ok = list.headerItem()->text(column) == titles.at(column) &&
             list.columnWidth(column) == widths.at(column);
        if (!ok)
            qWarning() << "column" << column << list.headerItem()->text(column) << list.columnWidth(column);
    }
    return ok;
}

inline QStringList siteNames(const QTreeWidget& list)
{
    QStringList names;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        names.append(list.topLevelItem(row)->text(0));
    return names;
}

inline void selectRow(QTreeWidget& list, int row)
{
    list.setCurrentItem(list.topLevelItem(row), 0,
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
