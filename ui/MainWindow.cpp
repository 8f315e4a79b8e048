#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "Clock.h"
#include "CurrentSite.h"
#include "ElidedLabel.h"
#include "EngineProfiles.h"
#include "HistoryExportCommand.h"
#include "Notices.h"
#include "RankDatabase.h"
#include "RankingGridModel.h"
#include "RankingGridView.h"
#include "SiteListQuery.h"
#include "SiteSummaryDialog.h"
#include "StartHint.h"
#include "TrendChartDialog.h"
#include "UserTexts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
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
      m_gridModel(new RankingGridModel(this)), m_sitePane(new ElidedLabel(this)),
      m_startHint(new StartHint(this)),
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
    placeStartHint();
    // The keyword list and the grid's keyword columns are in the same order.
    connect(m_ui->关键词列表框, &QListWidget::currentRowChanged, m_ui->高级表格1,
            &RankingGridView::scrollToKeyword);
    setEngines(EngineProfiles::builtIn().select(EngineProfiles::defaultIds()));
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

    connect(m_ui->addSiteAction, &QAction::triggered, this, [this] {
        run(m_commands.addSite);
        updateStartHint();
    });
    connect(m_ui->manageSitesAction, &QAction::triggered, this, [this] {
        run(m_commands.manageSites);
        updateStartHint();
    });
    connect(m_ui->quitAction, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->selectSiteAction, &QAction::triggered, this, [this] {
        run(m_commands.selectSite);
        RefreshRankingGrid();
        updateStartHint();
    });
    // Settings, before the help menu.
    auto* settingsMenu = new QMenu(UserTexts::settingsMenu(), this);
    settingsMenu->setObjectName(u"settingsMenu"_s);
    QAction* engineSettings = settingsMenu->addAction(UserTexts::engineSettingsTitle() + u"…"_s);
    engineSettings->setObjectName(u"engineSettingsAction"_s);
    m_ui->menuBar->insertMenu(m_ui->helpMenu->menuAction(), settingsMenu);
    connect(engineSettings, &QAction::triggered, this, [this] {
        run(m_commands.engineSettings);
        RefreshRankingGrid();
    });
    connect(m_ui->supportForumAction, &QAction::triggered, this, &MainWindow::OpenSupportForum);
    connect(m_ui->超级链接框1, &QLabel::linkActivated, this, &MainWindow::OpenSupportForum);
    m_ui->超级链接框1->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::placeStartHint()
{
    // The hint shares the grid's cell, so it takes the grid's place and the grid keeps its
    // geometry while hidden.
    QWidget* grid = m_ui->高级表格1;
    QBoxLayout* row = m_ui->historyRow;
    const int index = row->indexOf(grid);
    delete row->takeAt(index);
    auto* cell = new QGridLayout;
    cell->setContentsMargins(0, 0, 0, 0);
    cell->addWidget(grid, 0, 0);
    cell->addWidget(m_startHint, 0, 0);
    row->insertLayout(index, cell, 1);
    QSizePolicy policy = grid->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    grid->setSizePolicy(policy);
    m_startHint->hide();
    setTabOrder(grid, m_startHint->button());
    setTabOrder(m_startHint->button(), m_ui->超级链接框1);
}

void MainWindow::updateStartHint()
{
    QString step;
    QAction* command = nullptr;
    if (currentSite().siteId == 0) {
        // An unreadable list says nothing about what to do next: the grid stays.
        const SiteListQuery::Result sites = SiteListQuery::read(m_database.connection());
        if (sites.ok() && sites.sites.isEmpty()) {
            step = UserTexts::startWithASite();
            command = m_ui->addSiteAction;
        } else if (sites.ok()) {
            step = UserTexts::startWithACurrentSite();
            command = m_ui->selectSiteAction;
        }
    }
    if (!command) {
        m_startHint->hide();
        m_ui->高级表格1->show();
        return;
    }
    m_startHint->setStep(step, command);
    // The grid and the keyword list have nothing to offer until a site is current.
    const QWidget* focused = focusWidget();
    const bool focusIdle = !focused || focused == m_ui->高级表格1 || focused == m_ui->关键词列表框;
    m_ui->高级表格1->hide();
    m_startHint->show();
    // From the keyboard, the next step is one Enter away.
    if (focusIdle)
        m_startHint->button()->setFocus();
}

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
    updateStartHint();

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
    const QString text = u'[' % site.siteName % u"] "_s % site.domain % u"   关键词数目:"_s %
                         QString::number(site.keywords.size());
    // A long name is cut short in the pane rather than widening the window; the tooltip has it all.
    m_sitePane->setText(text);
    m_sitePane->setToolTip(text);
}

void MainWindow::RefreshRankingGrid()
{
    const CurrentSite& site = currentSite();
    // Another site's grid starts at its newest day and first keyword; the same site's keeps the
    // user's place.
    if (site.siteId != m_gridSiteId)
        m_ui->高级表格1->forgetPosition();
    m_gridSiteId = site.siteId;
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
    if (!m_guideUrl.isValid() || !m_openUrl || m_openUrl(m_guideUrl))
        return;
    // Without a web browser the link would do nothing visible: say where the guide is instead.
    const QString where =
        m_guideUrl.isLocalFile() ? QDir::toNativeSeparators(m_guideUrl.toLocalFile()) : m_guideUrl.toString();
    Notices::inform(this, UserTexts::guideNotOpened(where));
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
