/*
 * Builds the dialog for choosing a site. The list stretches with the window and the button stays
 * centred at the bottom; the list is filled from the database as the dialog opens. Choosing a
 * site, by the button or a double click, asks the database to make it current. Only when that
 * succeeds is the callback run and the dialog accepted; every other outcome shows a notice and
 * keeps the dialog open.
 */
#include "SelectSiteWindow.h"
#include "ui_SelectSiteWindow.h"

#include "Notices.h"
#include "RankDatabase.h"
#include "ResizeAnchors.h"
#include "SiteListView.h"
#include "UserTexts.h"

namespace {

const QSize MinimumSize(300, 200);

} // namespace

SelectSiteWindow::SelectSiteWindow(RankDatabase& database, std::function<void()> showCurrentSite,
                                   QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SelectSiteWindow>()), m_database(database),
      m_showCurrentSite(std::move(showCurrentSite))
{
    m_ui->setupUi(this);
    // Resizable, so long names and domains can be read; at its first size everything sits where
    // the layout puts it.
    setMinimumSize(MinimumSize);
    // Parented to the dialog through QObject, so it is deleted with it. It must be created after
    // setupUi and setMinimumSize, because it takes the dialog's size at that moment as the
    // designed size.
    auto* anchors = new ResizeAnchors(*this);
    anchors->anchor(*m_ui->超级列表框1,
                    ResizeAnchors::Left | ResizeAnchors::Top | ResizeAnchors::Right | ResizeAnchors::Bottom);
    anchors->anchor(*m_ui->按钮1, ResizeAnchors::HorizontalCentre | ResizeAnchors::Bottom);
    SetUpSiteList(*m_ui->超级列表框1);

    // Enter reaches "置为当前" as the default button; a double click chooses a row directly.
    connect(m_ui->按钮1, &QPushButton::clicked, this, &SelectSiteWindow::makeSelectedSiteCurrent);
    connect(m_ui->超级列表框1, &QTreeWidget::itemDoubleClicked, this,
            &SelectSiteWindow::makeSelectedSiteCurrent);

    ShowSiteList(this, *m_ui->超级列表框1, database.connection());
}

SelectSiteWindow::~SelectSiteWindow() = default;

void SelectSiteWindow::makeSelectedSiteCurrent()
{
    const QList<QTreeWidgetItem*> selected = m_ui->超级列表框1->selectedItems();
    if (selected.isEmpty()) {
        Notices::inform(this, UserTexts::noSiteSelected());
        return;
    }

    const StoreResult result = m_database.SetCurrentSite(SiteIdOf(*selected.constFirst()));
    switch (result.status) {
    case StoreResult::Status::Done:
        break;
    case StoreResult::Status::AlreadyCurrent:
        Notices::inform(this, UserTexts::siteAlreadyCurrent());
        return;
    // The site was removed after the list was filled, so the list is read again to drop it.
    case StoreResult::Status::NotFound:
        Notices::inform(this, UserTexts::siteNoLongerExists());
        ShowSiteList(this, *m_ui->超级列表框1, m_database.connection());
        return;
    // Both outcomes are reported as a failed write, with the database's error text.
    case StoreResult::Status::Duplicate:
    case StoreResult::Status::Failed:
        Notices::writeFailed(this, UserTexts::siteNotMadeCurrent(), result.error);
        return;
    }
    if (m_showCurrentSite)
        m_showCurrentSite();
    accept();
}
