#pragma once

#include "KeywordImport.h"

#include <QStringList>

#include <functional>
#include <optional>

class QListWidget;
class QWidget;
class RankDatabase;

// "导入关键词": adds the keywords of a text or CSV file to the current site, then says how many
// were added and how many skipped, and why.
//
// The keywords are added in one transaction: a file is imported whole or, when the database
// refuses, not at all. Like KeywordCommands, the current site's keyword list in memory and the
// main window's list follow, and keywordsChanged is called so the window can refresh.
class KeywordImportCommand
{
public:
    KeywordImportCommand(QWidget* parent, RankDatabase& database, QListWidget& keywordList,
                         std::function<void()> keywordsChanged);

    void run();

    // Asks for a keyword file and reads it (see KeywordImport); existingKeywords are skipped as
    // duplicates. nullopt when the user cancelled, or the file could not be read (the user has
    // been told). For the windows that collect keywords before they are stored.
    static std::optional<KeywordImportResult> chooseAndRead(QWidget* parent,
                                                            const QStringList& existingKeywords);

    // "已导入 N 个关键词，跳过 M 个（空行 a，重复 b）" for a file read and the keywords added of it;
    // lateDuplicates: keywords the database already had although the file's check missed them.
    static QString importedText(const KeywordImportResult& read, int added, int lateDuplicates = 0);

private:
    QWidget* m_parent;
    RankDatabase& m_database;
    QListWidget& m_keywordList;
    std::function<void()> m_keywordsChanged;
};
