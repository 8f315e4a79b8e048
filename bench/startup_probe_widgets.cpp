// A second baseline of bench_startup: a window with the kinds of widgets KeyRank's main window
// has, and a little text in each, but none of KeyRank: a menu bar, a tool bar with icons, a list
// of twelve keywords beside a table of 30 days by 24 cells, a status bar. No database, no engine
// profiles. Writes "shown" once the window is on screen and painted, then ends.

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTextStream>
#include <QToolBar>
#include <QWindow>

#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(766, 518);
    for (const QString& title :
         {u"管理(&G)"_s, u"选择(&S)"_s, u"统计(&R)"_s, u"数据(&D)"_s, u"设置(&T)"_s, u"帮助(&A)"_s})
        window.menuBar()->addMenu(title)->addAction(u"添加网站"_s);
    QToolBar* tools = window.addToolBar(u"工具"_s);
    for (const QString& text : {u"添加关键词"_s, u"删除关键词"_s, u"统计排名"_s, u"刷新显示"_s})
        tools->addAction(window.style()->standardIcon(QStyle::SP_FileIcon), text);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    auto* split = new QSplitter(&window);
    auto* keywords = new QListWidget(split);
    for (int i = 1; i <= 12; ++i)
        keywords->addItem(u"关键词 %1"_s.arg(i));
    auto* days = new QTableView(split);
    auto* model = new QStandardItemModel(30, 24, days);
    for (int row = 0; row < 30; ++row) {
        for (int column = 0; column < 24; ++column)
            model->setItem(row, column,
                           new QStandardItem(QString::number((row * 7 + column * 13) % 100 + 1)));
    }
    days->setModel(model);
    window.setCentralWidget(split);
    window.statusBar()->addWidget(new QLabel(u"当前网站: [花店] www.huadian.cn"_s));

    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QTextStream(stdout) << "shown" << Qt::endl;
    return EXIT_SUCCESS;
}
