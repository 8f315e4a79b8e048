#include "RankingGridView.h"

#include "FitTextDelegate.h"
#include "RankingGridModel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>

using namespace Qt::StringLiterals;

RankingGridView::RankingGridView(QWidget* parent) : QTableView(parent), m_headerRows(new QTableView(this))
{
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
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultSectionSize(PositionColumnWidth);
    horizontalHeader()->setFixedHeight(0);

    m_headerRows->setObjectName(u"表头行"_s);
    m_headerRows->setAccessibleName(u"表头"_s);
    m_headerRows->setFocusPolicy(Qt::NoFocus);
    m_headerRows->setItemDelegate(new FitTextDelegate(m_headerRows));
    m_headerRows->setSelectionMode(NoSelection);
    m_headerRows->setEditTriggers(NoEditTriggers);
    m_headerRows->setWordWrap(false);
    m_headerRows->setFrameShape(QFrame::NoFrame);
    m_headerRows->setHorizontalScrollMode(ScrollPerPixel);
    m_headerRows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerRows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerRows->horizontalHeader()->hide();
    m_headerRows->verticalHeader()->hide();
    m_headerRows->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_headerRows->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_headerRows->horizontalHeader()->setDefaultSectionSize(PositionColumnWidth);
    QPalette headerPalette = m_headerRows->palette();
    headerPalette.setColor(QPalette::Base, headerPalette.color(QPalette::Button));
    headerPalette.setColor(QPalette::Text, headerPalette.color(QPalette::ButtonText));
    m_headerRows->setPalette(headerPalette);
    // Scrolling the wheel over the header rows scrolls the days, never the header rows.
    m_headerRows->viewport()->installEventFilter(this);
    m_headerRows->hide();

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_headerRows->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_headerRows,
            [this](int column, int, int width) { m_headerRows->setColumnWidth(column, width); });
}

void RankingGridView::setModel(QAbstractItemModel* model)
{
    disconnect(m_resetConnection);
    QTableView::setModel(model);
    m_headerRows->setModel(model);
    // Connected after the views' own handlers, so the layout is applied to the new sections.
    if (model)
        m_resetConnection =
            connect(model, &QAbstractItemModel::modelReset, this, &RankingGridView::applyLayout);
    applyLayout();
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
    for (int column = 0; column < columns; ++column) {
        const int width = column == 0 ? DayColumnWidth : PositionColumnWidth;
        if (columnWidth(column) != width)
            setColumnWidth(column, width);
        if (m_headerRows->columnWidth(column) != width)
            m_headerRows->setColumnWidth(column, width);
    }

    const int headerRows = qMin(rows, int(RankingGridModel::HeaderRowCount));
    int headerHeight = 0;
    for (int row = 0; row < headerRows; ++row) {
        setRowHidden(row, true);
        headerHeight += m_headerRows->rowHeight(row);
    }
    horizontalHeader()->setFixedHeight(headerHeight);
    m_headerRows->setVisible(headerHeight > 0);

    // A refresh shows the newest days from the first keyword on.
    scrollToTop();
    horizontalScrollBar()->setValue(0);
    updateGeometries();
}

void RankingGridView::updateGeometries()
{
    QTableView::updateGeometries();
    m_headerRows->setGeometry(horizontalHeader()->geometry());
    m_headerRows->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

bool RankingGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_headerRows->viewport() && event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(viewport(), event);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}
