#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

// Where each member of a JSON document starts, by path ("request.url", "blocked[2].kind"), so
// that a problem found after parsing can still name its line.
class JsonLineMap
{
public:
    // json must be a document QJsonDocument accepted.
    explicit JsonLineMap(QByteArrayView json);

    // The line (from 1) where path's key, or array element, starts. A path that is not in the
    // document (a missing key) gives the line of its nearest enclosing member, else 1.
    int line(const QString& path) const;

    // The line (from 1) of a byte offset, as QJsonParseError gives one.
    static int lineAt(QByteArrayView json, qsizetype offset);

private:
    void skipSpace();
    QString key();
    void value(const QString& path, int depth);

    QByteArrayView m_json;
    qsizetype m_at = 0;
    int m_line = 1;
    QHash<QString, int> m_lines;
};
