#include "Connection.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(u"data.mdb"_s);
    Connection connection;
    QTextStream out(stdout);
    if (!connection.open(path)) {
        out << "数据库文件没有找到,请检查。 (" << QDir::toNativeSeparators(path) << ")\n";
        return 1;
    }
    out << "opened " << QDir::toNativeSeparators(path) << '\n';
    return 0;
}
