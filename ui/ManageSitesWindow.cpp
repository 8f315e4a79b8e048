#include "ManageSitesWindow.h"
#include "ui_ManageSitesWindow.h"

#include "Connection.h"
#include "CurrentSite.h"
#include "MessageBox.h"
#include "RankDatabase.h"
#include "SiteList.h"

using namespace Qt::StringLiterals;

namespace {

const QString NoticeTitle = u"温馨提示"_s;

} // namespace

ManageSitesWindow::ManageSitesWindow(RankDatabase& database, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ManageSitesWindow>()), m_database(database)
{
    m_ui->setupUi(this);
    setFixedSize(size());
    SetUpSiteList(*m_ui->超级列表框1);

    // "删除选中" is never the default button: Enter must not delete a site.
    connect(m_ui->按钮1, &QPushButton::clicked, this, &ManageSitesWindow::deleteSelectedSite);
    connect(m_ui->按钮2, &QPushButton::clicked, this, &ManageSitesWindow::reject);

    ShowSiteList(this, *m_ui->超级列表框1, database.connection());
}

ManageSitesWindow::~ManageSitesWindow() = default;

void ManageSitesWindow::deleteSelectedSite()
{
    const QList<QTreeWidgetItem*> selected = m_ui->超级列表框1->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* row = selected.constFirst();

    const qint64 siteId = SiteIdOf(*row);
    if (siteId == m_database.currentSite().siteId) {
        MessageBox::information(this, NoticeTitle, u"对不起，当前网站不能删除。"_s);
        return;
    }

    if (!m_database.DeleteSite(qint32(siteId))) {
        MessageBox::show(this, QMessageBox::Warning, u"错误"_s,
                         u"网站没有删除：数据库写入失败，网站和它的数据都还在。\n错误信息："_s +
                             m_database.connection().lastError());
        return;
    }
    MessageBox::information(this, NoticeTitle, u"您所选择的网站已经成功被删除!"_s);
    delete row;
}
