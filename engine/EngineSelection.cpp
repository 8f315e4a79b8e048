/*
 * Applies the user's settings to the known profiles. defaultEngineKeys maps the default profile
 * ids to their engine keys. enginesWithProfiles groups profile ids by engine through a QMap, so
 * both the keys and each id list come out sorted. chosenProfileId resolves an engine key to one
 * profile id. select copies each chosen profile and applies the proxy and API-key settings to the
 * copy.
 */
#include "EngineSelection.h"

#include "Settings.h"

#include <QMap>

QStringList EngineSelection::defaultEngineKeys()
{
    QStringList keys;
    const EngineProfiles& builtIn = EngineProfiles::builtIn();
    // Keys follow defaultIds() order; an id with no built-in profile is skipped.
    for (const QString& id : EngineProfiles::defaultIds()) {
        if (const EngineProfile* profile = builtIn.find(id))
            keys.append(profile->engine);
    }
    return keys;
}

QList<std::pair<QString, QStringList>> EngineSelection::enginesWithProfiles(const EngineProfiles& profiles)
{
    QMap<QString, QStringList> byEngine;
    // find() cannot return null here because each id comes from ids().
    for (const QString& id : profiles.ids())
        byEngine[profiles.find(id)->engine].append(id);
    QList<std::pair<QString, QStringList>> list;
    for (auto it = byEngine.cbegin(); it != byEngine.cend(); ++it)
        list.append({it.key(), it.value()});
    return list;
}

QString EngineSelection::chosenProfileId(const EngineProfiles& profiles, const Settings& settings,
                                         const QString& engineKey)
{
    // A setting that names another engine's profile, or an unknown id, fails this check and is
    // ignored.
    const auto belongs = [&](const QString& id) {
        const EngineProfile* profile = profiles.find(id);
        return profile && profile->engine == engineKey;
    };
    if (const std::optional<QString> chosen = settings.value(Settings::engineProfile(engineKey));
        chosen && belongs(*chosen))
        return *chosen;
    if (belongs(engineKey))
        return engineKey;
    // ids() is sorted, so the smallest matching id wins: an engine with only google-2010 and
    // google-x gets google-2010.
    for (const QString& id : profiles.ids()) {
        if (belongs(id))
            return id;
    }
    return {};
}

QList<EngineProfile> EngineSelection::select(const EngineProfiles& profiles, const Settings& settings,
                                             const QStringList& engineKeys)
{
    QList<EngineProfile> selected;
    for (const QString& key : engineKeys) {
        // An empty id from chosenProfileId finds nothing, so that engine is skipped.
        const EngineProfile* found = profiles.find(chosenProfileId(profiles, settings, key));
        if (!found)
            continue;
        // A copy, so the settings never change the shared profiles.
        EngineProfile profile = *found;
        if (const std::optional<QString> proxy = settings.value(Settings::engineProxy(key)))
            profile.request.proxy = *proxy;
        if (profile.fetchMode == EngineProfile::FetchMode::Api)
            profile.api.key = settings.value(Settings::profileApiKey(profile.id), QString());
        selected.append(std::move(profile));
    }
    return selected;
}
