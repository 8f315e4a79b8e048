/*
 * Collects engine profiles into a map keyed by id. builtIn() reads every readable *.json in the
 * resource folder :/engines once and caches the result. load() starts from a copy of that set and
 * reads dataFolder/engines the same way, so a user file replaces the built-in entry with the same
 * id. Loader problems from both passes go into m_errors in reading order. find, select, ids and
 * sourceFile only read the map.
 */
#include "EngineProfiles.h"

#include "EngineProfileLoader.h"

#include <QDir>

using namespace Qt::StringLiterals;

// Outside any namespace: Q_INIT_RESOURCE declares the resource's init function where it stands.
// A static library's resources are linked in only when something calls it.
static void initProfileResources()
{
    Q_INIT_RESOURCE(engine_profiles);
}

namespace {

QStringList jsonFiles(const QDir& folder)
{
    // Sorted by name, so files are read, and their errors recorded, in alphabetical order; a
    // folder that does not exist yields an empty list.
    return folder.entryList({u"*.json"_s}, QDir::Files | QDir::Readable, QDir::Name);
}

} // namespace

EngineProfiles EngineProfiles::builtIn()
{
    // The lambda runs once, on the first call; later calls return copies of that same set,
    // built-in errors included.
    static const EngineProfiles profiles = [] {
        initProfileResources();
        EngineProfiles loaded;
        const QDir folder(u":/engines"_s);
        for (const QString& name : jsonFiles(folder)) {
            if (std::optional<EngineProfile> profile =
                    EngineProfileLoader::fromFile(folder.filePath(name), &loaded.m_errors)) {
                // Taken before the move: insert's arguments are evaluated in an unspecified order,
                // so reading profile->id inside the call could see a moved-from string.
                const QString id = profile->id;
                // When two files share an id, the file read later (alphabetically) replaces the
                // earlier one; the empty file marks the entry as built-in.
                loaded.m_profiles.insert(id, Entry{std::move(*profile), QString()});
            }
        }
        return loaded;
    }();
    return profiles;
}

EngineProfiles EngineProfiles::load(const QString& dataFolder)
{
    EngineProfiles profiles = builtIn();
    const QDir folder(QDir(dataFolder).filePath(u"engines"_s));
    for (const QString& name : jsonFiles(folder)) {
        const QString path = folder.filePath(name);
        if (std::optional<EngineProfile> profile = EngineProfileLoader::fromFile(path, &profiles.m_errors)) {
            const QString id = profile->id;
            // The path is kept so that sourceFile() can name the file that overrode or added this
            // id.
            profiles.m_profiles.insert(id, Entry{std::move(*profile), path});
        }
    }
    return profiles;
}

QStringList EngineProfiles::defaultIds()
{
    return {u"google"_s, u"baidu"_s};
}

QList<EngineProfile> EngineProfiles::select(const QStringList& ids) const
{
    QList<EngineProfile> selected;
    for (const QString& id : ids) {
        if (const EngineProfile* profile = find(id))
            selected.append(*profile);
    }
    return selected;
}

const EngineProfile* EngineProfiles::find(const QString& id) const
{
    const auto found = m_profiles.constFind(id);
    // Returns a pointer into the map, valid only while this object lives and is not modified.
    return found == m_profiles.constEnd() ? nullptr : &found->profile;
}

QStringList EngineProfiles::ids() const
{
    return m_profiles.keys();
}

QString EngineProfiles::sourceFile(const QString& id) const
{
    // A missing id yields a default Entry, so it gives an empty string, the same as a built-in
    // profile.
    return m_profiles.value(id).file;
}
