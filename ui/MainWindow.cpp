#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "Clock.h"
#include "CurrentSite.h"
#include "HistoryExportCommand.h"
#include "LegacyProfiles.h"
#include "Notices.h"
#include "RankDatabase.h"
#include "RankingGridModel.h"
#include "RankingGridView.h"
#include "SiteSummaryDialog.h"
#include "TrendChartDialog.h"
#include "UserTexts.h"

#include <QDesktopServices>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

using namespace Qt::StringLiterals;

// Outside any namespace, as Q_INIT_RESOURCE requires. The icons are compiled into a static
// library, where nothing else would make the linker keep them.
static void initIconResources()
{
    Q_INIT_RESOURCE(main_window_icons);
}

namespace {

constexpr int SiteCaptionPaneWidth = 55;
const QSize WindowSize(766, 518);

} // namespace

MainWindow::MainWindow(RankDatabase& database, QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::MainWindow>()), m_database(database),
      m_gridModel(new RankingGridModel(this)), m_sitePane(new QLabel(this)),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    initIconResources();
    m_ui->setupUi(this);
    setWindowIcon(QIcon(u":/icons/keyrank.svg"_s));
    resize(WindowSize);

    auto* siteCaptionPane = new QLabel(u"当前网站:"_s, this);
    siteCaptionPane->setObjectName(u"状态条1窗格0"_s);
    siteCaptionPane->setMinimumWidth(SiteCaptionPaneWidth);
    m_sitePane->setObjectName(u"状态条1窗格1"_s);
    m_sitePane->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_ui->状态条1->addWidget(siteCaptionPane);
    m_ui->状态条1->addWidget(m_sitePane, 1);

    // One line per keyword: with thousands of them the list lays itself out without measuring each.
    m_ui->关键词列表框->setUniformItemSizes(true);
    m_ui->高级表格1->setModel(m_gridModel);
    m_gridModel->holdReading(true);
    setEngines({LegacyProfiles::google(), LegacyProfiles::baidu()});
    // An empty grid would say that nothing was ever ranked.
    connect(m_gridModel, &RankingGridModel::readFailed, this, [this](const QString& error) {
        Notices::readFailed(this, UserTexts::historyUnreadable(), error);
    });
    // A keyword's trend opens from the keyword list (double click or Enter) and from its caption
    // or any of its cells in the grid.
    connect(m_ui->关键词列表框, &QListWidget::itemActivated, this, &MainWindow::showTrendOfKeywordItem);
    connect(m_ui->高级表格1, &QAbstractItemView::activated, this, &MainWindow::showTrendOfColumn);
    connect(m_ui->高级表格1->headerRows(), &QAbstractItemView::doubleClicked, this,
            &MainWindow::showTrendOfColumn);
    addDataMenu();

    const QList<QAction*> items = m_ui->工具条1->actions();
    for (QAction* item : items) {
        connect(item, &QAction::triggered, this,
                [this, item] { onToolbarItemClicked(int(m_ui->工具条1->actions().indexOf(item))); });
        if (!item->isSeparator() && !item->shortcut().isEmpty())
            item->setToolTip(item->text() % u" ("_s % item->shortcut().toString(QKeySequence::NativeText) %
                             u')');
    }

    connect(m_ui->addSiteAction, &QAction::triggered, this, [this] { run(m_commands.addSite); });
    connect(m_ui->manageSitesAction, &QAction::triggered, this, [this] { run(m_commands.manageSites); });
    connect(m_ui->quitAction, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->selectSiteAction, &QAction::triggered, this, [this] {
        run(m_commands.selectSite);
        RefreshRankingGrid();
    });
    connect(m_ui->supportForumAction, &QAction::triggered, this, &MainWindow::OpenSupportForum);
    connect(m_ui->超级链接框1, &QLabel::linkActivated, this, &MainWindow::OpenSupportForum);
    m_ui->超级链接框1->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::setCommands(Commands commands)
{
    m_commands = std::move(commands);
}

void MainWindow::addDataMenu()
{
    // Added here rather than in the layout file: before the help menu, as the last but one.
    m_dataMenu = new QMenu(UserTexts::dataMenu(), this);
    m_dataMenu->setObjectName(u"dataMenu"_s);
    QAction* helpMenu = menuBar()->actions().isEmpty() ? nullptr : menuBar()->actions().constLast();
    menuBar()->insertMenu(helpMenu, m_dataMenu);

    QAction* importKeywords = m_dataMenu->addAction(UserTexts::importKeywordsAction());
    importKeywords->setObjectName(u"importKeywordsAction"_s);
    connect(importKeywords, &QAction::triggered, this, [this] { run(m_commands.importKeywords); });
    QAction* exportCsv = m_dataMenu->addAction(UserTexts::exportCsvAction());
    exportCsv->setObjectName(u"exportCsvAction"_s);
    connect(exportCsv, &QAction::triggered, this, &MainWindow::exportHistory);
    m_dataMenu->addSeparator();
    QAction* trend = m_dataMenu->addAction(UserTexts::trendAction());
    trend->setObjectName(u"trendAction"_s);
    connect(trend, &QAction::triggered, this, &MainWindow::showSelectedKeywordTrend);
    QAction* summary = m_dataMenu->addAction(UserTexts::summaryAction());
    summary->setObjectName(u"summaryAction"_s);
    connect(summary, &QAction::triggered, this, &MainWindow::showSiteSummary);
}

