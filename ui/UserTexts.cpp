/*
 * Supplies the interface's user-facing texts, one function per message, each returning a new
 * QString. Most return a fixed literal. The rest fill placeholders with arg, join parts, or pick
 * wording from an enum value or a set of counts. rankCellDescription, keywordsImported, timeLeft
 * and exportFileName combine several parts and hold the logic worth knowing.
 */
#include "UserTexts.h"

using namespace Qt::StringLiterals;

namespace UserTexts {

QString noticeTitle()
{
    return u"温馨提示"_s;
}

QString errorTitle()
{
    return u"错误"_s;
}

QString databaseMissing()
{
    return u"数据库文件没有找到,请检查。"_s;
}

// Results with wording of their own return it. Missing, NotAFile and the two opened states fall
// through to the not-found text. Only NotADatabase and Unreadable append the underlying error.
QString databaseCannotOpen(Connection::OpenResult result, const QString& error)
{
    switch (result) {
    case Connection::OpenResult::Locked:
        return u"数据库文件被其他程序锁定，请关闭正在使用它的程序后再试。"_s;
    case Connection::OpenResult::NotADatabase:
        return u"数据库文件已损坏，或者不是本程序的数据库。\n错误信息："_s + error;
    case Connection::OpenResult::MissingTables:
        return u"这个文件不是本程序的数据库（缺少网站、关键词或排名记录表）。"_s;
    case Connection::OpenResult::Unreadable:
        return u"数据库文件无法读取（没有权限，或者磁盘出错）。\n错误信息："_s + error;
    case Connection::OpenResult::Symlink:
        return u"数据库文件是一个符号链接，为了数据安全，程序不会通过链接打开它。请把真正的文件放在程序旁边。"_s;
    case Connection::OpenResult::Missing:
    case Connection::OpenResult::NotAFile:
    case Connection::OpenResult::Opened:
    case Connection::OpenResult::OpenedReadOnly:
        break;
    }
    return databaseMissing();
}

QString databaseReadOnly()
{
    return u"数据库文件是只读的：只能查看，无法保存排名。"_s;
}

QString databaseUpgraded(const QString& backupPath)
{
    return u"数据库已升级到新版本，可以分别保存每个搜索引擎的排名结果。\n升级前的数据库已备份为：\n"_s +
           backupPath;
}

QString databaseFromNewerProgram()
{
    return u"这个数据库文件来自更新版本的程序，只能查看，无法保存排名。\n请使用新版本的程序统计排名。"_s;
}

QString databaseUpgradeFailed(const QString& error)
{
    return u"数据库升级失败，数据库文件没有任何改动。\n错误信息："_s + error;
}

QString engineProfileErrors(const QStringList& errors)
{
    return u"以下搜索引擎配置文件有误，已改用程序内置的配置：\n"_s + errors.join(u'\n');
}

QString startWithASite()
{
    return u"还没有登记任何网站。\n第一步：添加一个网站，填写网站名称和域名，也可以同时填写关键词。"_s;
}

QString startWithACurrentSite()
{
    return u"还没有选择当前网站。\n下一步：选择一个网站设为当前网站，然后就可以添加关键词、点击“统计排名”。"_s;
}

QString chooseCurrentSiteFirst()
{
    return u"请先在“选择”菜单里选择一个当前网站。"_s;
}

QString noSiteSelected()
{
    return u"您还没有选择一个网站。"_s;
}

QString siteAlreadyCurrent()
{
    return u"这个网站已经是当前网站。"_s;
}

QString siteNoLongerExists()
{
    return u"这个网站已经不存在了（可能已被另一个程序删除）。"_s;
}

QString addKeywordTitle()
{
    return u"添加关键词"_s;
}

QString addKeywordPrompt()
{
    return u"请输入您要添加的关键词"_s;
}

QString addKeywordPlaceholder()
{
    return u"每行一个关键词，可以一次粘贴多行"_s;
}

QString keywordsAdded(int added, int skipped)
{
    // The chained args fill %1 then %2: keywordsAdded(5, 2) gives "已添加 5 个关键词，跳过 2 个".
    return u"已添加 %1 个关键词，跳过 %2 个"_s.arg(added).arg(skipped);
}

QString keywordAdded()
{
    return u"关键词已经成功添加，如需获取今日的排名数据。请点击 '统计排名'。"_s;
}

QString keywordDuplicate()
{
    return u"对不起，该站的同名关键词已经存在。"_s;
}

QString selectKeywordToDelete()
{
    return u"请选择一个要被删除的关键词。"_s;
}

QString confirmKeywordDeletion(const QString& keyword)
{
    return u"您选择的关键词是: "_s + keyword + u" 您真的要删除这个关键词吗？"_s;
}

QString keywordDeleted()
{
    return u"关键词已经成功删除。"_s;
}

QString keywordNotAdded()
{
    return u"关键词没有添加"_s;
}

QString keywordNotDeleted()
{
    return u"关键词没有删除"_s;
}

QString keywordTextRequired()
{
    return u"您必须输入关键词内容才能添加！"_s;
}

QString keywordTextEmptyOnChange()
{
    return u"关键词内容不能为空。如果想删除关键词。请单击删除按钮！"_s;
}

QString selectKeywordToRemove()
{
    return u"请从右边的列表里选择一个要删除的关键词，然后才能执行删除操作！"_s;
}

QString siteNameRequired()
{
    return u"网站名字不能为空！"_s;
}

QString siteDomainRequired()
{
    return u"网站域名不能为空！"_s;
}

QString siteDomainInvalid(const QString& typed)
{
    return u"“%1”不是一个网站域名。\n请只填写网站的域名，例如：example.com 或 www.example.com"_s.arg(typed);
}

QString siteDomainDuplicate()
{
    return u"对不起,该域名的网站已经存在，请不要重复添加。"_s;
}

QString siteAdded()
{
    return u"添加网站成功。如需统计数据，请到‘选择网站’菜单里设置为当前网站。"_s;
}

QString siteNotAdded()
{
    return u"网站没有添加成功"_s;
}

QString currentSiteCannotBeDeleted()
{
    return u"对不起，当前网站不能删除。"_s;
}

QString confirmSiteDeletion(const QString& siteName, qint64 keywords, qint64 records)
{
    // The two adjacent literals form one string before arg fills %1 to %3. The multi-argument arg
    // replaces all three in a single pass, so a site name that itself contains "%2" is not filled
    // in again.
    return u"您选择的网站是：%1\n它的 %2 个关键词和 %3 条排名记录会和它一起删除，删除后无法恢复。\n"
           u"您真的要删除这个网站吗？"_s.arg(siteName, QString::number(keywords), QString::number(records));
}

QString confirmSiteDeletionUncounted(const QString& siteName)
{
    return u"您选择的网站是：%1\n它的全部关键词和排名记录会和它一起删除，删除后无法恢复。\n"
           u"您真的要删除这个网站吗？"_s.arg(siteName);
}

QString siteDeleted()
{
    return u"您所选择的网站已经成功被删除!"_s;
}

QString siteNotDeleted()
{
    return u"网站没有删除"_s;
}

QString siteAndDataKept()
{
    return u"网站和它的数据都还在"_s;
}

QString siteNotMadeCurrent()
{
    return u"没能把这个网站设为当前网站"_s;
}

QString siteListUnreadable()
{
    return u"网站列表读取失败"_s;
}

QString yes()
{
    return u"是"_s;
}

QString no()
{
    return u"否"_s;
}

QString guideNotOpened(const QString& where)
{
    return u"没能打开浏览器来显示使用说明。\n使用说明在这里，可以用任何浏览器打开：\n%1"_s.arg(where);
}

QString trackedEngines()
{
    return u"跟踪的搜索引擎"_s;
}

QString siteSettingsTitle()
{
    return u"网站设置"_s;
}

QString siteSettingsButton()
{
    return u"网站设置…"_s;
}

QString siteSettingsFor(const QString& siteName)
{
    return u"网站：%1\n请勾选要统计排名的搜索引擎。"_s.arg(siteName);
}

QString engineRemovalKeepsHistory()
{
    return u"取消勾选的搜索引擎不再统计，但它的排名历史会保留，重新勾选后就能再看到。"_s;
}

QString chooseAnEngine()
{
    return u"请至少勾选一个搜索引擎。"_s;
}

QString siteEnginesUnreadable()
{
    return u"网站的搜索引擎设置读取失败"_s;
}

QString siteSettingsNotSaved()
{
    return u"网站设置没有保存"_s;
}

QString selectSiteForSettings()
{
    return u"请先在列表中选择一个网站。"_s;
}

QString settingsMenu()
{
    // The "&" marks the letter used with Alt to open the menu.
    return u"设置(&T)"_s;
}

QString engineSettingsTitle()
{
    return u"引擎设置"_s;
}

QString engineColumn()
{
    return u"搜索引擎"_s;
}

QString profileColumn()
{
    return u"使用的配置"_s;
}

QString proxyColumn()
{
    return u"代理服务器"_s;
}

QString apiKeyColumn()
{
    return u"接口密钥"_s;
}

QString proxyPlaceholder()
{
    return u"留空则使用系统的代理设置，例如 socks5://127.0.0.1:1080"_s;
}

QString apiKeyPlaceholder()
{
    return u"该搜索接口的密钥"_s;
}

QString apiKeyNotNeeded()
{
    return u"此配置不需要密钥"_s;
}

QString engineSettingsNote()
{
    return u"在中国大陆访问 Google 需要代理服务器。代理可以写成 http://主机:端口 或 "
           u"socks5://用户名:密码@主机:端口。设置保存在 data.mdb 中。\n"
           u"使用浏览器内核的配置（如 google）：代理在程序启动后第一次统计时生效，之后更改需要重新启动程序；"
           u"不能使用带用户名和密码的 SOCKS5 代理，请改用 HTTP 代理。"_s;
}

QString proxyInvalid(const QString& typed)
{
    return u"“%1”不是有效的代理服务器地址。\n请写成 http://主机:端口 或 socks5://用户名:密码@主机:端口，"
           u"或者留空使用系统的代理设置。"_s.arg(typed);
}

QString engineSettingsNotSaved()
{
    return u"引擎设置没有保存"_s;
}

QString historyUnreadable()
{
    return u"排名历史读取失败，数据库文件可能已损坏"_s;
}

QString copyCells()
{
    return u"复制"_s;
}

QString selectAllCells()
{
    return u"全选"_s;
}

QString dataMenu()
{
    return u"数据(&D)"_s;
}

QString importKeywordsAction()
{
    return u"导入关键词(&I)..."_s;
}

QString exportCsvAction()
{
    return u"导出CSV(&E)..."_s;
}

QString trendAction()
{
    return u"排名趋势(&T)"_s;
}

QString summaryAction()
{
    return u"排名概况(&O)"_s;
}

QString changeMark(const RankMarks::Change& change)
{
    using Kind = RankMarks::Change::Kind;
    // Up and Down append the number of places, so Up by 3 gives "↑3". None and Unknown give an
    // empty string, which rankCellDescription takes as no mark.
    switch (change.kind) {
    case Kind::Up:
        return u"↑"_s + QString::number(change.places);
    case Kind::Down:
        return u"↓"_s + QString::number(change.places);
    case Kind::New:
        return u"新上榜"_s;
    case Kind::Lost:
        return u"跌出100名"_s;
    case Kind::Same:
        return u"持平"_s;
    case Kind::First:
        return u"首次统计"_s;
    case Kind::None:
    case Kind::Unknown:
        break;
    }
    return {};
}

namespace {

QString placeText(const RankCell& cell)
{
    // A cell that is not found is described as beyond 100th place.
    return cell.isFound() ? u"第 %1 名"_s.arg(cell.position) : u"100 名以外"_s;
}

QString previousText(const RankCell& cell)
{
    // None and Unknown give an empty string, which leaves the previous place out of the
    // description.
    switch (cell.previous) {
    case RankCell::Previous::Found:
        return u"上次第 %1 名"_s.arg(cell.previousPosition);
    case RankCell::Previous::NotFound:
        return u"上次 100 名以外"_s;
    case RankCell::Previous::None:
    case RankCell::Previous::Unknown:
        break;
    }
    return {};
}

} // namespace

// The first line is keyword · engine · day, and an empty cell stops after noting that nothing was
// checked that day. An answer adds a rank line with its change in brackets, such as "排名：第 5
// 名（↑3，上次第 8 名）", and then the address if there is one. Next comes the check time, when it is
// valid. The last line is the outcome's text for an answer, or facts.failure otherwise.
QString rankCellDescription(const CellFacts& facts)
{
    QStringList lines{facts.keyword + u" · "_s + facts.engineCaption + u" · "_s + facts.day};
    const RankCell& cell = facts.cell;
    if (cell.isEmpty()) {
        lines.append(u"当天没有统计"_s);
        return lines.join(u'\n');
    }
    if (cell.isAnswer()) {
        QString rank = u"排名："_s + placeText(cell);
        QStringList change;
        if (const QString mark = changeMark(RankMarks::change(cell)); !mark.isEmpty())
            change.append(mark);
        if (const QString previous = previousText(cell); !previous.isEmpty())
            change.append(previous);
        if (!change.isEmpty())
            rank += u"（"_s + change.join(u"，"_s) + u"）"_s;
        lines.append(rank);
        if (!facts.url.isEmpty())
            lines.append(u"网址："_s + facts.url);
    }
    if (facts.checkedAt.isValid()) {
        const QDate day = facts.checkedAt.date();
        // Month and day are unpadded; the time is HH:mm.
        lines.append(u"统计时间：%1-%2-%3 %4"_s.arg(day.year())
                         .arg(day.month())
                         .arg(day.day())
                         .arg(facts.checkedAt.time().toString(u"HH:mm"_s)));
    }
    lines.append(u"结果："_s + (cell.isAnswer() ? RankOutcomes::displayText(cell.outcome()) : facts.failure));
    return lines.join(u'\n');
}

QString trendTitle(const QString& keyword)
{
    return u"排名趋势 - "_s + keyword;
}

QString summaryTitle(const QString& siteName)
{
    return u"排名概况 - "_s + siteName;
}

QString periodLabel()
{
    return u"时间范围(&P):"_s;
}

QString periodDays(int days)
{
    return u"最近 %1 天"_s.arg(days);
}

QString periodAll()
{
    return u"全部"_s;
}

QString engineLabel()
{
    return u"搜索引擎(&E):"_s;
}

QString dayAxis()
{
    return u"日期"_s;
}

QString positionAxis()
{
    return u"排名"_s;
}

QString keywordCountAxis()
{
    return u"关键词数"_s;
}

QString notFoundBand()
{
    return u"100+"_s;
}

QString topCount(int top)
{
    return u"前 %1 名"_s.arg(top);
}

QString trendPoint(const QString& engineCaption, const QString& day, std::optional<int> position,
                   const QString& url)
{
    QString text =
        engineCaption + u" "_s + day + u"："_s + (position ? u"第 %1 名"_s.arg(*position) : u"100 名以外"_s);
    if (!url.isEmpty())
        text += u"\n"_s + url;
    return text;
}

QString noTrendData()
{
    return u"这段时间没有排名记录。"_s;
}

QString selectKeywordForTrend()
{
    return u"请先在关键词列表里选择一个关键词。"_s;
}

QString trendUnreadable()
{
    return u"排名趋势读取失败"_s;
}

QString exportCsvTitle()
{
    return u"导出CSV"_s;
}

QString csvFilter()
{
    return u"CSV 文件 (*.csv)"_s;
}

QString exportFileName(const QString& siteName, QDate day)
{
    // Characters Windows does not allow in file names become "_".
    QString name = siteName.trimmed();
    for (QChar& c : name) {
        // Each backslash, slash, colon, star, question mark, quote, angle bracket and bar, and any
        // control character below 0x20, is replaced. For example, "a/b" gives "a_b-排名历史-" followed
        // by the yyyyMMdd day and ".csv".
        if (QStringView(u"\\/:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    if (name.isEmpty())
        name = u"网站"_s;
    return name + u"-排名历史-"_s + day.toString(u"yyyyMMdd"_s) + u".csv"_s;
}

QString exportProgress()
{
    return u"正在导出排名历史……"_s;
}

QString cancel()
{
    return u"取消"_s;
}

QString exportDone(qint64 rows, const QString& path)
{
    return u"已导出 %1 条排名记录到：\n%2"_s.arg(rows).arg(path);
}

QString exportFailed(const QString& error)
{
    return u"导出失败，没有写入文件。\n错误信息："_s + error;
}

QString exportCancelled()
{
    return u"导出已取消，没有写入文件。"_s;
}

QString importKeywordsTitle()
{
    return u"导入关键词"_s;
}

QString keywordFileFilter()
{
    return u"关键词文件 (*.txt *.csv);;所有文件 (*)"_s;
}

QString keywordFileUnreadable(const QString& path, const QString& error)
{
    return u"无法读取文件 %1。\n错误信息：%2"_s.arg(path, error);
}

QString importFromFileButton()
{
    return u"从文件导入(&I)..."_s;
}

QString keywordsImported(const ImportCounts& counts)
{
    QStringList reasons;
    if (counts.blankLines > 0)
        reasons.append(u"空行 %1"_s.arg(counts.blankLines));
    if (counts.duplicates > 0)
        reasons.append(u"重复 %1"_s.arg(counts.duplicates));
    if (counts.withLineBreak > 0)
        reasons.append(u"含换行 %1"_s.arg(counts.withLineBreak));
    if (counts.unreadable > 0)
        reasons.append(u"无法识别 %1"_s.arg(counts.unreadable));
    // skipped sums all four reasons, while reasons lists only the non-zero ones. Added 10 with 2
    // blank lines and 1 duplicate gives "已导入 10 个关键词，跳过 3 个（空行 2，重复 1）。".
    const int skipped = counts.blankLines + counts.duplicates + counts.withLineBreak + counts.unreadable;
    if (skipped == 0)
        return u"已导入 %1 个关键词。"_s.arg(counts.added);
    return u"已导入 %1 个关键词，跳过 %2 个（%3）。"_s.arg(counts.added)
        .arg(skipped)
        .arg(reasons.join(u"，"_s));
}

QString keywordsNotImported()
{
    return u"关键词没有导入"_s;
}

QString pleaseWait()
{
    return u"请耐心等待任务完成，然后才能进行进一步操作。"_s;
}

QString siteHasNoKeywords()
{
    return u"这个网站还没有关键词，没有可以统计的排名。\n请先点击工具栏上的“添加关键词”添加关键词，然后再点击“统计排名”。"_s;
}

QString noSiteHasKeywords()
{
    return u"还没有任何网站添加了关键词，没有可以统计的排名。\n请先选择网站，并点击工具栏上的“添加关键词”添加关键词。"_s;
}

QString nothingToRetry()
{
    return u"本站今天的每个关键词在每个搜索引擎上都已记录了排名，没有需要重试的项目。"_s;
}

QString anotherRunInProgress()
{
    return u"另一个排名统计（可能是定时运行的命令行统计）正在使用这个数据库，请等它结束后再试。"_s;
}

QString confirmStop()
{
    return u"确定要停止统计吗？\n已经记录的排名会保留，其余的关键词不再查询。"_s;
}

QString runDone()
{
    return u"操作完成。请点击确定继续。"_s;
}

QString runStopped()
{
    return u"统计已停止。请点击确定继续。"_s;
}

QString someTasksFailed(int count)
{
    return u"其中 %1 项查询失败，未记录排名："_s.arg(count);
}

QString allTasksFailed(int count)
{
    return u"全部 %1 项查询都失败了，没有记录任何排名。"_s.arg(count);
}

QString tasksStopped(int count)
{
    return u"其中 %1 项因停止而没有统计，未记录排名；可以稍后点击“重试失败项”补上。"_s.arg(count);
}

QString timeLeft(qint64 ms)
{
    // A negative value means there is no estimate yet.
    if (ms < 0)
        return u"剩余时间：正在估算…"_s;
    if (ms < 60'000)
        return u"剩余时间：不到 1 分钟"_s;
    // Adding 59,999 before dividing rounds up to whole minutes: 61,000 ms gives 2 minutes.
    // 5,400,000 ms gives 90 minutes, shown as 1 hour 30 minutes; 3,600,000 ms gives 60 minutes,
    // shown as 1 hour with no minutes part.
    const qint64 minutes = (ms + 59'999) / 60'000;
    if (minutes < 60)
        return u"剩余时间：约 %1 分钟"_s.arg(minutes);
    if (minutes % 60 == 0)
        return u"剩余时间：约 %1 小时"_s.arg(minutes / 60);
    return u"剩余时间：约 %1 小时 %2 分钟"_s.arg(minutes / 60).arg(minutes % 60);
}

QString verificationTitle()
{
    return u"需要人工验证"_s;
}

QString verificationPrompt(const QString& engineName, bool consent)
{
    // consent picks the terms-of-use wording over the human-check wording; engineName fills %1 in
    // both parts of the message.
    const QString what =
        consent ? u"%1 要求先同意它的使用条款。请在下面的页面中点击同意（例如“全部接受”）。"_s
                : u"%1 要求人工验证。请在下面的页面中按提示完成验证（例如勾选“我不是机器人”）。"_s;
    return what.arg(engineName) +
           u"\n页面出现搜索结果后，本窗口会自动关闭，%1 的统计从刚才的关键词继续；"
           u"也可以点“完成”继续，或点“跳过此引擎”，%1 的其余关键词本次不再统计。其他搜索引擎不受影响。"_s.arg(
               engineName);
}

QString verificationDone()
{
    return u"完成"_s;
}

QString verificationSkip()
{
    return u"跳过此引擎"_s;
}

QString writeFailed(const QString& what, const QString& error, const QString& afterwards)
{
    // afterwards is optional; when it is given, it follows the failure after a comma.
    const QString state = afterwards.isEmpty() ? QString() : u"，"_s + afterwards;
    return what + u"：数据库写入失败"_s + state + u"。\n错误信息："_s + error;
}

QString readFailed(const QString& what, const QString& error)
{
    // The error goes on its own line after what failed.
    return what + u"。\n错误信息："_s + error;
}

} // namespace UserTexts
