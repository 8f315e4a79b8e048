#pragma once

#include "Connection.h"
#include "RankCell.h"
#include "RankMarks.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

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

// Engines per site
QString trackedEngines();
QString siteSettingsTitle();
QString siteSettingsButton();
QString siteSettingsFor(const QString& siteName);
QString engineRemovalKeepsHistory();
QString chooseAnEngine();
QString siteEnginesUnreadable();
QString siteSettingsNotSaved();
QString selectSiteForSettings();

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

QString dataMenu();
QString importKeywordsAction();
QString exportCsvAction();
QString trendAction();
QString summaryAction();

// The history grid's cells: what a tooltip and a screen reader say about one. The change since
// the previous answer reads "↑3", "↓2"...; empty when there is nothing to compare.
QString changeMark(const RankMarks::Change& change);
struct CellFacts
{
    QString keyword;
    QString engineCaption;
    QString day;
    RankCell cell;
    QString url;
    QDateTime checkedAt;
    QString failure; // why the check failed, for a cell that holds a failure
};
QString rankCellDescription(const CellFacts& facts);

// Charts
QString trendTitle(const QString& keyword);
QString summaryTitle(const QString& siteName);
QString periodLabel();
QString periodDays(int days);
QString periodAll();
QString engineLabel();
QString dayAxis();
QString positionAxis();
QString keywordCountAxis();
QString notFoundBand();
QString topCount(int top);
QString trendPoint(const QString& engineCaption, const QString& day, std::optional<int> position,
                   const QString& url);
QString noTrendData();
QString selectKeywordForTrend();
QString trendUnreadable();

// Exporting the history
QString exportCsvTitle();
QString csvFilter();
QString exportFileName(const QString& siteName, QDate day);
QString exportProgress();
QString cancel();
QString exportDone(qint64 rows, const QString& path);
QString exportFailed(const QString& error);
QString exportCancelled();

// Importing keywords
QString importKeywordsTitle();
QString keywordFileFilter();
QString keywordFileUnreadable(const QString& path, const QString& error);
QString importFromFileButton();
struct ImportCounts
{
    int added = 0;
    int blankLines = 0;
    int duplicates = 0;    // in the file, or already the site's
    int withLineBreak = 0; // a CSV field spanning lines
    int unreadable = 0;    // characters the file's encoding could not give
};
QString keywordsImported(const ImportCounts& counts);
QString keywordsNotImported();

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
