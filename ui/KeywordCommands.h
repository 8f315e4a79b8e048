#pragma once

#include <functional>

class QListWidget;
class QWidget;
class RankDatabase;

// Adds keywords to the current site and deletes them, from the main window's toolbar.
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
    QWidget* m_parent;
    RankDatabase& m_database;
    QListWidget& m_keywordList;
    std::function<void()> m_keywordsChanged;
};
