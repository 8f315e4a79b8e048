#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

// Every file dialog of the program goes through here, so tests can answer them the way they
// answer message boxes (see MessageBox).
class FileDialog
{
public:
    // The file chosen to read; nullopt when the user cancelled.
    static std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& filter);
    // The file to write, proposedPath preselected; nullopt when the user cancelled. The dialog
    // asks before an existing file is replaced.
    static std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& proposedPath,
                                           const QString& filter);

    // --- test seam ---
    struct Asked
    {
        QString title;
        QString proposedPath; // empty for openFile
        QString filter;
    };
    // In test mode no dialog opens: each takes the next queued answer, or cancels without one.
    static void setTestMode(bool on);
    static void setNextAnswer(std::optional<QString> path);
    static const QList<Asked>& asked();
    // Forgets queued answers and everything recorded.
    static void reset();
};
