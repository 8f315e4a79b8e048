#include "SiteListView.h"

#include "Notices.h"
#include "SiteListQuery.h"
#include "UserTexts.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

enum Column
{
    NameColumn,
    DomainColumn,
    KeywordCountColumn,
    CurrentColumn
};

constexpr int ColumnWidths[] = {120, 200, 80, 50};

} // namespace

void SetUpSiteList(QTreeWidget& list)
{
    list.setRootIsDecorated(false);
    list.setItemsExpandable(false);
    list.setUniformRowHeights(true);
    list.setAllColumnsShowFocus(true);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.header()->setStretchLastSection(false);
    for (int column = 0; column < int(std::size(ColumnWidths)); ++column)
        list.setColumnWidth(column, ColumnWidths[column]);

    // The row with the focus frame is the selected one: a list that gets the focus makes its
    // first row current without selecting it, and deleting a row hands the focus to its
    // neighbour. A row that looks chosen must be what "置为当前" or "删除选中" act on.
    QObject::connect(&list, &QTreeWidget::currentItemChanged, &list, [&list](QTreeWidgetItem* current) {
        if (current && !current->isSelected())
            list.setCurrentItem(current, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
}

void ShowSiteList(QWidget* window, QTreeWidget& list, Connection& connection)
{
    list.clear();
    const SiteListQuery::Result read = SiteListQuery::read(connection);
    if (!read.ok()) {
        Notices::readFailed(window, UserTexts::siteListUnreadable(), read.error);
        return;
    }

    QList<QTreeWidgetItem*> rows;
    rows.reserve(read.sites.size());
    QTreeWidgetItem* chosen = nullptr;
    for (const SiteListQuery::Site& site : read.sites) {
        auto* row = new QTreeWidgetItem;
        if (site.current || !chosen)
            chosen = row;
        row->setText(NameColumn, site.name);
        // A long name or domain is cut short in its column; the tooltip shows it whole.
        row->setToolTip(NameColumn, site.name);
        row->setToolTip(DomainColumn, site.domain);
        // Whole: a row cut to 32 bits would stand for another site.
        row->setData(NameColumn, Qt::UserRole, site.id);
        row->setText(DomainColumn, site.domain);
        row->setText(KeywordCountColumn, QString::number(site.keywordCount));
        row->setText(CurrentColumn, site.current ? UserTexts::yes() : UserTexts::no());
        rows.append(row);
    }
    list.addTopLevelItems(rows);
    // The current site's row, or the first: Enter then acts on a row the user can see chosen.
    if (chosen)
        list.setCurrentItem(chosen, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

qint64 SiteIdOf(const QTreeWidgetItem& item)
{
    return item.data(NameColumn, Qt::UserRole).toLongLong();
}

QString SiteNameOf(const QTreeWidgetItem& item)
{
    return item.text(NameColumn);
}
