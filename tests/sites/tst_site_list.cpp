/*
 * Tests the two free functions behind a site list widget. SetUpSiteList sets column widths and
 * single-row selection. ShowSiteList reads the sites from a database connection into rows of name,
 * domain, keyword count and current-site mark, and stores each site's ID on its row for SiteIdOf
 * to read back. Each test builds its own database and a bare four-column QTreeWidget, so no window
 * is involved. Message boxes are in test mode and reset before every test, so a fill that works
 * must record none and a failed fill records one error.
 */
#include "SiteListView.h"
#include "SiteWindowHelpers.h"

#include <QTreeWidget>

class TestSiteList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init() { MessageBox::reset(); }
    void listsEverySiteWithKeywordCountAndCurrentMark();
    void rowsCarryWholeSiteIds();
    void emptyDatabaseGivesEmptyList();
    void refillReplacesRows();
    void unreadableDatabaseIsReported();
    void setUpGivesColumnWidthsAndPlainRows();
    void currentSiteRowIsSelected_data();
    void currentSiteRowIsSelected();
    void rowWithTheFocusIsTheSelectedOne();
    void longNamesAreShownWholeInTooltips();
};

namespace {

// Collects the text of each column of one row, so a whole row can be compared in one QCOMPARE.
QStringList rowTexts(const QTreeWidgetItem* row)
{
    QStringList texts;
    for (int column = 0; column < row->columnCount(); ++column)
        texts.append(row->text(column));
    return texts;
}

} // namespace

void TestSiteList::listsEverySiteWithKeywordCountAndCurrentMark()
{
    TestDatabase f{siteDatabase()};
    const qint64 a = f.addSite(u"甲站"_s, u"a.example"_s, {u"一"_s, u"二"_s});
    const qint64 b = f.addSite(u"乙站"_s, u"b.example"_s);
    const qint64 c = f.addSite(u"Bob's site"_s, u"c.example"_s, {u"x"_s, u"y"_s, u"z"_s});
    // Only the middle site is current, so only its row carries the current mark; the other two
    // carry the other mark.
    f.makeCurrent(b);

    QTreeWidget list;
    list.setColumnCount(4);
    ShowSiteList(nullptr, list, f.connection());
    QVERIFY(MessageBox::shown().isEmpty());

    QCOMPARE(list.topLevelItemCount(), 3);
    // The third column counts keywords per site: 2, 0 and 3 here. Rows come out in the order the
    // sites were added.
    QCOMPARE(rowTexts(list.topLevelItem(0)), (QStringList{u"甲站"_s, u"a.example"_s, u"2"_s, u"否"_s}));
    QCOMPARE(rowTexts(list.topLevelItem(1)), (QStringList{u"乙站"_s, u"b.example"_s, u"0"_s, u"是"_s}));
    QCOMPARE(rowTexts(list.topLevelItem(2)), (QStringList{u"Bob's site"_s, u"c.example"_s, u"3"_s, u"否"_s}));
    QCOMPARE(SiteIdOf(*list.topLevelItem(0)), a);
    QCOMPARE(SiteIdOf(*list.topLevelItem(1)), b);
    QCOMPARE(SiteIdOf(*list.topLevelItem(2)), c);
}

void TestSiteList::rowsCarryWholeSiteIds()
{
    // IDs past 32 bits: a row cut to 32 bits would stand for site 1, or for none.
    TestDatabase f{siteDatabase()};
    const qint64 one = f.addSite(u"一号"_s, u"one.example"_s);
    QCOMPARE(one, 1);
    // 1<<31 is one past the largest signed 32-bit value, and (1<<32)+1 keeps only 1 in its low 32
    // bits. IDs are inserted directly because addSite lets the database choose them.
    for (const qint64 id : {qint64(1) << 31, (qint64(1) << 32) + 1})
        f.exec(u"INSERT INTO t_site(ID, site_name, site_domain) VALUES(?, '大', ?)"_s,
               {id, u"big%1.example"_s.arg(id)});

    QTreeWidget list;
    list.setColumnCount(4);
    ShowSiteList(nullptr, list, f.connection());
    QCOMPARE(list.topLevelItemCount(), 3);
    QCOMPARE(SiteIdOf(*list.topLevelItem(0)), one);
    QCOMPARE(SiteIdOf(*list.topLevelItem(1)), qint64(1) << 31);
    QCOMPARE(SiteIdOf(*list.topLevelItem(2)), (qint64(1) << 32) + 1);
}

void TestSiteList::emptyDatabaseGivesEmptyList()
{
    TestDatabase f{siteDatabase()};
    QTreeWidget list;
    list.setColumnCount(4);
    ShowSiteList(nullptr, list, f.connection());
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(list.topLevelItemCount(), 0);
}

