#include "AddSiteWindow.h"
#include "ui_AddSiteWindow.h"

#include "KeywordImportCommand.h"
#include "Notices.h"
#include "RankDatabase.h"
#include "UserTexts.h"

using namespace Qt::StringLiterals;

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

    // Below the keyword fields, in the keyword group.
    auto* importButton = new QPushButton(UserTexts::importFromFileButton(), m_ui->分组框1);
    importButton->setObjectName(u"导入按钮"_s);
    importButton->setAutoDefault(false);
    importButton->setGeometry(16, 112, 232, 26);
    setTabOrder(m_ui->按钮3, importButton);
    connect(importButton, &QPushButton::clicked, this, &AddSiteWindow::importKeywords);
}

void AddSiteWindow::importKeywords()
{
    QStringList existing;
    for (int row = 0; row < m_ui->列表框1->count(); ++row)
        existing.append(m_ui->列表框1->item(row)->text());
    const std::optional<KeywordImportResult> read = KeywordImportCommand::chooseAndRead(this, existing);
    if (!read)
        return;
    m_ui->列表框1->addItems(read->keywords);
    Notices::inform(this, KeywordImportCommand::importedText(*read, int(read->keywords.size())));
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
        Notices::inform(this, UserTexts::keywordTextRequired());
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
        Notices::inform(this, UserTexts::keywordTextEmptyOnChange());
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
        Notices::inform(this, UserTexts::selectKeywordToRemove());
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
        Notices::inform(this, UserTexts::siteNameRequired());
        m_ui->编辑框1->setFocus();
        return;
    }
    const QString domain = m_ui->编辑框2->text().trimmed();
    if (domain.isEmpty()) {
        Notices::inform(this, UserTexts::siteDomainRequired());
        m_ui->编辑框2->setFocus();
        return;
    }

    KeywordList keywords;
    keywords.reserve(m_ui->列表框1->count());
    for (int row = 0; row < m_ui->列表框1->count(); ++row)
        keywords.append({0, m_ui->列表框1->item(row)->text()});

    // Refused or failed, the window stays open with what the user typed.
    const StoreResult added = m_database.AddSite(name, domain, keywords, !keywords.isEmpty());
    if (added.status == StoreResult::Status::Duplicate) {
        Notices::inform(this, UserTexts::siteDomainDuplicate());
        m_ui->编辑框2->setFocus();
        m_ui->编辑框2->selectAll();
        return;
    }
    if (!added.isDone()) {
        Notices::writeFailed(this, UserTexts::siteNotAdded(), added.error);
        return;
    }
    if (!keywords.isEmpty())
        Notices::inform(this, UserTexts::siteAdded());
    accept();
}
