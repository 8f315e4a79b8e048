/*
 * The constructor builds one grid row per engine that has profiles: a name, a profile choice, a
 * proxy field and an API key field. It stores each row's widgets in m_rows. showProfileKind
 * refills the key field whenever the chosen profile changes, and accept first checks every proxy
 * and then writes each row's settings, stopping at the first failed write.
 */
#include "EngineSettingsDialog.h"

#include "EngineProfiles.h"
#include "EngineSelection.h"
#include "Notices.h"
#include "ProxyAddress.h"
#include "Settings.h"
#include "UserTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

EngineSettingsDialog::EngineSettingsDialog(const EngineProfiles& profiles, Settings& settings,
                                           QWidget* parent)
    : QDialog(parent), m_profiles(profiles), m_settings(settings)
{
    setObjectName(u"EngineSettingsDialog"_s);
    setWindowTitle(UserTexts::engineSettingsTitle());

    auto* grid = new QGridLayout;
    const QStringList headers{UserTexts::engineColumn(), UserTexts::profileColumn(), UserTexts::proxyColumn(),
                              UserTexts::apiKeyColumn()};
    for (int column = 0; column < headers.size(); ++column)
        grid->addWidget(new QLabel(u"<b>"_s + headers[column] + u"</b>"_s, this), 0, column);

    int line = 1;
    for (const auto& [engine, ids] : EngineSelection::enginesWithProfiles(profiles)) {
        // Expects every engine listed to have at least one id that profiles.find resolves.
        const EngineProfile* first = profiles.find(ids.constFirst());
        auto* name = new QLabel(first->name, this);

        auto* profile = new QComboBox(this);
        profile->setObjectName(u"profile_"_s + engine);
        for (const QString& id : ids) {
            // The id is both the text shown and the item data that showProfileKind and accept read
            // back.
            profile->addItem(id, id);
            profile->setItemData(profile->count() - 1, profiles.find(id)->comment, Qt::ToolTipRole);
        }
        // If the chosen id is not among the items, findData gives −1 and the box has no current
        // item.
        profile->setCurrentIndex(
            profile->findData(EngineSelection::chosenProfileId(profiles, settings, engine)));
        name->setBuddy(profile);

        auto* proxy = new QLineEdit(settings.value(Settings::engineProxy(engine), QString()), this);
        proxy->setObjectName(u"proxy_"_s + engine);
        proxy->setPlaceholderText(UserTexts::proxyPlaceholder());
        proxy->setAccessibleName(first->name + u' ' + UserTexts::proxyColumn());
        proxy->setMinimumWidth(260);

        auto* apiKey = new QLineEdit(this);
        apiKey->setObjectName(u"apiKey_"_s + engine);
        // The key is shown as typed only while the field is being edited.
        apiKey->setEchoMode(QLineEdit::PasswordEchoOnEdit);
        apiKey->setAccessibleName(first->name + u' ' + UserTexts::apiKeyColumn());

        grid->addWidget(name, line, 0);
        grid->addWidget(profile, line, 1);
        grid->addWidget(proxy, line, 2);
        grid->addWidget(apiKey, line, 3);
        // The Row is copied into m_rows and into the lambda; both copies point to the same
        // widgets, which the dialog owns.
        const Row row{engine, profile, proxy, apiKey};
        m_rows.append(row);
        // Run once now so the key field matches the first profile before any change signal fires.
        showProfileKind(row);
        connect(profile, &QComboBox::currentIndexChanged, this, [this, row] { showProfileKind(row); });
        ++line;
    }

    auto* note = new QLabel(UserTexts::engineSettingsNote(), this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &EngineSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &EngineSettingsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

void EngineSettingsDialog::showProfileKind(const Row& row)
{
    // A key belongs to the profile chosen; only a search API needs one.
    const QString id = row.profile->currentData().toString();
    const EngineProfile* profile = m_profiles.find(id);
    const bool api = profile && profile->fetchMode == EngineProfile::FetchMode::Api;
    row.apiKey->setEnabled(api);
    // The key is stored per profile id, so switching profile replaces the field with that
    // profile's stored key, and unsaved typing is lost.
    row.apiKey->setText(api ? m_settings.value(Settings::profileApiKey(id), QString()) : QString());
    row.apiKey->setPlaceholderText(api ? UserTexts::apiKeyPlaceholder() : UserTexts::apiKeyNotNeeded());
    row.profile->setToolTip(profile ? profile->comment : QString());
}

void EngineSettingsDialog::accept()
{
    // Every proxy is checked before anything is written, so a bad proxy in any row saves nothing.
    for (const Row& row : std::as_const(m_rows)) {
        if (!ProxyAddress::parse(row.proxy->text()).ok()) {
            Notices::inform(this, UserTexts::proxyInvalid(row.proxy->text()));
            row.proxy->setFocus();
            row.proxy->selectAll();
            return;
        }
    }
    for (const Row& row : std::as_const(m_rows)) {
        const QString id = row.profile->currentData().toString();
        QList<StoreResult> saved{
            m_settings.setValue(Settings::engineProfile(row.engine), id),
            m_settings.setValue(Settings::engineProxy(row.engine), row.proxy->text().trimmed())};
        // Only rows whose profile is a search API, and so whose key field is enabled, write a key.
        if (row.apiKey->isEnabled())
            saved.append(m_settings.setValue(Settings::profileApiKey(id), row.apiKey->text().trimmed()));
        for (const StoreResult& result : saved) {
            // The first failed write ends the save with the dialog open; rows before it stay
            // written.
            if (!result.isDone()) {
                Notices::writeFailed(this, UserTexts::engineSettingsNotSaved(), result.error);
                return;
            }
        }
    }
    // Closes the dialog only after every row's writes have succeeded.
    QDialog::accept();
}
