#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>

// Every sentence and title the windows show, written once. Chinese, as the user reads them.
namespace UserTexts {

// Titles
QString noticeTitle(); // "温馨提示": every notice and question
QString errorTitle();  // "错误": failures and the fatal start-up message

// Start-up
QString databaseMissing();
// Why the database could not be opened; a missing file keeps the program's old words.
QString databaseCannotOpen(Connection::OpenResult result, const QString& error);
QString databaseReadOnly();
QString databaseUpgraded(const QString& backupPath);
QString databaseFromNewerProgram();
QString databaseUpgradeFailed(const QString& error);
QString engineProfileErrors(const QStringList& errors);

// What to do next, while the main window has no current site to show
QString startWithASite();
QString startWithACurrentSite();

// Choosing a current site
QString chooseCurrentSiteFirst();
QString noSiteSelected();
QString siteAlreadyCurrent();
QString siteNoLongerExists();

// Keywords
QString addKeywordTitle();
QString addKeywordPrompt();
QString addKeywordPlaceholder();
QString keywordAdded();
QString keywordsAdded(int added, int skipped);
QString keywordDuplicate();
QString selectKeywordToDelete();
QString confirmKeywordDeletion(const QString& keyword);
QString keywordDeleted();
QString keywordNotAdded();
QString keywordNotDeleted();

// Adding a site
QString keywordTextRequired();
QString keywordTextEmptyOnChange();
QString selectKeywordToRemove();
QString siteNameRequired();
QString siteDomainRequired();
QString siteDomainInvalid(const QString& typed);
QString siteDomainDuplicate();
QString siteAdded();
QString siteNotAdded();

// Managing sites
QString currentSiteCannotBeDeleted();
// Asked before a site goes with its keywords and history; the second when they could not be counted.
QString confirmSiteDeletion(const QString& siteName, qint64 keywords, qint64 records);
QString confirmSiteDeletionUncounted(const QString& siteName);
QString siteDeleted();
QString siteNotDeleted();
QString siteAndDataKept();
QString siteNotMadeCurrent();

// Site lists
QString siteListUnreadable();
QString yes();
QString no();

// The user guide, when no web browser could show it
QString guideNotOpened(const QString& where);

// Engine settings
QString settingsMenu();
QString engineSettingsTitle();
QString engineColumn();
QString profileColumn();
QString proxyColumn();
QString apiKeyColumn();
QString proxyPlaceholder();
QString apiKeyPlaceholder();
QString apiKeyNotNeeded();
QString engineSettingsNote();
QString proxyInvalid(const QString& typed);
QString engineSettingsNotSaved();

// Verification: an engine shows a captcha or its terms, in the browser engine's live page
QString verificationTitle(); // "需要人工验证"
// What to do on the page, for the engine's name and what it shows.
QString verificationPrompt(const QString& engineName, bool consent);
QString verificationDone(); // "完成"
QString verificationSkip(); // "跳过此引擎"

// History
QString historyUnreadable();
QString copyCells();
QString selectAllCells();

// Ranking run
QString pleaseWait();
// Nothing to rank: the site, or every site, has no keywords yet; how to add them.
QString siteHasNoKeywords();
QString noSiteHasKeywords();
QString nothingToRetry();
// Another run (a window or the command line) holds the database.
QString anotherRunInProgress();
QString confirmStop();
// The first line of the completion message.
QString runDone();
QString runStopped();
// The lines after it: tasks without a stored position.
QString someTasksFailed(int count);
QString allTasksFailed(int count);
QString tasksStopped(int count);
// "剩余时间：约 5 分钟"; -1 while there is no estimate yet.
QString timeLeft(qint64 ms);

// The boxes that say a database change or read failed, with the database's own words.
// afterwards, when given, says what state things were left in.
QString writeFailed(const QString& what, const QString& error, const QString& afterwards = {});
QString readFailed(const QString& what, const QString& error);

} // namespace UserTexts
