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
    for (const SiteListQuery::Site& site : read.sites) {
        auto* row = new QTreeWidgetItem;
        row->setText(NameColumn, site.name);
        // Whole: a row cut to 32 bits would stand for another site.
        row->setData(NameColumn, Qt::UserRole, site.id);
        row->setText(DomainColumn, site.domain);
        row->setText(KeywordCountColumn, QString::number(site.keywordCount));
        row->setText(CurrentColumn, site.current ? UserTexts::yes() : UserTexts::no());
        rows.append(row);
    }
    list.addTopLevelItems(rows);
}

qint64 SiteIdOf(const QTreeWidgetItem& item)
{
    return item.data(NameColumn, Qt::UserRole).toLongLong();
}

QString SiteNameOf(const QTreeWidgetItem& item)
{
    return item.text(NameColumn);
}
