#pragma once

#include "MessageBox.h"
#include "TestDatabase.h"

#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

// A fresh database for the site windows. The store's own notices go through the message-box seam,
// so tests see them in MessageBox::shown() with the windows'.
inline TestDatabase::Options siteDatabase()
{
    return {.today = QDate(2026, 12, 12)};
}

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
