#pragma once

#include "EngineProfile.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The engine profiles the program knows: those built into it, and the user's own files beside
// data.mdb. A file engines/<id>.json in the data folder replaces the built-in profile of that
// id, or adds a profile when the id is new. A file with any problem is left out and the
// built-in profile stays in use; its problems are kept, one line each, for the user to read.
class EngineProfiles
{
public:
    // The profiles compiled into the program: baidu, google, and baidu-2010 and google-2010
    // that read the result pages of 2010 as the program always did.
    static EngineProfiles builtIn();
    // The built-in profiles with the files of dataFolder/engines/ (the folder of data.mdb)
    // laid over them. A missing engines folder is no problem.
    static EngineProfiles load(const QString& dataFolder);

    // The profiles a ranking uses unless the user chose others, in the history grid's column
    // order: Google's and Baidu's of today.
    static QStringList defaultIds();

    // Empty when there is no such profile.
    const EngineProfile* find(const QString& id) const;
    // The profiles of these ids, in that order; ids without a profile are left out.
    QList<EngineProfile> select(const QStringList& ids) const;
    // Every id, sorted.
    QStringList ids() const;
    // The file a profile was read from; empty for a built-in one.
    QString sourceFile(const QString& id) const;
    // "<file> 第 <n> 行：<what is wrong>", one line per problem, in the order the files were read.
    const QStringList& errors() const { return m_errors; }

private:
    struct Entry
    {
        EngineProfile profile;
        QString file;
    };

    QMap<QString, Entry> m_profiles;
    QStringList m_errors;
};
