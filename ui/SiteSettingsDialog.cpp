/*
 * Lets the user tick the engines one site is ranked on, and stores the ticked set when the dialog
 * is accepted. The constructor reads the site's stored engines once and pre-ticks them, using the
 * given defaults when none are stored. accept() then checks the ticks and writes the ticked keys
 * through the connection and site ID kept as members. The dialog closes only when that write
 * reports done.
 */
#include "SiteSettingsDialog.h"

#include "Notices.h"
#include "SiteEngines.h"
#include "UserTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SiteSettingsDialog::SiteSettingsDialog(Connection& connection, qint64 siteId, const QString& siteName,
                                       const QList<EngineChoice>& engines, const QStringList& defaults,
                                       QWidget* parent)
    : QDialog(parent), m_connection(connection), m_siteId(siteId)
{
    setObjectName(u"SiteSettingsDialog"_s);
    setWindowTitle(UserTexts::siteSettingsTitle());

    SiteEngines::Result stored = SiteEngines::read(connection, siteId);
    // An empty stored list ticks the defaults instead. That covers a site with no choice of its
    // own and a read that returned nothing.
    const QStringList checked = stored.engines.isEmpty() ? defaults : stored.engines;
    m_engines = new EngineChoiceBox(engines, checked, this);

    auto* name = new QLabel(UserTexts::siteSettingsFor(siteName), this);
    name->setWordWrap(true);
    auto* note = new QLabel(UserTexts::engineRemovalKeepsHistory(), this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SiteSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SiteSettingsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(m_engines);
    layout->addWidget(note);
    layout->addWidget(buttons);
    // A failed read still leaves the dialog built and open; the notice only tells the user why.
    // Which engines are ticked then depends on what the failed read put in stored.engines.
    if (!stored.ok())
        Notices::readFailed(this, UserTexts::siteEnginesUnreadable(), stored.error);
}

void SiteSettingsDialog::accept()
{
    const QStringList engines = m_engines->checkedKeys();
    // Returning without calling QDialog::accept keeps the dialog open so the user can tick an
    // engine; nothing is written.
    if (engines.isEmpty()) {
        Notices::inform(this, UserTexts::chooseAnEngine());
        return;
    }
    // On a failed write the dialog stays open with the user's ticks intact, so they can try again
    // or cancel.
    if (const StoreResult saved = SiteEngines::write(m_connection, m_siteId, engines); !saved.isDone()) {
        Notices::writeFailed(this, UserTexts::siteSettingsNotSaved(), saved.error);
        return;
    }
    QDialog::accept();
}
