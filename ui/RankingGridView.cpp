#include "RankingGridView.h"

#include "FitTextDelegate.h"
#include "RankingGridAccessible.h"
#include "RankingGridCopy.h"
#include "RankingGridModel.h"
#include "UserTexts.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// A view laid over the grid to keep some of its cells in place: no frame, no scroll bars, no
// headers of its own, the same compact rows.
void setUpOverlay(QTableView& overlay, const QString& name, int rowHeight)
{
    overlay.setObjectName(name);
    overlay.setItemDelegate(new FitTextDelegate(&overlay));
    overlay.setFocusPolicy(Qt::NoFocus);
    overlay.setEditTriggers(QAbstractItemView::NoEditTriggers);
    overlay.setWordWrap(false);
    overlay.setFrameShape(QFrame::NoFrame);
    overlay.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    overlay.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay.horizontalHeader()->hide();
    overlay.verticalHeader()->hide();
    overlay.verticalHeader()->setMinimumSectionSize(rowHeight);
    overlay.verticalHeader()->setDefaultSectionSize(rowHeight);
    overlay.horizontalHeader()->setDefaultSectionSize(RankingGridView::PositionColumnWidth);
    overlay.hide();
}

// The header rows and their corner are coloured like a header; the days look like the grid.
void colourAsHeader(QTableView& overlay)
{
    QPalette palette = overlay.palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, palette.color(QPalette::ButtonText));
    overlay.setPalette(palette);
}

// The grid's own horizontal header only reserves room for the header rows, which cover it: it
// need not measure its captions. With thousands of keyword columns that measuring (two hundred
// captions shaped on every layout) was a good part of the main window's start.
class CoveredHeader final : public QHeaderView
{
public:
    explicit CoveredHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int) const override { return {}; }
};

} // namespace

RankingGridView::RankingGridView(QWidget* parent)
    : QTableView(parent), m_headerRows(new QTableView(this)), m_dayColumn(new QTableView(this)),
      m_corner(new QTableView(this))
{
    RankingGridAccessible::install();
    setEditTriggers(NoEditTriggers);
    setItemDelegate(new FitTextDelegate(this));
    // Arrow keys move between cells; Tab leaves the grid instead of walking through every cell.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    // Compact rows, so that a screen shows many days.
    const int rowHeight = fontMetrics().height() + 6;
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    // The horizontal header only reserves room for the header rows, which cover it.
    setHorizontalHeader(new CoveredHeader(this));
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultSectionSize(PositionColumnWidth);
    horizontalHeader()->setFixedHeight(0);

    setUpOverlay(*m_headerRows, u"表头行"_s, rowHeight);
    m_headerRows->setAccessibleName(u"表头"_s);
    m_headerRows->setSelectionMode(NoSelection);
    colourAsHeader(*m_headerRows);
    setUpOverlay(*m_corner, u"表头角"_s, rowHeight);
    m_corner->setSelectionMode(NoSelection);
    colourAsHeader(*m_corner);
    // A click on a day selects the whole day, ready to copy.
    setUpOverlay(*m_dayColumn, u"日期列"_s, rowHeight);
    m_dayColumn->setSelectionBehavior(SelectRows);
    m_dayColumn->setSelectionMode(ExtendedSelection);
    m_dayColumn->setVerticalScrollMode(verticalScrollMode());
    // Above the grid's own header, made after them, and the corner above both.
    m_headerRows->raise();
    m_dayColumn->raise();
    m_corner->raise();

    for (QTableView* overlay : {m_headerRows, m_dayColumn, m_corner})
        overlay->viewport()->installEventFilter(this);

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_headerRows->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_dayColumn->verticalScrollBar(),
            &QScrollBar::setValue);
    // A click on a day near the bottom edge scrolls the day column; the days follow.
    connect(m_dayColumn->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        m_headerRows->setColumnWidth(column, width);
        if (column == 0) {
            m_corner->setColumnWidth(0, width);
            m_dayColumn->setColumnWidth(0, width);
            updateGeometries();
        }
    });

    auto* copy = new QAction(UserTexts::copyCells(), this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &RankingGridView::copySelection);
    auto* selectEverything = new QAction(UserTexts::selectAllCells(), this);
    selectEverything->setShortcut(QKeySequence::SelectAll);
    selectEverything->setShortcutContext(Qt::WidgetShortcut);
    connect(selectEverything, &QAction::triggered, this, &QAbstractItemView::selectAll);
    addActions({copy, selectEverything});
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void RankingGridView::setModel(QAbstractItemModel* newModel)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_position.reset();
    QTableView::setModel(newModel);
    for (QTableView* overlay : {m_headerRows, m_dayColumn, m_corner})
        overlay->setModel(newModel);
    // Connected after the views' own handlers, so the layout is applied to the new sections.
    if (newModel) {
        // Selecting a day in the day column selects it in the grid.
        m_dayColumn->setSelectionModel(selectionModel());
        m_modelConnections = {
            connect(newModel, &QAbstractItemModel::modelAboutToBeReset, this,
                    &RankingGridView::rememberPosition),
            connect(newModel, &QAbstractItemModel::modelReset, this, &RankingGridView::applyLayout)};
    }
    applyLayout();
}

