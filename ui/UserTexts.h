#pragma once

#include <QString>

// Every sentence and title the windows show, written once. Chinese, as the user reads them.
namespace UserTexts {

// Titles
QString noticeTitle(); // "温馨提示": every notice and question
QString errorTitle();  // "错误": failures and the fatal start-up message

// Start-up
QString databaseMissing();

// Choosing a current site
QString chooseCurrentSiteFirst();
QString noSiteSelected();
QString siteAlreadyCurrent();
QString siteNoLongerExists();

// Keywords
QString addKeywordTitle();
QString addKeywordPrompt();
QString keywordAdded();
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
QString siteDomainDuplicate();
QString siteAdded();
QString siteNotAdded();

// Managing sites
QString currentSiteCannotBeDeleted();
QString siteDeleted();
QString siteNotDeleted();
QString siteAndDataKept();
QString siteNotMadeCurrent();

// Site lists
QString siteListUnreadable();
QString yes();
QString no();

// History
QString historyUnreadable();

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
