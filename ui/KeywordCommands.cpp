/*
 * Adds and deletes keywords of the current site. AddKeywordCommand asks for text that may span
 * several lines and splits it with KeywordLines::split. One line goes to addOneKeyword, which
 * gives a notice per outcome, and several go to addKeywords, which gives one summary. Both store
 * through store(), which writes to the database and, only on success, appends to the site's
 * keyword list in memory and to the list widget, whose items carry the keyword ID under
 * Qt::UserRole. DeleteKeywordCommand reads that ID back, deletes after confirmation, then removes
 * the entry from memory and the widget.
 */
#include "KeywordCommands.h"

#include "CurrentSite.h"
#include "KeywordLines.h"
#include "MessageBox.h"
#include "Notices.h"
#include "RankDatabase.h"
#include "UserTexts.h"

#include <QListWidget>

#include <algorithm>

KeywordCommands::KeywordCommands(QWidget* parent, RankDatabase& database, QListWidget& keywordList,
                                 std::function<void()> keywordsChanged)
    : m_parent(parent), m_database(database), m_keywordList(keywordList),
      m_keywordsChanged(std::move(keywordsChanged))
{}

void KeywordCommands::AddKeywordCommand()
{
    const CurrentSite& site = m_database.currentSite();
    // A keyword stored for no site could never be shown or ranked; say so before asking for it.
    if (site.siteId == 0) {
        Notices::inform(m_parent, UserTexts::chooseCurrentSiteFirst());
        return;
    }

    const std::optional<QString> entered =
        MessageBox::getMultiLineText(m_parent, UserTexts::addKeywordTitle(), UserTexts::addKeywordPrompt(),
                                     UserTexts::addKeywordPlaceholder());
    if (!entered)
        return;
    // Lines holding only spaces are dropped; text that holds nothing else gives an empty list, and
    // nothing is stored or shown.
    const QStringList keywords = KeywordLines::split(*entered);
    if (keywords.size() == 1)
        addOneKeyword(keywords.constFirst());
    else if (keywords.size() > 1)
        addKeywords(keywords);
}

StoreResult KeywordCommands::store(const QString& keyword)
{
    CurrentSite& site = m_database.currentSite();
    // The result is either done with the new ID, Duplicate, or another failure carrying its error
    // text.
    const StoreResult added = m_database.AddKeyword(site.siteId, keyword);
    if (added.isDone()) {
        // The list shows the keyword as typed; the store keeps it trimmed.
        site.keywords.append({added.id, keyword});
        // The list widget takes ownership of the item it is given.
        auto* item = new QListWidgetItem(keyword);
        item->setData(Qt::UserRole, added.id);
        m_keywordList.addItem(item);
    }
    return added;
}

void KeywordCommands::addOneKeyword(const QString& keyword)
{
    const StoreResult added = store(keyword);
    // A duplicate is not done, but it is checked first because it gets a plain notice rather than
    // a write-failure message.
    if (added.status == StoreResult::Status::Duplicate) {
        Notices::inform(m_parent, UserTexts::keywordDuplicate());
        return;
    }
    if (!added.isDone()) {
        Notices::writeFailed(m_parent, UserTexts::keywordNotAdded(), added.error);
        return;
    }
    Notices::inform(m_parent, UserTexts::keywordAdded());
    if (m_keywordsChanged)
        m_keywordsChanged();
}

void KeywordCommands::addKeywords(const QStringList& keywords)
{
    // One box at the end rather than one per line: a pasted list may hold dozens.
    int added = 0;
    int skipped = 0;
    QString error;
    // Each keyword is its own write, so keywords stored before a failure stay stored. Example:
    // with three lines where the second is already present and the third is refused, added is 1,
    // skipped is 1, and the loop stops with the error; lines after a failure are not tried.
    for (const QString& keyword : keywords) {
        const StoreResult result = store(keyword);
        if (result.isDone()) {
            ++added;
        } else if (result.status == StoreResult::Status::Duplicate) {
            ++skipped;
        } else {
            error = result.error;
            break;
        }
    }
    if (error.isEmpty())
        Notices::inform(m_parent, UserTexts::keywordsAdded(added, skipped));
    else
        Notices::writeFailed(m_parent, UserTexts::keywordNotAdded(), error,
                             UserTexts::keywordsAdded(added, skipped));
    // Keywords stored before a failure still change the list, so the callback runs after a failure
    // too, as long as something was added.
    if (added > 0 && m_keywordsChanged)
        m_keywordsChanged();
}

void KeywordCommands::DeleteKeywordCommand()
{
    const QList<QListWidgetItem*> selected = m_keywordList.selectedItems();
    if (selected.isEmpty()) {
        Notices::inform(m_parent, UserTexts::selectKeywordToDelete());
        return;
    }
    // Only the first selected item is deleted, even when several are selected.
    QListWidgetItem* item = selected.constFirst();
    const QString keyword = item->text();
    // The ID was stored under Qt::UserRole when the item was created.
    const qint64 keywordId = item->data(Qt::UserRole).toLongLong();

    // Like every notice of the program this carries the information icon; No is the default
    // because the keyword's whole ranking history goes with it.
    const auto answer = MessageBox::show(m_parent, QMessageBox::Information, UserTexts::noticeTitle(),
                                         UserTexts::confirmKeywordDeletion(keyword),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    if (const StoreResult deleted = m_database.DeleteKeyword(keywordId); !deleted.isDone()) {
        Notices::writeFailed(m_parent, UserTexts::keywordNotDeleted(), deleted.error);
        return;
    }

    // The entry is matched by ID rather than text, since the text shown is the keyword as typed. A
    // missing entry is passed over.
    KeywordList& keywords = m_database.currentSite().keywords;
    const auto entry = std::find_if(keywords.begin(), keywords.end(),
                                    [keywordId](const KeywordEntry& e) { return e.id == keywordId; });
    if (entry != keywords.end())
        keywords.erase(entry);

    Notices::inform(m_parent, UserTexts::keywordDeleted());
    // Deleting the item also removes it from the list widget.
    delete item;
    if (m_keywordsChanged)
        m_keywordsChanged();
}
