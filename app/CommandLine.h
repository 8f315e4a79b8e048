#pragma once

#include "Clock.h"
#include "EngineProfile.h"

#include <QList>
#include <QStringList>

#include <memory>

class QTextStream;

// The program without a window: what main() hands the arguments to when they ask for the command
// line (CommandLineOptions::wanted). Needs no display; browser-mode engines need a
// QGuiApplication (the offscreen platform will do), plain HTTP ones a QCoreApplication.
namespace CommandLine {

// Does what the arguments ask and returns the exit status. program: the executable's absolute
// path; the database lies beside it unless --data names another folder. engines and clock as
// AppContext takes them: the program's own engines and the system clock unless given.
int exec(const QStringList& arguments, const QString& program, QTextStream& out, QTextStream& err,
         QList<EngineProfile> engines = {}, std::unique_ptr<Clock> clock = nullptr);

} // namespace CommandLine
