#include "EngineProfiles.h"
#include "EngineSettingsDialog.h"
#include "MessageBox.h"
#include "Settings.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray ApiProfile =
    "{ \"id\": \"google-serp\", \"engine\": \"google\", \"name\": \"Google\", \"fetch\": \"api\",\n"
    "  \"request\": { \"url\": \"https://serp.example/search?q={q}&api_key={key}\" },\n"
    "  \"api\": { \"resultsPath\": \"organic_results\", \"linkPath\": \"link\" } }";

} // namespace

// "引擎设置": the user's choice of profile, proxy and API key per engine, saved in data.mdb.
class TestEngineSettingsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init();
    void choicesAreSavedOnOk();
    void anUnreadableProxyKeepsTheDialogOpen();
    void onlyAnApiProfileTakesAKey();

private:
    template <typename Widget> Widget* child(EngineSettingsDialog& dialog, const QString& name)
    {
        auto* widget = dialog.findChild<Widget*>(name);
        if (!widget)
            qWarning("no %s", qPrintable(name));
        return widget;
    }

    std::unique_ptr<TestDatabase> m_db;
    EngineProfiles m_profiles;
};

void TestEngineSettingsDialog::init()
{
    MessageBox::reset();
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    QDir(m_db->folder()).mkpath(u"engines"_s);
    QFile file(QDir(m_db->folder()).filePath(u"engines/google-serp.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ApiProfile);
    file.close();
    m_profiles = EngineProfiles::load(m_db->folder());
}

void TestEngineSettingsDialog::choicesAreSavedOnOk()
{
    Settings settings(m_db->connection());
    EngineSettingsDialog dialog(m_profiles, settings);
    auto* profile = child<QComboBox>(dialog, u"profile_google"_s);
    auto* proxy = child<QLineEdit>(dialog, u"proxy_google"_s);
    QVERIFY(profile && proxy);
    QCOMPARE(profile->currentData().toString(), u"google"_s);

    profile->setCurrentIndex(profile->findData(u"google-2010"_s));
    proxy->setText(u" socks5://127.0.0.1:1080 "_s);
    dialog.accept();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.value(Settings::engineProfile(u"google"_s)), std::optional(u"google-2010"_s));
    QCOMPARE(settings.value(Settings::engineProxy(u"google"_s)), std::optional(u"socks5://127.0.0.1:1080"_s));
    QCOMPARE(settings.value(Settings::engineProxy(u"baidu"_s)), std::nullopt);
}

void TestEngineSettingsDialog::anUnreadableProxyKeepsTheDialogOpen()
{
    Settings settings(m_db->connection());
    EngineSettingsDialog dialog(m_profiles, settings);
    child<QLineEdit>(dialog, u"proxy_baidu"_s)->setText(u"ftp://proxy.example:21"_s);
    dialog.accept();

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().at(0).text.contains(u"ftp://proxy.example:21"_s));
    QCOMPARE(child<QLineEdit>(dialog, u"proxy_baidu"_s)->text(), u"ftp://proxy.example:21"_s);
    QCOMPARE(m_db->count(u"t_setting"_s), 0);
}

void TestEngineSettingsDialog::onlyAnApiProfileTakesAKey()
{
    Settings settings(m_db->connection());
    EngineSettingsDialog dialog(m_profiles, settings);
    auto* profile = child<QComboBox>(dialog, u"profile_google"_s);
    auto* key = child<QLineEdit>(dialog, u"apiKey_google"_s);
    QVERIFY(!key->isEnabled());

    profile->setCurrentIndex(profile->findData(u"google-serp"_s));
    QVERIFY(key->isEnabled());
    key->setText(u"k-123"_s);
    dialog.accept();
    QCOMPARE(settings.value(Settings::profileApiKey(u"google-serp"_s)), std::optional(u"k-123"_s));
}

QTEST_MAIN(TestEngineSettingsDialog)
#include "tst_engine_settings_dialog.moc"