void MainWindow::setEngines(const QList<EngineProfile>& engines)
{
    m_engines.clear();
    for (const EngineProfile& engine : engines)
        m_engines.append(EngineLabel::of(engine));
}

CurrentSite& MainWindow::currentSite() const
{
    return m_database.currentSite();
}

QListWidget* MainWindow::keywordList() const
{
    return m_ui->关键词列表框;
}

RankingGridView* MainWindow::rankingGrid() const
{
    return m_ui->高级表格1;
}

void MainWindow::ShowCurrentSite()
{
    ShowSiteStatus();

    QListWidget* list = m_ui->关键词列表框;
    list->clear();
    // All rows in one insertion: thousands of keywords one by one take several times as long.
    const KeywordList& keywords = currentSite().keywords;
    QStringList texts;
    texts.reserve(keywords.size());
    for (const KeywordEntry& keyword : keywords)
        texts.append(keyword.text);
    list->addItems(texts);
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setData(Qt::UserRole, keywords.at(row).id);
}

void MainWindow::ShowSiteStatus()
{
    const CurrentSite& site = currentSite();
    m_sitePane->setText(u'[' % site.siteName % u"] "_s % site.domain % u"   关键词数目:"_s %
                        QString::number(site.keywords.size()));
}

void MainWindow::RefreshRankingGrid()
{
    const CurrentSite& site = currentSite();
    m_gridModel->showSite(m_database.connection(), site.siteId, site.keywords, m_engines);
    if (m_onScreen)
        readFirstDaysSoon();
}

void MainWindow::readFirstDaysSoon()
{
    // The views ask for days as they show; the first page is asked for here as well, whatever
    // the views do.
    QMetaObject::invokeMethod(
        m_gridModel,
        [model = m_gridModel] {
            if (model->rowCount() == RankingGridModel::HeaderRowCount)
                model->fetchMore({});
        },
        Qt::QueuedConnection);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window is painted as it is exposed; the history is read after that.
    if (!m_onScreen && windowHandle())
        windowHandle()->installEventFilter(this);
}

void MainWindow::showKeywordTrend(const KeywordEntry& keyword)
{
    auto* dialog =
        new TrendChartDialog(m_database.connection(), keyword, m_engines, m_database.clock().today(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainWindow::showSelectedKeywordTrend()
{
    const QList<QListWidgetItem*> selected = m_ui->关键词列表框->selectedItems();
    QListWidgetItem* item = selected.isEmpty() ? m_ui->关键词列表框->currentItem() : selected.constFirst();
    if (!item) {
        Notices::inform(this, UserTexts::selectKeywordForTrend());
        return;
    }
    showTrendOfKeywordItem(item);
}

void MainWindow::showTrendOfKeywordItem(const QListWidgetItem* item)
{
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    for (const KeywordEntry& keyword : std::as_const(currentSite().keywords)) {
        if (keyword.id == id) {
            showKeywordTrend(keyword);
            return;
        }
    }
}

void MainWindow::showTrendOfColumn(const QModelIndex& index)
{
    // Row 0 holds the captions; the day rows below hold the keyword's cells.
    if (!index.isValid() || index.row() == 1)
        return;
    const qsizetype keyword = m_gridModel->keywordAt(index.column());
    if (keyword >= 0)
        showKeywordTrend(m_gridModel->keyword(keyword));
}

void MainWindow::showSiteSummary()
{
    const CurrentSite& site = currentSite();
    if (site.siteId == 0) {
        Notices::inform(this, UserTexts::chooseCurrentSiteFirst());
        return;
    }
    auto* dialog = new SiteSummaryDialog(m_database.connection(), site.siteId, site.siteName, m_engines,
                                         m_database.clock().today(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainWindow::exportHistory()
{
    HistoryExportCommand(this, m_database, m_engines).run();
}

void MainWindow::OpenSupportForum()
{
    if (m_guideUrl.isValid() && m_openUrl)
        m_openUrl(m_guideUrl);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_onScreen && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        m_onScreen = true;
        windowHandle()->removeEventFilter(this);
        m_gridModel->holdReading(false);
        readFirstDaysSoon();
    }
    // A label with a link wants a second Tab before Enter follows the link. Moving on to the link
    // as soon as the label gets the focus makes one Tab enough, and shows where the focus is.
    if (watched == m_ui->超级链接框1 && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            QLabel* link = m_ui->超级链接框1;
            const Qt::Key key = reason == Qt::TabFocusReason ? Qt::Key_Tab : Qt::Key_Backtab;
            QMetaObject::invokeMethod(
                link,
                [link, key] {
                    if (link->hasFocus() && !link->hasSelectedText()) {
                        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                        QCoreApplication::sendEvent(link, &press);
                    }
                },
                Qt::QueuedConnection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::onToolbarItemClicked(int index)
{
    switch (index) {
    case AddKeywordItem:
        run(m_commands.addKeyword);
        break;
    case DeleteKeywordItem:
        run(m_commands.deleteKeyword);
        break;
    case RankItem:
        run(m_commands.rankKeywords);
        RefreshRankingGrid();
        break;
    case RefreshItem:
        RefreshRankingGrid();
        break;
    default:
        break;
    }
}

void MainWindow::run(const std::function<void()>& command)
{
    if (command)
        command();
}
