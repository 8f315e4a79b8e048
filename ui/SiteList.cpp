/*
 * Sets up and fills a flat, single-selection tree widget of sites, one row per site, showing its
 * name, domain, keyword count and a current-site mark. SetUpSiteList fixes the selection behaviour
 * and the column widths. ShowSiteList refills the list from the database and warns the user when
 * the query fails. SiteIdOf reads back the ID that filling stored on a row.
 */
#include "SiteList.h"

#include "Connection.h"
#include "MessageBox.h"
#include "Recordset.h"

#include <QHeaderView>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

enum Column
{
    NameColumn,
    DomainColumn,
    KeywordCountColumn,
    CurrentColumn
};

// Indexed by Column, so this order must match the enum's.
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

bool FillSiteList(QTreeWidget& list, Connection& connection)
{
    // Cleared before the query, so a failed read leaves the list empty rather than stale.
    list.clear();
    Recordset sites;
    if (!sites.open(connection,
                    u"SELECT ID, site_name, site_domain, "
                    u"(SELECT count(*) FROM t_key WHERE t_key.site_id = t_site.ID) AS key_count, focus "
                    u"FROM t_site ORDER BY ID"_s))
        return false;

    QList<QTreeWidgetItem*> rows;
    rows.reserve(sites.recordCount());
    for (; !sites.eof(); sites.moveNext()) {
        auto* row = new QTreeWidgetItem;
        row->setText(NameColumn, sites.text(u"site_name"_s));
        // List rows carry the ID as a 32-bit value, the width DeleteSite takes.
        row->setData(NameColumn, Qt::UserRole, qint32(sites.int64(u"ID"_s)));
        row->setText(DomainColumn, sites.text(u"site_domain"_s));
        row->setText(KeywordCountColumn, QString::number(sites.int64(u"key_count"_s)));
        // Only a focus value of exactly 1 marks the current site; any other value shows the second
        // text.
        row->setText(CurrentColumn, sites.int64(u"focus"_s) == 1 ? u"是"_s : u"否"_s);
        rows.append(row);
    }
    list.addTopLevelItems(rows);
    return true;
}

qint64 SiteIdOf(const QTreeWidgetItem& item)
{
    // Reads the qint32 that FillSiteList stored in the name column and widens it to the 64-bit ID
    // callers pass on.
    return qint64(item.data(NameColumn, Qt::UserRole).value<qint32>());
}

void ShowSiteList(QWidget* window, QTreeWidget& list, Connection& connection)
{
    if (!FillSiteList(list, connection))
        MessageBox::show(window, QMessageBox::Warning, u"错误"_s,
                         u"网站列表读取失败。\n错误信息："_s + connection.lastError());
}
