/*
 * Wraps QFileDialog's static open and save functions, turning an empty path, which means the user
 * cancelled, into nullopt. In test mode no dialog is shown: each request is recorded in asked and
 * answered from a queue filled by setNextAnswer. All functions share one Seam, and reset empties
 * its queue and record but leaves test mode as it is.
 */
#include "FileDialog.h"

#include <QFileDialog>
#include <QQueue>

namespace {

struct Seam
{
    bool testMode = false;
    QQueue<std::optional<QString>> answers;
    QList<FileDialog::Asked> asked;
};

Seam& seam()
{
    // A function-local static, built on first use and shared by every call.
    static Seam instance;
    return instance;
}

std::optional<QString> testAnswer(const FileDialog::Asked& asked)
{
    Seam& s = seam();
    s.asked.append(asked);
    // Each request is recorded even when no answer is queued; with an empty queue it behaves as a
    // cancel.
    return s.answers.isEmpty() ? std::nullopt : s.answers.dequeue();
}

std::optional<QString> chosen(const QString& path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

std::optional<QString> FileDialog::openFile(QWidget* parent, const QString& title, const QString& filter)
{
    if (seam().testMode)
        return testAnswer({title, {}, filter});
    return chosen(QFileDialog::getOpenFileName(parent, title, {}, filter));
}

std::optional<QString> FileDialog::saveFile(QWidget* parent, const QString& title,
                                            const QString& proposedPath, const QString& filter)
{
    if (seam().testMode)
        return testAnswer({title, proposedPath, filter});
    return chosen(QFileDialog::getSaveFileName(parent, title, proposedPath, filter));
}

void FileDialog::setTestMode(bool on)
{
    seam().testMode = on;
}

void FileDialog::setNextAnswer(std::optional<QString> path)
{
    // Answers are used in the order given, and a queued nullopt answers one request as cancelled.
    seam().answers.enqueue(std::move(path));
}

const QList<FileDialog::Asked>& FileDialog::asked()
{
    return seam().asked;
}

void FileDialog::reset()
{
    seam().answers.clear();
    seam().asked.clear();
}
