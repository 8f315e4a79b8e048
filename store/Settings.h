#pragma once

#include "StoreResult.h"

#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// The program's settings in data.mdb (t_setting): one text value per name. They travel with the
// history, so a copy of data.mdb on another computer ranks the same way.
class Settings
{
public:
    explicit Settings(Connection& connection);

    // The value, or nothing when it was never set (or cannot be read).
    std::optional<QString> value(const QString& name) const;
    QString value(const QString& name, const QString& fallback) const;
    // An empty value removes the setting.
    StoreResult setValue(const QString& name, const QString& value);

    // The names used by the program.
    static QString engineProfile(const QString& engineKey); // which profile asks the engine
    static QString engineProxy(const QString& engineKey);   // the proxy in front of the engine
    static QString profileApiKey(const QString& profileId); // a search API's key

private:
    Connection& m_connection;
};
