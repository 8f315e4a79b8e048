#pragma once

#include "EngineProfile.h"
#include "EngineProfiles.h"

#include <QList>
#include <QString>
#include <QStringList>

class Settings;

// Which profile asks each engine, and through which proxy: the user's settings laid over the
// profiles the program knows.
//
// For an engine key ("google"), the profile named by the setting engine.<key>.profile when there
// is such a profile of that engine, else the profile whose id is the key itself, else the first of
// the engine's profiles. The setting engine.<key>.proxy, when set, replaces the profile's own
// proxy; profile.<id>.apiKey gives an API profile its key.
namespace EngineSelection {

// The default engines' keys, in the history grid's column order.
QStringList defaultEngineKeys();

// Every engine the profiles describe, in key order, with the ids of its profiles (sorted).
QList<std::pair<QString, QStringList>> enginesWithProfiles(const EngineProfiles& profiles);

// The profile id the user's settings choose for the engine; empty when the engine has none.
QString chosenProfileId(const EngineProfiles& profiles, const Settings& settings, const QString& engineKey);

// The profiles that ask these engines, in that order; engines without a profile are left out.
QList<EngineProfile> select(const EngineProfiles& profiles, const Settings& settings,
                            const QStringList& engineKeys);

} // namespace EngineSelection
