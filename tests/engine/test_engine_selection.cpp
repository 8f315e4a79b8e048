/*
 * Tests how EngineSelection picks one profile for each engine key from the loaded EngineProfiles,
 * with the user's Settings taking precedence. Before each test, init opens a fresh TestDatabase,
 * writes an API profile into its engines folder and loads every profile from that folder, failing
 * on any load error. Each test then stores a profile choice, a proxy or an API key in Settings and
 * checks the profiles that select returns.
 */
#include "EngineSelection.h"
#include "Settings.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A search API profile of Google, as a user would drop it beside data.mdb.
const QByteArray ApiProfile =
    "{ \"id\": \"google-serp\", \"engine\": \"google\", \"name\": \"Google\", \"fetch\": \"api\",\n"
    "  \"request\": { \"url\": \"https://serp.example/search?q={q}&start={offset}&api_key={key}\" },\n"
    "  \"api\": { \"resultsPath\": \"organic_results\", \"linkPath\": \"link\", \"positionPath\": "
    "\"position\" } }";

// Keeps select's order, so comparisons also check that one profile comes back per key, in the
// order asked.
QStringList ids(const QList<EngineProfile>& profiles)
{
    QStringList list;
    for (const EngineProfile& profile : profiles)
        list.append(profile.id);
    return list;
}

} // namespace

// Which profile asks each engine, and through which proxy: the user's settings over the profiles.
class TestEngineSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this before every test, so each one starts with an empty settings store.
    void init();
    void defaultsAreTodaysProfiles();
    void theUsersChoiceOfProfileCounts_data();
    void theUsersChoiceOfProfileCounts();
    void theUsersProxyReplacesTheProfiles();
    void anApiProfileGetsItsKeyFromTheSettings();

private:
    std::unique_ptr<TestDatabase> m_db;
    EngineProfiles m_profiles;
};

void TestEngineSelection::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    // The profile file goes into an engines folder beside the database, where EngineProfiles::load
    // reads it.
    QDir(m_db->folder()).mkpath(u"engines"_s);
    QFile file(QDir(m_db->folder()).filePath(u"engines/google-serp.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ApiProfile);
    file.close();
    m_profiles = EngineProfiles::load(m_db->folder());
    // Any error while loading, such as a malformed JSON profile, fails the test with the messages
    // joined.
    QVERIFY2(m_profiles.errors().isEmpty(), qPrintable(m_profiles.errors().join(u'\n')));
}

void TestEngineSelection::defaultsAreTodaysProfiles()
{
    const Settings settings(m_db->connection());
    // With no settings stored, each key maps to the profile whose id equals the key.
    QCOMPARE(EngineSelection::defaultEngineKeys(), (QStringList{u"google"_s, u"baidu"_s}));
    QCOMPARE(ids(EngineSelection::select(m_profiles, settings, EngineSelection::defaultEngineKeys())),
             (QStringList{u"google"_s, u"baidu"_s}));
}

void TestEngineSelection::theUsersChoiceOfProfileCounts_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("used");
    QTest::newRow("the 2010 requests") << u"google-2010"_s << u"google-2010"_s;
    QTest::newRow("a profile of the user's own") << u"google-serp"_s << u"google-serp"_s;
    // A choice that is not a profile of that engine must not make Baidu answer for Google.
    QTest::newRow("another engine's profile") << u"baidu"_s << u"google"_s;
    // An id with no loaded profile falls back to the engine's default profile.
    QTest::newRow("a profile that is gone") << u"google-old"_s << u"google"_s;
}

void TestEngineSelection::theUsersChoiceOfProfileCounts()
{
    QFETCH(QString, chosen);
    QFETCH(QString, used);
    Settings settings(m_db->connection());
    // setValue's result must report done before select reads the setting back.
    QVERIFY(settings.setValue(Settings::engineProfile(u"google"_s), chosen).isDone());
    QCOMPARE(ids(EngineSelection::select(m_profiles, settings, {u"google"_s})), QStringList{used});
}

void TestEngineSelection::theUsersProxyReplacesTheProfiles()
{
    Settings settings(m_db->connection());
    QVERIFY(settings.setValue(Settings::engineProxy(u"google"_s), u"socks5://127.0.0.1:1080"_s).isDone());
    const QList<EngineProfile> engines =
        EngineSelection::select(m_profiles, settings, {u"google"_s, u"baidu"_s});
    // Results follow the order of the keys, so index 0 is google and index 1 is baidu, which keeps
    // its profile's empty proxy.
    QCOMPARE(engines.at(0).request.proxy, u"socks5://127.0.0.1:1080"_s);
    QCOMPARE(engines.at(1).request.proxy, QString());

    // Cleared, the profile's own (here none) applies again.
    QVERIFY(settings.setValue(Settings::engineProxy(u"google"_s), QString()).isDone());
    QCOMPARE(EngineSelection::select(m_profiles, settings, {u"google"_s}).at(0).request.proxy, QString());
}

void TestEngineSelection::anApiProfileGetsItsKeyFromTheSettings()
{
    Settings settings(m_db->connection());
    QVERIFY(settings.setValue(Settings::engineProfile(u"google"_s), u"google-serp"_s).isDone());
    // The key is stored per profile id, not per engine key, so it stays empty until profileApiKey
    // for that id is set.
    QCOMPARE(EngineSelection::select(m_profiles, settings, {u"google"_s}).at(0).api.key, QString());
    QVERIFY(settings.setValue(Settings::profileApiKey(u"google-serp"_s), u"k-123"_s).isDone());
    QCOMPARE(EngineSelection::select(m_profiles, settings, {u"google"_s}).at(0).api.key, u"k-123"_s);
}

QTEST_GUILESS_MAIN(TestEngineSelection)
#include "test_engine_selection.moc"
