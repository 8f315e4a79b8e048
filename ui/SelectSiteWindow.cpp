#include "SelectSiteWindow.h"
#include "ui_SelectSiteWindow.h"

#include "Connection.h"
#include "MessageBox.h"
#include "RankDatabase.h"
#include "SiteList.h"

using namespace Qt::StringLiterals;

namespace {

const QString NoticeTitle = u"温馨提示"_s;

} // namespace

SelectSiteWindow::SelectSiteWindow(RankDatabase& database, std::function<void()> showCurrentSite,
                                   QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SelectSiteWindow>()), m_database(database),
      m_showCurrentSite(std::move(showCurrentSite))
{
    m_ui->setupUi(this);
    setFixedSize(size());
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
        MessageBox::information(this, NoticeTitle, u"您还没有选择一个网站。"_s);
        return;
    }

    Connection& connection = m_database.connection();
    connection.setLastError({});
    if (!m_database.SetCurrentSite(SiteIdOf(*selected.constFirst()))) {
        // Without a reason from the database the site simply was current already.
        if (connection.lastError().isEmpty())
            MessageBox::information(this, NoticeTitle, u"这个网站已经是当前网站。"_s);
        else
            MessageBox::show(this, QMessageBox::Warning, u"错误"_s,
                             u"没能把这个网站设为当前网站：数据库写入失败。\n错误信息："_s +
                                 connection.lastError());
        return;
    }
    if (m_showCurrentSite)
        m_showCurrentSite();
    accept();
}
