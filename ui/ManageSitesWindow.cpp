#include "ManageSitesWindow.h"
#include "ui_ManageSitesWindow.h"

#include "CurrentSite.h"
#include "MessageBox.h"
#include "Notices.h"
#include "RankDatabase.h"
#include "ResizeAnchors.h"
#include "SiteListView.h"
#include "SiteRecordCount.h"
#include "SiteSettingsDialog.h"
#include "UserTexts.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QSize MinimumSize(360, 220);

} // namespace

ManageSitesWindow::ManageSitesWindow(RankDatabase& database, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ManageSitesWindow>()), m_database(database),
      m_siteSettings(new QPushButton(UserTexts::siteSettingsButton(), this))
{
    m_ui->setupUi(this);
    // Beside "删除选中", shown once the engines to choose from are known.
    m_siteSettings->setObjectName(u"siteSettingsButton"_s);
    m_siteSettings->setGeometry(m_ui->按钮1->geometry().translated(m_ui->按钮1->width() + 16, 0));
    m_siteSettings->resize(100, m_ui->按钮1->height());
    m_siteSettings->hide();
    setTabOrder(m_ui->按钮1, m_siteSettings);
    connect(m_siteSettings, &QPushButton::clicked, this, &ManageSitesWindow::openSiteSettings);
    // Resizable, so long names and domains can be read; at its first size everything sits where
    // the layout puts it.
    setMinimumSize(MinimumSize);
    auto* anchors = new ResizeAnchors(*this);
    anchors->anchor(*m_ui->超级列表框1,
                    ResizeAnchors::Left | ResizeAnchors::Top | ResizeAnchors::Right | ResizeAnchors::Bottom);
    anchors->anchor(*m_ui->按钮1, ResizeAnchors::Left | ResizeAnchors::Bottom);
    anchors->anchor(*m_siteSettings, ResizeAnchors::Left | ResizeAnchors::Bottom);
    anchors->anchor(*m_ui->按钮2, ResizeAnchors::Right | ResizeAnchors::Bottom);
    SetUpSiteList(*m_ui->超级列表框1);

    // "删除选中" is never the default button: Enter must not delete a site.
    connect(m_ui->按钮1, &QPushButton::clicked, this, &ManageSitesWindow::deleteSelectedSite);
    connect(m_ui->按钮2, &QPushButton::clicked, this, &ManageSitesWindow::reject);

    ShowSiteList(this, *m_ui->超级列表框1, database.connection());
}

ManageSitesWindow::~ManageSitesWindow() = default;

void ManageSitesWindow::setEngineChoices(const QList<EngineChoice>& engines, const QStringList& defaults)
{
    m_engineChoices = engines;
    m_defaultEngines = defaults;
    m_siteSettings->setVisible(!engines.isEmpty());
}

void ManageSitesWindow::openSiteSettings()
{
    const QList<QTreeWidgetItem*> selected = m_ui->超级列表框1->selectedItems();
    if (selected.isEmpty()) {
        Notices::inform(this, UserTexts::selectSiteForSettings());
        return;
    }
    SiteSettingsDialog dialog(m_database.connection(), SiteIdOf(*selected.constFirst()),
                              selected.constFirst()->text(0), m_engineChoices, m_defaultEngines, this);
    dialog.exec();
}

bool ManageSitesWindow::confirmDeletion(qint64 siteId, const QString& siteName)
{
    // Years of history go with a site, and nothing brings them back: say how much, and let No be
    // the answer Enter gives.
    const SiteRecordCount::Result counted = SiteRecordCount::read(m_database.connection(), siteId);
    const QString question = counted.ok()
                                 ? UserTexts::confirmSiteDeletion(siteName, counted.keywords, counted.records)
                                 : UserTexts::confirmSiteDeletionUncounted(siteName);
    return MessageBox::show(this, QMessageBox::Warning, UserTexts::noticeTitle(), question,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void ManageSitesWindow::deleteSelectedSite()
{
    const QList<QTreeWidgetItem*> selected = m_ui->超级列表框1->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* row = selected.constFirst();

    const qint64 siteId = SiteIdOf(*row);
    if (siteId == m_database.currentSite().siteId) {
        Notices::inform(this, UserTexts::currentSiteCannotBeDeleted());
        return;
    }
    if (!confirmDeletion(siteId, SiteNameOf(*row)))
        return;

    const StoreResult deleted = m_database.DeleteSite(siteId);
    if (deleted.status == StoreResult::Status::NotFound) {
        // Another copy of the program got there first: the row only has to go.
        Notices::inform(this, UserTexts::siteNoLongerExists());
        delete row;
        return;
    }
    if (!deleted.isDone()) {
        Notices::writeFailed(this, UserTexts::siteNotDeleted(), deleted.error, UserTexts::siteAndDataKept());
        return;
    }
    Notices::inform(this, UserTexts::siteDeleted());
    delete row;
}
