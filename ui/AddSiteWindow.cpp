#include "AddSiteWindow.h"
#include "ui_AddSiteWindow.h"

#include "KeywordImportCommand.h"
#include "KeywordLines.h"
#include "Notices.h"
#include "RankDatabase.h"
#include "SiteDomain.h"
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
    connect(m_ui->编辑框3, &QLineEdit::textEdited, this, &AddSiteWindow::takePastedLines);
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

void AddSiteWindow::setEngineChoices(const QList<EngineChoice>& engines, const QStringList& defaults)
{
    if (m_engines || engines.isEmpty())
        return;
    m_defaultEngines = defaults;
    m_engines = new EngineChoiceBox(engines, defaults, this);
    // Between the keywords and the buttons; the window grows by as much.
    const QRect keywords = m_ui->分组框1->geometry();
    const int height = m_engines->sizeHint().height();
    m_engines->setGeometry(keywords.left(), keywords.bottom() + 8, keywords.width(), height);
    m_ui->分组框2->move(m_ui->分组框2->pos() + QPoint(0, height + 8));
    setFixedSize(width(), this->height() + height + 8);
    setTabOrder(m_ui->列表框1, m_engines);
}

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
    // Kept as typed, one item per line: the store trims keywords when it saves them.
    m_ui->列表框1->addItems(KeywordLines::split(keyword));
    m_ui->编辑框3->clear();
}

void AddSiteWindow::takePastedLines(const QString& text)
{
    // A one-line field keeps pasted line breaks; several keywords pasted at once go straight
    // into the list, one a line, where the user sees them apart.
    if (!KeywordLines::hasLineBreak(text))
        return;
    if (KeywordLines::split(text).isEmpty())
        m_ui->编辑框3->clear();
    else
        addKeyword();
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
    const QString typedDomain = m_ui->编辑框2->text().trimmed();
    if (typedDomain.isEmpty()) {
        Notices::inform(this, UserTexts::siteDomainRequired());
        m_ui->编辑框2->setFocus();
        return;
    }
    // Stored as typed, "https://www.Example.com/index.html" could never match a result link.
    const DomainEntry domain = normalizeDomainEntry(typedDomain);
    if (!domain.ok) {
        Notices::inform(this, UserTexts::siteDomainInvalid(typedDomain));
        m_ui->编辑框2->setFocus();
        m_ui->编辑框2->selectAll();
        return;
    }

    KeywordList keywords;
    keywords.reserve(m_ui->列表框1->count());
    for (int row = 0; row < m_ui->列表框1->count(); ++row)
        keywords.append({0, m_ui->列表框1->item(row)->text()});

    // Refused or failed, the window stays open with what the user typed.
    // A choice that is the defaults is not stored: the site follows the defaults as they change.
    QStringList engines;
    if (m_engines) {
        engines = m_engines->checkedKeys();
        if (engines.isEmpty()) {
            Notices::inform(this, UserTexts::chooseAnEngine());
            m_engines->setFocus();
            return;
        }
        if (engines == m_defaultEngines)
            engines.clear();
    }
    const StoreResult added = m_database.AddSite(name, domain.domain, keywords, !keywords.isEmpty(), engines);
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