void RankingGridView::forgetPosition()
{
    m_forgetPosition = true;
}

void RankingGridView::rememberPosition()
{
    if (m_forgetPosition)
        m_position.reset();
    else
        m_position = RankingGridPosition::capture(*this);
    m_forgetPosition = false;
}

void RankingGridView::applyLayout()
{
    const int rows = model() ? model()->rowCount() : 0;
    const int columns = model() ? model()->columnCount() : 0;

    clearSpans();
    m_headerRows->clearSpans();
    const auto* grid = qobject_cast<const RankingGridModel*>(model());
    const int engines = grid ? int(grid->engineCount()) : 0;
    if (engines > 1) {
        for (int column = 1; column + engines - 1 < columns; column += engines) {
            setSpan(0, column, 1, engines);
            m_headerRows->setSpan(0, column, 1, engines);
        }
    }
    // A header that may repaint works out where every section starts each time one is hidden,
    // which over thousands of columns would keep the window from showing for a long while.
    m_dayColumn->setUpdatesEnabled(false);
    m_corner->setUpdatesEnabled(false);
    for (int column = 0; column < columns; ++column) {
        const int width = column == 0 ? DayColumnWidth : PositionColumnWidth;
        if (columnWidth(column) != width)
            setColumnWidth(column, width);
        if (m_headerRows->columnWidth(column) != width)
            m_headerRows->setColumnWidth(column, width);
        // The day column and the corner show the days' column only.
        m_dayColumn->setColumnHidden(column, column > 0);
        m_corner->setColumnHidden(column, column > 0);
    }
    m_dayColumn->setUpdatesEnabled(true);
    m_corner->setUpdatesEnabled(true);
    m_dayColumn->setColumnWidth(0, DayColumnWidth);
    m_corner->setColumnWidth(0, DayColumnWidth);

    const int headerRows = qMin(rows, int(RankingGridModel::HeaderRowCount));
    int headerHeight = 0;
    for (int row = 0; row < headerRows; ++row) {
        setRowHidden(row, true);
        m_dayColumn->setRowHidden(row, true);
        headerHeight += m_headerRows->rowHeight(row);
    }
    horizontalHeader()->setFixedHeight(headerHeight);
    m_headerRows->setVisible(headerHeight > 0);
    m_corner->setVisible(headerHeight > 0 && columns > 0);
    m_dayColumn->setVisible(columns > 0);
    updateGeometries();

    // A refresh keeps the user's place; the first layout, or another site's, starts with the
    // newest day and the first keyword.
    if (m_position) {
        m_position->restore(*this);
        m_position.reset();
    } else {
        scrollToTop();
        horizontalScrollBar()->setValue(0);
    }
}

