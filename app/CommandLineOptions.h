#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

// What the program was asked to do on its command line. With any of its options the program
// works without a window, for scheduled runs on machines without a display; without them it
// opens the main window as always.
struct CommandLineOptions
{
    enum class Mode
    {
        Window,        // no option of ours: the main window
        Run,           // --run or --retry-failed
        PrintSchedule, // --print-schedule HH:MM
        ExportCsv,     // --export-csv <file>
        Help,          // --help
        Invalid        // error says what is wrong
    };

    Mode mode = Mode::Window;
    bool allSites = false;    // --all-sites
    QString site;             // --site <domain>
    bool retryFailed = false; // --retry-failed: only today's tasks without a stored position
    QString dataFolder;       // --data <folder of data.mdb>; empty: the program's folder
    QTime scheduleAt;         // --print-schedule
    QString exportPath;       // --export-csv <file>
    QString error;            // Invalid: in Chinese, then in English

    // Whether the arguments (the program's path first) ask for the command line rather than the
    // window: any argument starting with "--", or -h. Qt's own one-dash window options
    // ("-platform vnc") leave the window as it was.
    static bool wanted(const QStringList& arguments);
    static CommandLineOptions parse(const QStringList& arguments);
    // The usage, in Chinese and in English.
    static QString helpText();

    // The options that choose the sites (--all-sites, --site <domain>), as given, so a scheduled
    // run ranks what this one would.
    QStringList siteArguments() const;
};
