#include "AddSiteWindow.h"
#include "ui_AddSiteWindow.h"

#include "Connection.h"
#include "MessageBox.h"
#include "RankDatabase.h"

using namespace Qt::StringLiterals;

namespace {

const QString NoticeTitle = u"温馨提示"_s;

} // namespace

AddSiteWindow::AddSiteWindow(RankDatabase& database, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AddSiteWindow>()), m_database(database)
{
    m_ui->setupUi(this);
    setFixedSize(size());

    // No button is the dialog's default, so Enter in a keyword field adds or changes that
    // keyword rather than saving the whole site half-typed.
    connect(m_ui->按钮1, &QPushButton::clicked, this, &AddSiteWindow::addKeyword);
    connect(m_ui->编辑框3, &QLineEdit::returnPressed, this, &AddSiteWindow::addKeyword);
    connect(m_ui->按钮2, &QPushButton::clicked, this, &AddSiteWindow::changeKeyword);
    connect(m_ui->编辑框4, &QLineEdit::returnPressed, this, &AddSiteWindow::changeKeyword);
    connect(m_ui->按钮3, &QPushButton::clicked, this, &AddSiteWindow::removeKeyword);
    connect(m_ui->列表框1, &QListWidget::itemSelectionChanged, this, &AddSiteWindow::showSelectedKeyword);
    connect(m_ui->按钮4, &QPushButton::clicked, this, &AddSiteWindow::saveSite);
    connect(m_ui->按钮5, &QPushButton::clicked, this, &AddSiteWindow::reject);
}

AddSiteWindow::~AddSiteWindow() = default;

QListWidgetItem* AddSiteWindow::selectedKeyword() const
{
    const QList<QListWidgetItem*> selected = m_ui->列表框1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

void AddSiteWindow::addKeyword()
{
    const QString keyword = m_ui->编辑框3->text();
    if (keyword.trimmed().isEmpty()) {
        MessageBox::information(this, NoticeTitle, u"您必须输入关键词内容才能添加！"_s);
        m_ui->编辑框3->setFocus();
        return;
    }
    // Kept as typed: the store trims keywords when it saves them.
    m_ui->列表框1->addItem(keyword);
    m_ui->编辑框3->clear();
}

void AddSiteWindow::changeKeyword()
{
    QListWidgetItem* item = selectedKeyword();
    if (!item)
        return;
    const QString keyword = m_ui->编辑框4->text().trimmed();
    if (keyword.isEmpty()) {
        MessageBox::information(this, NoticeTitle,
                                u"关键词内容不能为空。如果想删除关键词。请单击删除按钮！"_s);
        m_ui->编辑框4->setFocus();
        return;
    }
    item->setText(keyword);
    m_ui->编辑框4->setText(keyword);
    m_ui->编辑框5->setText(keyword);
}

void AddSiteWindow::removeKeyword()
{
    QListWidgetItem* item = selectedKeyword();
    if (!item) {
        MessageBox::information(this, NoticeTitle,
                                u"请从右边的列表里选择一个要删除的关键词，然后才能执行删除操作！"_s);
        return;
    }
    delete item;
    m_ui->列表框1->clearSelection();
    m_ui->列表框1->setCurrentItem(nullptr);
    m_ui->编辑框4->clear();
    m_ui->编辑框5->clear();
}

void AddSiteWindow::showSelectedKeyword()
{
    if (const QListWidgetItem* item = selectedKeyword()) {
        m_ui->编辑框4->setText(item->text());
        m_ui->编辑框5->setText(item->text());
    }
}

void AddSiteWindow::saveSite()
{
    const QString name = m_ui->编辑框1->text().trimmed();
    if (name.isEmpty()) {
        MessageBox::information(this, NoticeTitle, u"网站名字不能为空！"_s);
        m_ui->编辑框1->setFocus();
        return;
    }
    const QString domain = m_ui->编辑框2->text().trimmed();
    if (domain.isEmpty()) {
        MessageBox::information(this, NoticeTitle, u"网站域名不能为空！"_s);
        m_ui->编辑框2->setFocus();
        return;
    }

    KeywordList keywords;
    keywords.reserve(m_ui->列表框1->count());
    for (int row = 0; row < m_ui->列表框1->count(); ++row)
        keywords.append({0, m_ui->列表框1->item(row)->text()});

    Connection& connection = m_database.connection();
    connection.setLastError({});
    if (!m_database.AddSite(name, domain, keywords, !keywords.isEmpty())) {
        // A known domain has been reported by the store already; anything else is a write
        // that failed. Either way the window stays open with what the user typed.
        if (!connection.lastError().isEmpty()) {
            MessageBox::show(this, QMessageBox::Warning, u"错误"_s,
                             u"网站没有添加成功：数据库写入失败。\n错误信息："_s + connection.lastError());
        } else {
            m_ui->编辑框2->setFocus();
            m_ui->编辑框2->selectAll();
        }
        return;
    }
    if (!keywords.isEmpty())
        MessageBox::information(this, NoticeTitle,
                                u"添加网站成功。如需统计数据，请到‘选择网站’菜单里设置为当前网站。"_s);
    accept();
}
