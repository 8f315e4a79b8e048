/*
 * Reads and writes named text settings in t_setting, one row per name, and builds the names that
 * per-engine and per-profile values are stored under. For example, engineProfile("google") gives
 * "engine.google.profile".
 */
#include "Settings.h"

#include "Connection.h"
#include "Statement.h"

using namespace Qt::StringLiterals;

Settings::Settings(Connection& connection) : m_connection(connection) {}

std::optional<QString> Settings::value(const QString& name) const
{
    Statement query(m_connection, u"SELECT value FROM t_setting WHERE name = ?"_s);
    // A failed prepare or bind reads the same as a missing row, so callers cannot tell an unset
    // setting from a read error.
    if (!query.isValid() || !query.bind({name}) || !query.step())
        return std::nullopt;
    return query.text(0);
}

QString Settings::value(const QString& name, const QString& fallback) const
{
    return value(name).value_or(fallback);
}

StoreResult Settings::setValue(const QString& name, const QString& value)
{
    // An empty value is deleted rather than stored, so value() reports it as unset afterwards; any
    // other value is upserted, replacing an existing value for that name.
    const bool written =
        value.isEmpty() ? m_connection.execute(u"DELETE FROM t_setting WHERE name = ?"_s, {name})
                        : m_connection.execute(u"INSERT INTO t_setting(name, value) VALUES(?, ?) "
                                               u"ON CONFLICT(name) DO UPDATE SET value = excluded.value"_s,
                                               {name, value});
    return written ? StoreResult::done() : StoreResult::failed(m_connection.lastError());
}

QString Settings::engineProfile(const QString& engineKey)
{
    return u"engine."_s + engineKey + u".profile"_s;
}

QString Settings::engineProxy(const QString& engineKey)
{
    return u"engine."_s + engineKey + u".proxy"_s;
}

QString Settings::profileApiKey(const QString& profileId)
{
    return u"profile."_s + profileId + u".apiKey"_s;
}
