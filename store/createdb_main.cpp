/*
 * Creates a new database file at the one path given on the command line. It exits 2 on wrong
 * arguments and 1 when the path exists or SchemaFile::createDatabase fails, printing that
 * function's message.
 */
#include "SchemaFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: keyrank-createdb PATH\n";
        return 2;
    }
    const QString path = args.at(1);
    // Checked first so an existing file or folder at the path is never overwritten.
    if (QFileInfo::exists(path)) {
        err << "keyrank-createdb: " << path << " exists already; left untouched\n";
        return 1;
    }
    QString error;
    if (!SchemaFile::createDatabase(path, &error)) {
        err << "keyrank-createdb: " << error << '\n';
        return 1;
    }
    return 0;
}
