#pragma once

#include "StoreResult.h"

#include <QStringList>

#include <functional>

class QListWidget;
class QWidget;
class RankDatabase;

// Adds keywords to the current site and deletes them, from the main window's toolbar.
//
// Text of several lines adds one keyword per line (a keyword holding a line break could never be
// searched for), with one summary at the end; a single line is added as typed.
//
// Each change goes to the database at once; then the current site's keyword list in memory and
// the main window's keyword list (item text: keyword, Qt::UserRole: keyword ID) are brought into
// line without reloading the site, and keywordsChanged is called so the main window can show
// the new count and rebuild its ranking grid. A change the database refuses changes nothing.
class KeywordCommands
{
public:
    KeywordCommands(QWidget* parent, RankDatabase& database, QListWidget& keywordList,
                    std::function<void()> keywordsChanged);

    void AddKeywordCommand();
    void DeleteKeywordCommand();

private:
    // Stores the keyword and appends it to the site and the list; refused or failed, nothing.
    StoreResult store(const QString& keyword);
    void addOneKeyword(const QString& keyword);
    void addKeywords(const QStringList& keywords);

    QWidget* m_parent;
    RankDatabase& m_database;
    QListWidget& m_keywordList;
    std::function<void()> m_keywordsChanged;
};
