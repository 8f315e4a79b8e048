/*
 * Imports a keyword file into the current site. chooseAndRead asks for a path, reads the whole
 * file, and leaves parsing and the check against the site's keywords to KeywordImport::parse. run
 * then stores each parsed keyword inside one Transaction, counting duplicates the database reports
 * separately. Only after a successful commit does it update the site's keyword list in memory and
 * the list widget and call keywordsChanged. importedText merges the file's counts and those late
 * duplicates into the closing notice.
 */
#include "KeywordImportCommand.h"

#include "Connection.h"
#include "CurrentSite.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "Notices.h"
#include "RankDatabase.h"
#include "Transaction.h"
#include "UserTexts.h"

#include <QDir>
#include <QFile>
#include <QListWidget>

KeywordImportCommand::KeywordImportCommand(QWidget* parent, RankDatabase& database, QListWidget& keywordList,
                                           std::function<void()> keywordsChanged)
    : m_parent(parent), m_database(database), m_keywordList(keywordList),
      m_keywordsChanged(std::move(keywordsChanged))
{}

std::optional<KeywordImportResult> KeywordImportCommand::chooseAndRead(QWidget* parent,
                                                                       const QStringList& existingKeywords)
{
    const std::optional<QString> path =
        FileDialog::openFile(parent, UserTexts::importKeywordsTitle(), UserTexts::keywordFileFilter());
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageBox::show(
            parent, QMessageBox::Warning, UserTexts::errorTitle(),
            UserTexts::keywordFileUnreadable(QDir::toNativeSeparators(*path), file.errorString()));
        return std::nullopt;
    }
    // The format is chosen from the path, and the file is read into memory at once.
    return KeywordImport::parse(file.readAll(), KeywordImport::formatOfFile(*path), existingKeywords);
}

QString KeywordImportCommand::importedText(const KeywordImportResult& read, int added, int lateDuplicates)
{
    // Example: 2 keywords repeated within the file, 3 already on the site and 1 reported by the
    // database give 6 duplicates.
    return UserTexts::keywordsImported(
        {.added = added,
         .blankLines = read.blankLines,
         .duplicates = read.duplicatesInFile + read.alreadyPresent + lateDuplicates,
         .withLineBreak = read.withLineBreak,
         .unreadable = read.unreadable});
}

void KeywordImportCommand::run()
{
    CurrentSite& site = m_database.currentSite();
    if (site.siteId == 0) {
        Notices::inform(m_parent, UserTexts::chooseCurrentSiteFirst());
        return;
    }
    // The site's texts are passed in so the parse skips them before any write.
    QStringList existing;
    for (const KeywordEntry& keyword : std::as_const(site.keywords))
        existing.append(keyword.text);
    const std::optional<KeywordImportResult> read = chooseAndRead(m_parent, existing);
    if (!read)
        return;

    int lateDuplicates = 0;
    // One transaction for the whole file: thousands of keywords in one write, and none of them
    // when the database refuses one.
    KeywordList added;
    {
        Transaction transaction(m_database.connection());
        // failure starts as done so the loop runs; if the transaction could not begin, the
        // connection's last error is taken and no keyword is tried.
        StoreResult failure = StoreResult::done();
        if (!transaction.isActive())
            failure = StoreResult::failed(m_database.connection().lastError());
        // A duplicate does not stop the loop; the first other failure does.
        for (qsizetype i = 0; failure.isDone() && i < read->keywords.size(); ++i) {
            const QString& keyword = read->keywords.at(i);
            const StoreResult result = m_database.AddKeyword(site.siteId, keyword);
            if (result.status == StoreResult::Status::Duplicate)
                ++lateDuplicates; // added meanwhile by another copy of the program
            else if (result.isDone())
                added.append({result.id, keyword});
            else
                failure = result;
        }
        // The commit is tried only when every keyword was stored, and a failed commit is reported
        // like a refused keyword.
        if (failure.isDone() && !transaction.commit())
            failure = StoreResult::failed(m_database.connection().lastError());
        // Returning here leaves the site's list in memory and the widget as they were, since
        // nothing was appended yet.
        if (!failure.isDone()) {
            Notices::writeFailed(m_parent, UserTexts::keywordsNotImported(), failure.error);
            return;
        }
    }

    // Each item carries its keyword ID under Qt::UserRole, as in KeywordCommands.
    for (const KeywordEntry& keyword : std::as_const(added)) {
        site.keywords.append(keyword);
        auto* item = new QListWidgetItem(keyword.text);
        item->setData(Qt::UserRole, keyword.id);
        m_keywordList.addItem(item);
    }
    // The window shows the new keywords behind the message that counts them.
    if (!added.isEmpty() && m_keywordsChanged)
        m_keywordsChanged();
    // The notice is shown even when nothing was added, for example a file holding only duplicates.
    Notices::inform(m_parent, importedText(*read, int(added.size()), lateDuplicates));
}