void TestSiteList::refillReplacesRows()
{
    TestDatabase f{siteDatabase()};
    f.addSite(u"甲站"_s, u"a.example"_s);
    QTreeWidget list;
    list.setColumnCount(4);
    ShowSiteList(nullptr, list, f.connection());
    QVERIFY(MessageBox::shown().isEmpty());
    f.addSite(u"乙站"_s, u"b.example"_s, {u"一"_s});
    // A second fill must first clear the rows of the first, giving two rows rather than three.
    ShowSiteList(nullptr, list, f.connection());
    QVERIFY(MessageBox::shown().isEmpty());

    QCOMPARE(list.topLevelItemCount(), 2);
    QCOMPARE(rowTexts(list.topLevelItem(1)), (QStringList{u"乙站"_s, u"b.example"_s, u"1"_s, u"否"_s}));
}

void TestSiteList::unreadableDatabaseIsReported()
{
    TestDatabase f{siteDatabase()};
    f.addSite(u"甲站"_s, u"a.example"_s);
    QTreeWidget list;
    list.setColumnCount(4);
    ShowSiteList(nullptr, list, f.connection());
    QVERIFY(MessageBox::shown().isEmpty());
    // The next fill then fails. The list is emptied rather than left with stale rows, and the
    // error text names the missing table.
    f.exec(u"DROP TABLE t_key"_s);

    ShowSiteList(nullptr, list, f.connection());
    QCOMPARE(list.topLevelItemCount(), 0);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).title, u"错误"_s);
    QVERIFY2(MessageBox::shown().at(0).text.contains(u"t_key"_s), qPrintable(MessageBox::shown().at(0).text));
}

void TestSiteList::setUpGivesColumnWidthsAndPlainRows()
{
    QTreeWidget list;
    list.setColumnCount(4);
    // SetUpSiteList is called with no database; it only configures widths, flat rows and single
    // selection.
    SetUpSiteList(list);
    QCOMPARE(list.columnWidth(0), 120);
    QCOMPARE(list.columnWidth(1), 200);
    QCOMPARE(list.columnWidth(2), 80);
    QCOMPARE(list.columnWidth(3), 50);
    QVERIFY(!list.rootIsDecorated());
    QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
}

void TestSiteList::currentSiteRowIsSelected_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("selected");
    QTest::newRow("second site current") << 1 << 1;
    QTest::newRow("last site current") << 2 << 2;
    // With no site current, the first row is selected instead, so a filled list opens with a row
    // chosen.
    QTest::newRow("none current: the first") << -1 << 0;
}

void TestSiteList::currentSiteRowIsSelected()
{
    QFETCH(int, current);
    QFETCH(int, selected);

    TestDatabase f{siteDatabase()};
    const QList<qint64> ids{f.addSite(u"甲站"_s, u"a.example"_s), f.addSite(u"乙站"_s, u"b.example"_s),
                            f.addSite(u"丙站"_s, u"c.example"_s)};
    // A value of -1 in the data leaves every site un-current.
    if (current >= 0)
        f.makeCurrent(ids.at(current));

    QTreeWidget list;
    list.setColumnCount(4);
    SetUpSiteList(list);
    ShowSiteList(nullptr, list, f.connection());

    QCOMPARE(list.selectedItems(), QList<QTreeWidgetItem*>{list.topLevelItem(selected)});
    QCOMPARE(list.currentItem(), list.topLevelItem(selected));
}

void TestSiteList::rowWithTheFocusIsTheSelectedOne()
{
    TestDatabase f{siteDatabase()};
    f.addSite(u"甲站"_s, u"a.example"_s);
    f.addSite(u"乙站"_s, u"b.example"_s);
    f.addSite(u"丙站"_s, u"c.example"_s);
    QTreeWidget list;
    list.setColumnCount(4);
    SetUpSiteList(list);
    ShowSiteList(nullptr, list, f.connection());

    // A row made current without selecting it, as a list does when it gets the focus, is selected.
    list.clearSelection();
    // NoUpdate moves the current item without touching the selection, so the list itself must
    // select the new current row.
    list.setCurrentItem(list.topLevelItem(2), 0, QItemSelectionModel::NoUpdate);
    QCOMPARE(list.selectedItems(), QList<QTreeWidgetItem*>{list.topLevelItem(2)});

    // A deleted row hands the selection on with the focus.
    delete list.topLevelItem(2);
    // After the current row is deleted another row becomes current, and it must be the selected
    // one.
    QVERIFY(list.currentItem());
    QCOMPARE(list.selectedItems(), QList<QTreeWidgetItem*>{list.currentItem()});
}

void TestSiteList::longNamesAreShownWholeInTooltips()
{
    TestDatabase f{siteDatabase()};
    const QString name = u"一个名字非常非常长的网站，长到网站名这一栏怎么也放不下"_s;
    const QString domain = u"www.a-very-long-domain-name-for-a-site-that-sells-flowers.example.com"_s;
    f.addSite(name, domain);
    QTreeWidget list;
    list.setColumnCount(4);
    ShowSiteList(nullptr, list, f.connection());

    // The name and domain columns carry their full text as a tooltip, since the fixed column
    // widths cut long values off.
    QCOMPARE(list.topLevelItem(0)->toolTip(0), name);
    QCOMPARE(list.topLevelItem(0)->toolTip(1), domain);
}

QTEST_MAIN(TestSiteList)
#include "tst_site_list.moc"
