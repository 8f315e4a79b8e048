#pragma once

#include <QString>

class Connection;
class QTreeWidget;
class QWidget;
class QTreeWidgetItem;

// The list of all sites shown by the manage-sites and select-site windows: one row per site
// with its name, domain, number of keywords and whether it is the current one.

// Sets the column widths and the row behaviour of a site list declared in a window layout: the
// current row is always the selected one.
void SetUpSiteList(QTreeWidget& list);

// Replaces the rows of the list by the sites stored in the database and selects the current
// site's row, or the first row when no site is current. When the sites cannot be read, the list
// is left empty and the window tells the user why.
void ShowSiteList(QWidget* window, QTreeWidget& list, Connection& connection);

// The site ID a row stands for, whole: IDs are 64-bit.
qint64 SiteIdOf(const QTreeWidgetItem& item);
QString SiteNameOf(const QTreeWidgetItem& item);