int RankingGridView::frozenWidth() const
{
    return m_dayColumn->isHidden() ? 0 : m_dayColumn->width();
}

void RankingGridView::updateGeometries()
{
    QTableView::updateGeometries();
    const QRect header = horizontalHeader()->geometry();
    const QRect days = viewport()->geometry();
    const int dayWidth = model() && model()->columnCount() > 0 ? columnWidth(0) : 0;
    m_headerRows->setGeometry(header);
    m_corner->setGeometry(QRect(header.topLeft(), QSize(qMin(dayWidth, header.width()), header.height())));
    m_dayColumn->setGeometry(QRect(days.topLeft(), QSize(qMin(dayWidth, days.width()), days.height())));
    m_headerRows->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_dayColumn->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void RankingGridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    // The day column is always in view: a day cell only moves the days up or down.
    const int horizontal = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() == 0)
        horizontalScrollBar()->setValue(horizontal);
    else
        scrollColumnsIntoView(index.column(), index.column() + columnSpan(index.row(), index.column()) - 1);
}

void RankingGridView::scrollToKeyword(qsizetype keyword)
{
    const auto* grid = qobject_cast<const RankingGridModel*>(model());
    if (!grid || keyword < 0 || keyword >= grid->keywordCount())
        return;
    scrollColumnsIntoView(grid->column(keyword, 0), grid->column(keyword, grid->engineCount() - 1));
}

void RankingGridView::scrollColumnsIntoView(int first, int last)
{
    // In view means right of the day column, which covers the left of the viewport.
    const int left = columnViewportPosition(first);
    const int right = columnViewportPosition(last) + columnWidth(last);
    const int frozen = frozenWidth();
    int shift = 0;
    if (left < frozen)
        shift = left - frozen;
    else if (right > viewport()->width())
        shift = qMin(right - viewport()->width(), left - frozen);
    if (shift != 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift);
}

void RankingGridView::copySelection()
{
    const auto* grid = qobject_cast<const RankingGridModel*>(model());
    if (!grid || !selectionModel())
        return;
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells.append(currentIndex());
    const QString text = RankingGridCopy::text(*grid, cells);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void RankingGridView::keyPressEvent(QKeyEvent* event)
{
    // Should the shortcut not reach the copy action, the item view would copy one cell only.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool RankingGridView::eventFilter(QObject* watched, QEvent* event)
{
    const bool overOverlay = watched == m_headerRows->viewport() || watched == m_dayColumn->viewport() ||
                             watched == m_corner->viewport();
    if (overOverlay) {
        // Scrolling the wheel over the header rows or the days scrolls the days, never an overlay
        // on its own.
        if (event->type() == QEvent::Wheel) {
            QCoreApplication::sendEvent(viewport(), event);
            return true;
        }
        // A click on a day leaves the keyboard in the grid, where Ctrl+C copies it.
        if (event->type() == QEvent::MouseButtonPress)
            setFocus(Qt::MouseFocusReason);
    }
    return QTableView::eventFilter(watched, event);
}

void RankingGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // QTableView would tell screen readers the child number of the model's cell; this grid's
    // accessible table numbers only the days and keyword columns.
    QAbstractItemView::currentChanged(current, previous);
    notifyAccessibility(QAccessible::Focus, current);
}

void RankingGridView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    notifyAccessibility(QAccessible::SelectionAdd, selected.indexes().value(0));
    notifyAccessibility(QAccessible::SelectionRemove, deselected.indexes().value(0));
}

void RankingGridView::notifyAccessibility(QAccessible::Event type, const QModelIndex& index)
{
    if (!QAccessible::isActive() || !index.isValid())
        return;
    const int child = RankingGridAccessible::childIndex(*this, index);
    if (child < 0)
        return;
    QAccessibleEvent event(this, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}
