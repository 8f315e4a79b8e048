/*
 * Checks the engine profiles. `EngineProfiles::builtIn()` reads the profiles bundled as resources,
 * and `EngineProfiles::load(dir)` lets JSON files in the engines folder under `dir` replace
 * built-in profiles or add new ones. `EngineProfileLoader::fromJson` parses one file, fills in
 * defaults for keys left out, and collects every problem as "file 第 N 行：" followed by a message.
 * The cases pin down the built-in set and its pacing, that each documented key is read, one error
 * on the right line for each malformed edit of Probe, and that a bad override leaves the built-in
 * profile in use.
 */
#include "EngineProfileLoader.h"
#include "EngineProfiles.h"
#include "ResultLinks.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using BlockKind = EngineProfile::BlockKind;

class TestEngineProfiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInProfiles_data();
    void builtInProfiles();
    void googleThreeWays();
    void todaysProfilesPacePolitely_data();
    void todaysProfilesPacePolitely();
    void oldProfilesKeepTheProgramsRequests_data();
    void oldProfilesKeepTheProgramsRequests();
    void defaultsForKeysLeftOut();
    void readsEveryKey();
    void malformedProfile_data();
    void malformedProfile();
    void everyProblemIsReported();
    void overrideReplacesBuiltIn();
    void overrideWithNewIdAddsAProfile();
    void malformedOverrideKeepsTheBuiltIn();
    void noEnginesFolderIsNoProblem();
};

namespace {

// A valid profile; the malformed cases each change one thing in it, so the line of every key
// below is known.
const QByteArray Probe = R"({
  "id": "probe",
  "engine": "probe",
  "name": "探针",
  "request": {
    "url": "https://search.example.com/find?q={q}&first={offset}",
    "pageSize": 10
  },
  "page": {
    "sentinel": "//ol[@id='results']",
    "items": "//ol[@id='results']/li",
    "link": "a/@href"
  },
  "blocked": [
    { "kind": "captcha", "status": [429] }
  ],
  "pacing": {
    "pauseSeconds": [1, 2]
  }
}
)";

// Builds each malformed case from Probe by replacing text, and stops the whole run if the text is
// missing. Without that stop, a row could silently test the valid profile and fail for the wrong
// reason.
QByteArray changed(const QByteArray& from, const QByteArray& to)
{
    QByteArray json = Probe;
    if (!json.contains(from))
        qFatal("the probe profile has no %s", from.constData());
    return json.replace(from, to);
}

// True only when the file opened and every byte was written, so a short write fails the QVERIFY
// around the call.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns an empty array when the resource is missing. The `contains()` checks in the callers then
// fail cleanly instead of editing nothing.
QByteArray builtInJson(const QString& id)
{
    QFile file(u":/engines/%1.json"_s.arg(id));
    EngineProfiles::builtIn(); // registers the resources
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Ten rows, matching the count checked at `ids().size()`, so every built-in profile has a row and
// a new one needs a row here.
void TestEngineProfiles::builtInProfiles_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");

    // Both ways of asking Baidu and Google file their positions under the same engine; Baidu's
    // mobile pages rank differently from its PC pages and have a history of their own.
    QTest::newRow("baidu") << u"baidu"_s << u"baidu"_s << u"百度"_s << u"Baidu"_s;
    // The 2010 and current Baidu profiles share the engine key "baidu", while the mobile profile
    // has its own key, name and caption.
    QTest::newRow("baidu-2010") << u"baidu-2010"_s << u"baidu"_s << u"百度"_s << u"Baidu"_s;
    QTest::newRow("baidu-mobile") << u"baidu-mobile"_s << u"baidu-mobile"_s << u"百度手机"_s << u"百度M"_s;
    QTest::newRow("bing-cn") << u"bing-cn"_s << u"bing-cn"_s << u"必应"_s << u"必应"_s;
    QTest::newRow("google") << u"google"_s << u"google"_s << u"Google"_s << u"Google"_s;
    QTest::newRow("google-2010") << u"google-2010"_s << u"google"_s << u"Google"_s << u"Google"_s;
    QTest::newRow("google-api") << u"google-api"_s << u"google"_s << u"Google"_s << u"Google"_s;
    QTest::newRow("google-http") << u"google-http"_s << u"google"_s << u"Google"_s << u"Google"_s;
    QTest::newRow("so360") << u"so360"_s << u"so360"_s << u"360搜索"_s << u"360"_s;
    QTest::newRow("sogou") << u"sogou"_s << u"sogou"_s << u"搜狗"_s << u"搜狗"_s;
}

void TestEngineProfiles::builtInProfiles()
{
    QFETCH(QString, id);
    QFETCH(QString, engine);
    QFETCH(QString, name);
    QFETCH(QString, caption);

    const EngineProfiles profiles = EngineProfiles::builtIn();
    QVERIFY2(profiles.errors().isEmpty(), qPrintable(profiles.errors().join(u'\n')));
    // The built-in set holds exactly ten profiles, with no loading errors.
    QCOMPARE(profiles.ids().size(), 10);
    const EngineProfile* profile = profiles.find(id);
    QVERIFY(profile);
    QCOMPARE(profile->id, id);
    QCOMPARE(profile->engine, engine);
    QCOMPARE(profile->name, name);
    QCOMPARE(profile->caption, caption);
    QVERIFY(!profile->comment.isEmpty());
    // A profile that came from resources has an empty source file. Only an override read from disk
    // reports its path, as `overrideReplacesBuiltIn` checks.
    QVERIFY(profiles.sourceFile(id).isEmpty());
}

void TestEngineProfiles::googleThreeWays()
{
    const EngineProfiles profiles = EngineProfiles::builtIn();
    // Google answers plain HTTP with a JavaScript wall: the default asks through a browser.
    const EngineProfile google = *profiles.find(u"google"_s);
    QCOMPARE(google.fetchMode, EngineProfile::FetchMode::Browser);
    // The browser is given longer than a plain HTTP request before it times out.
    QVERIFY(google.browserTimeoutMs > google.request.timeoutMs);

    // The same request and rules over HTTP, which must see the wall for what it is.
    const EngineProfile http = *profiles.find(u"google-http"_s);
    QCOMPARE(http.fetchMode, EngineProfile::FetchMode::Http);
    // The HTTP variant asks the same URL and reads the same sentinel and items. Its block rules
    // match Google's in number and include a javascript-wall rule.
    QCOMPARE(http.request.urlTemplate, google.request.urlTemplate);
    QCOMPARE(http.page.sentinel, google.page.sentinel);
    QCOMPARE(http.page.items, google.page.items);
    QCOMPARE(http.blocked.size(), google.blocked.size());
    QVERIFY(std::any_of(http.blocked.cbegin(), http.blocked.cend(), [](const EngineProfile::BlockRule& rule) {
        return rule.kind == BlockKind::JavascriptWall;
    }));

    // A search API with the user's own key: a refused key and a used-up quota are blocks, never
    // positions, and the key comes from the settings only.
    const EngineProfile api = *profiles.find(u"google-api"_s);
    QCOMPARE(api.fetchMode, EngineProfile::FetchMode::Api);
    QVERIFY(api.request.urlTemplate.contains(u"{key}"_s));
    // The URL needs a `{key}` placeholder, but the built-in profile carries no key of its own.
    QVERIFY(api.api.key.isEmpty());
    QCOMPARE(api.api.resultsPath, u"organic_results"_s);
    QCOMPARE(api.api.linkPath, u"link"_s);
    QCOMPARE(api.api.positionPath, u"position"_s);
    // Maps each listed status to the kind of the rule that lists it. A status on two rules keeps
    // the later rule's kind, because `QHash::insert` replaces the value.
    QHash<int, BlockKind> byStatus;
    for (const EngineProfile::BlockRule& rule : api.blocked) {
        for (int status : rule.statuses)
            byStatus.insert(status, rule.kind);
    }
    QCOMPARE(byStatus.value(401), BlockKind::BadKey);
    QCOMPARE(byStatus.value(403), BlockKind::BadKey);
    QCOMPARE(byStatus.value(429), BlockKind::Quota);
    QVERIFY(api.pacing.stopOnBlock);
}

// Pause bounds in milliseconds. Both Google profiles wait longest, Baidu PC shortest, and the
// other four share 3 to 6 seconds.
void TestEngineProfiles::todaysProfilesPacePolitely_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("minPauseMs");
    QTest::addColumn<int>("maxPauseMs");

    QTest::newRow("baidu") << u"baidu"_s << 2000 << 5000;
    QTest::newRow("google") << u"google"_s << 5000 << 10000;
    QTest::newRow("baidu-mobile") << u"baidu-mobile"_s << 3000 << 6000;
    QTest::newRow("so360") << u"so360"_s << 3000 << 6000;
    QTest::newRow("sogou") << u"sogou"_s << 3000 << 6000;
    QTest::newRow("bing-cn") << u"bing-cn"_s << 3000 << 6000;
    QTest::newRow("google-http") << u"google-http"_s << 5000 << 10000;
}

void TestEngineProfiles::todaysProfilesPacePolitely()
{
    QFETCH(QString, id);
    QFETCH(int, minPauseMs);
    QFETCH(int, maxPauseMs);

    // Unpaced requests bring the captcha after a few dozen pages; one captcha ends the engine.
    const EngineProfile profile = *EngineProfiles::builtIn().find(id);
    // One request at a time with a random pause between requests. Each profile retries at least
    // once, stops on a block, asks over https and has at least one block rule.
    QCOMPARE(profile.pacing.concurrency, 1);
    QCOMPARE(profile.pacing.minPauseMs, minPauseMs);
    QCOMPARE(profile.pacing.maxPauseMs, maxPauseMs);
    QVERIFY(profile.pacing.retries > 0);
    QVERIFY(profile.pacing.stopOnBlock);
    QVERIFY(profile.request.urlTemplate.startsWith(u"https://"_s));
    QCOMPARE(profile.response.defaultCharset, "UTF-8"_ba);
    QVERIFY(!profile.blocked.isEmpty());
    // None of these profiles sets a link regex, unlike the 2010 profiles below, which carry the
    // ResultLinks patterns.
    QVERIFY(profile.page.linkRegex.isEmpty());
}

void TestEngineProfiles::oldProfilesKeepTheProgramsRequests_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("url");
    QTest::addColumn<EngineProfile::KeywordEncoding>("encoding");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("pattern");

    // What the program has always asked the two engines.
    QTest::newRow("google-2010") << u"google-2010"_s
                                 << u"http://www.google.com/search?hl=zh-CN&q={q}&start={offset}"_s
                                 << EngineProfile::KeywordEncoding::Utf8 << "UTF-8"_ba
                                 << ResultLinks::GooglePattern.toString();
    // Baidu's 2010 request encodes the keyword as GBK and reads pages as GB18030, while Google's
    // uses UTF-8 both ways.
    QTest::newRow("baidu-2010") << u"baidu-2010"_s << u"http://www.baidu.com/s?wd={q}&pn={offset}&usm=1"_s
                                << EngineProfile::KeywordEncoding::Gbk << "GB18030"_ba
                                << ResultLinks::BaiduPattern.toString();
}

void TestEngineProfiles::oldProfilesKeepTheProgramsRequests()
{
    QFETCH(QString, id);
    QFETCH(QString, url);
    QFETCH(EngineProfile::KeywordEncoding, encoding);
    QFETCH(QByteArray, charset);
    QFETCH(QString, pattern);

    const EngineProfile profile = *EngineProfiles::builtIn().find(id);
    QCOMPARE(profile.fetchMode, EngineProfile::FetchMode::Http);
    QCOMPARE(profile.request.urlTemplate, url);
    QCOMPARE(profile.request.keywordEncoding, encoding);
    // Both ask for ten results a page and up to ten pages.
    QCOMPARE(profile.request.pageSize, 10);
    QCOMPARE(profile.request.maxPages, 10);
    QCOMPARE(profile.response.defaultCharset, charset);
    QCOMPARE(profile.page.linkRegex, pattern);
    // All requests at once, no pause, no retry, no block detection: as the program has always
    // run its queries.
    QCOMPARE(profile.pacing.concurrency, 0);
    QCOMPARE(profile.pacing.minPauseMs, 0);
    QCOMPARE(profile.pacing.maxPauseMs, 0);
    QCOMPARE(profile.pacing.retries, 0);
    QVERIFY(profile.blocked.isEmpty());
    // No empty-page rules either, so these profiles never report a page as having no results.
    QVERIFY(profile.empty.isEmpty());
}

// A minimal profile with no "id", "fetch", "response" or "pacing" shows every default the loader
// fills in.
void TestEngineProfiles::defaultsForKeysLeftOut()
{
    QStringList errors;
    const std::optional<EngineProfile> profile = EngineProfileLoader::fromJson(
        R"({"engine": "probe", "name": "探针", "request": {"url": "https://s.example.com/?q={q}"},
            "page": {"sentinel": "//ol", "items": "//ol/li", "link": "a/@href"}})",
        u"engines/probe.json"_s, &errors);
    QVERIFY2(profile, qPrintable(errors.join(u'\n')));
    // With no "id" key, the id is the file name without folder or extension: "engines/probe.json"
    // gives "probe".
    QCOMPARE(profile->id, u"probe"_s); // from the file name
    QCOMPARE(profile->fetchMode, EngineProfile::FetchMode::Http);
    QCOMPARE(profile->request.keywordEncoding, EngineProfile::KeywordEncoding::Utf8);
    QCOMPARE(profile->request.pageSize, 10);
    QCOMPARE(profile->request.maxPages, 10);
    QCOMPARE(profile->request.maxRedirects, 5);
    QCOMPARE(profile->request.timeoutMs, 30000);
    // When "charset" is left out, the default is the lowercase "utf-8", compared byte for byte.
    QCOMPARE(profile->response.defaultCharset, "utf-8"_ba);
    QVERIFY(profile->page.countCards);
    // Concurrency defaults to 1, not the 0 that the 2010 profiles set.
    QCOMPARE(profile->pacing.concurrency, 1);
    QCOMPARE(profile->pacing.minPauseMs, 0);
    QCOMPARE(profile->pacing.maxPauseMs, 0);
    QCOMPARE(profile->pacing.retries, 0);
    QVERIFY(profile->pacing.stopOnBlock);
    QCOMPARE(profile->browserTimeoutMs, 30000);
}

void TestEngineProfiles::readsEveryKey()
{
    // Every key the user guide documents, each set away from its default: a key the loader
    // spells differently from the guide fails here.
    const QByteArray json = R"({
      "id": "full", "engine": "full", "name": "全部", "comment": "每个键", "fetch": "api",
      "request": {
        "url": "https://api.example.com/search?engine=google&q={q}&start={offset}&first={offset1}&p={page}&api_key={key}",
        "keywordEncoding": "gbk", "pageSize": 20, "maxPages": 5,
        "headers": {"User-Agent": "KeyRank", "Accept-Language": "zh-CN"},
        "cookies": {"SOCS": "CAESHAgBEhIaAB"},
        "ownHosts": ["example.com", "Example.NET"], "maxRedirects": 2, "timeoutSeconds": 12.5
      },
      "response": {"charset": "gb2312"},
      "page": {
        "sentinel": "//main", "items": "//main/article", "link": "a/@href", "target": "@data-url",
        "targetShown": true, "unwrapParameter": "u", "unwrapDecode": "bing-ck", "exclude": "@data-ad",
        "card": "@data-card", "countCards": false,
        "nextPage": "//a[@rel='next']", "comment": "注释可以放在任何对象中"
      },
      "blocked": [
        {"kind": "rate-limit", "status": 429, "location": "/sorry/", "text": "slow down", "xpath": "//form",
         "emptyBody": true},
        {"kind": "bad-key", "status": [401, 403]},
        {"kind": "quota", "text": "quota"},
        {"kind": "consent", "location": "consent"},
        {"kind": "javascript-wall", "xpath": "//noscript"}
      ],
      "empty": [{"text": "没有结果"}, {"xpath": "//p[@class='none']"}],
      "pacing": {"concurrency": 3, "pauseSeconds": [0.5, 1.25], "retries": 2, "retryBackoffSeconds": 4,
                 "stopOnBlock": false},
      "api": {"resultsPath": "organic_results", "linkPath": "link", "positionPath": "position",
              "errorPath": "error.message", "nextPath": "serpapi_pagination.next"},
      "browser": {"timeoutSeconds": 60}
    })";
    // The file name "full.json" matches the "id", so the id check passes.
    QStringList errors;
    const std::optional<EngineProfile> profile = EngineProfileLoader::fromJson(json, u"full.json"_s, &errors);
    QVERIFY2(profile, qPrintable(errors.join(u'\n')));
    const EngineProfile& p = *profile;
    QCOMPARE(p.comment, u"每个键"_s);
    QCOMPARE(p.fetchMode, EngineProfile::FetchMode::Api);
    QCOMPARE(p.request.keywordEncoding, EngineProfile::KeywordEncoding::Gbk);
    QCOMPARE(p.request.pageSize, 20);
    QCOMPARE(p.request.maxPages, 5);
    QCOMPARE(p.request.headers.size(), 2);
    // Header pairs are stored as byte arrays, both of them, in a list.
    QVERIFY(p.request.headers.contains(std::pair("User-Agent"_ba, "KeyRank"_ba)));
    QCOMPARE(p.request.cookies, (QList<std::pair<QByteArray, QByteArray>>{{"SOCS", "CAESHAgBEhIaAB"}}));
    // Own hosts are lowercased: "Example.NET" is stored as "example.net".
    QCOMPARE(p.request.ownHosts, (QStringList{u"example.com"_s, u"example.net"_s}));
    QCOMPARE(p.request.maxRedirects, 2);
    // Seconds become milliseconds: a timeout of 12.5 seconds is stored as 12500 ms.
    QCOMPARE(p.request.timeoutMs, 12500);
    // "gb2312" is stored as "GB18030".
    QCOMPARE(p.response.defaultCharset, "GB18030"_ba);
    QCOMPARE(p.page.target, u"@data-url"_s);
    QVERIFY(p.page.targetShown);
    QCOMPARE(p.page.unwrapParameter, u"u"_s);
    QCOMPARE(p.page.unwrapDecoding, EngineProfile::UnwrapDecoding::BingCk);
    // A single "exclude" string becomes a list of one.
    QCOMPARE(p.page.exclude, QStringList{u"@data-ad"_s});
    QCOMPARE(p.page.card, u"@data-card"_s);
    QVERIFY(!p.page.countCards);
    QCOMPARE(p.page.nextPage, u"//a[@rel='next']"_s);
    QCOMPARE(p.blocked.size(), 5);
    const EngineProfile::BlockRule& first = p.blocked[0];
    QCOMPARE(first.kind, BlockKind::RateLimit);
    // A lone status number becomes a list of one, and the array form at `blocked[1]` keeps both
    // entries.
    QCOMPARE(first.statuses, QList<int>{429});
    QCOMPARE(first.locationRegex, u"/sorry/"_s);
    QCOMPARE(first.bodyText, u"slow down"_s);
    QCOMPARE(first.xpath, u"//form"_s);
    QVERIFY(first.emptyBody);
    QCOMPARE(p.blocked[1].kind, BlockKind::BadKey);
    QCOMPARE(p.blocked[1].statuses, (QList<int>{401, 403}));
    QCOMPARE(p.blocked[2].kind, BlockKind::Quota);
    QCOMPARE(p.blocked[3].kind, BlockKind::Consent);
    QCOMPARE(p.blocked[4].kind, BlockKind::JavascriptWall);
    QCOMPARE(p.empty.size(), 2);
    QCOMPARE(p.empty[0].bodyText, u"没有结果"_s);
    QCOMPARE(p.empty[1].xpath, u"//p[@class='none']"_s);
    QCOMPARE(p.pacing.concurrency, 3);
    // A pause of [0.5, 1.25] seconds becomes 500 and 1250 ms, and the 4-second backoff becomes
    // 4000 ms.
    QCOMPARE(p.pacing.minPauseMs, 500);
    QCOMPARE(p.pacing.maxPauseMs, 1250);
    QCOMPARE(p.pacing.retries, 2);
    QCOMPARE(p.pacing.retryBackoffMs, 4000);
    QVERIFY(!p.pacing.stopOnBlock);
    QCOMPARE(p.api.resultsPath, u"organic_results"_s);
    QCOMPARE(p.api.linkPath, u"link"_s);
    QCOMPARE(p.api.positionPath, u"position"_s);
    QCOMPARE(p.api.errorPath, u"error.message"_s);
    QCOMPARE(p.api.nextPath, u"serpapi_pagination.next"_s);
    // "browser.timeoutSeconds" 60 is stored as 60000 ms.
    QCOMPARE(p.browserTimeoutMs, 60000);
}

void TestEngineProfiles::malformedProfile_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");

    QTest::newRow("a bad number") << changed(R"("pageSize": 10)", R"("pageSize": 1O)") << 7 << u"缺少逗号"_s;
    QTest::newRow("a missing colon") << changed(R"("link": "a/@href")", R"("link" "a/@href")") << 12
                                     << u"冒号"_s;
    // The parser notices these on the next line; the user is sent to the line to fix.
    QTest::newRow("a missing comma") << changed(R"("engine": "probe",)", R"("engine": "probe")") << 3
                                     << u"逗号"_s;
    QTest::newRow("a missing comma after an array") << changed(R"(    { "kind": "captcha", "status": [429] }
  ],)",
                                                               R"(    { "kind": "captcha", "status": [429] }
  ])") << 16 << u"逗号"_s;
    // A comma after the last member of "pacing" is reported on its own line, 18.
    QTest::newRow("a comma after the last member")
        << changed(R"("pauseSeconds": [1, 2])", R"("pauseSeconds": [1, 2],)") << 18
        << u"最后一项后面不能有逗号"_s;
    QTest::newRow("url without {q}") << changed("q={q}", "q=flowers") << 6 << u"request.url 缺少 {q}"_s;
    QTest::newRow("url with an unknown placeholder")
        << changed("{offset}", "{start}") << 6 << u"{start} 不是可用的占位符"_s;
    QTest::newRow("url that is no web address")
        << changed("https://search.example.com", "search.example.com") << 6 << u"不是有效的"_s;
    QTest::newRow("an XPath that does not compile")
        << changed(R"("//ol[@id='results']/li")", R"("//ol[@id='results'/li")") << 11
        << u"page.items 的 XPath 表达式无法使用"_s;
    QTest::newRow("an XPath calling a function that does not exist")
        << changed(R"("a/@href")", R"x("href(a)")x") << 12 << u"不存在的函数"_s;
    QTest::newRow("a regex that does not compile") << changed(R"("status": [429])", R"("location": "sorry(")")
                                                   << 15 << u"blocked[0].location 的正则表达式无法编译"_s;
    QTest::newRow("a link regex without a group") << changed(R"x("sentinel": "//ol[@id='results']",
    "items": "//ol[@id='results']/li",
    "link": "a/@href")x",
                                                             R"x("linkRegex": "<a href=\"[^\"]+\">")x")
                                                  << 10 << u"page.linkRegex 没有捕获组"_s;
    // Only "percent" and "bing-ck" are accepted as "unwrapDecode" values.
    QTest::newRow("an unknown way to decode a wrapped link")
        << changed(R"("link": "a/@href")",
                   R"("link": "a/@href", "unwrapParameter": "u", "unwrapDecode": "base64")")
        << 12 << u"page.unwrapDecode 只能是 percent 或 bing-ck"_s;
    // Without the parameter there is nothing to decode: the rule would silently do nothing.
    QTest::newRow("a decoding without the parameter it decodes")
        << changed(R"("link": "a/@href")", R"("link": "a/@href", "unwrapDecode": "bing-ck")") << 12
        << u"要与 page.unwrapParameter 一起使用"_s;
    QTest::newRow("an unknown block kind") << changed(R"("kind": "captcha")", R"("kind": "robot-check")")
                                           << 15 << u"“robot-check”不是可用的种类"_s;
    // Removing ', "status": [429]' leaves the rule with a kind and nothing to match.
    QTest::newRow("a block rule without a condition")
        << changed(R"(, "status": [429])", "") << 15 << u"没有任何条件"_s;
    // 42 is refused as a status where 429 passes.
    QTest::newRow("a status that is none") << changed("[429]", "[42]") << 15 << u"HTTP 状态码"_s;
    QTest::newRow("shortest pause longer than the longest")
        << changed("[1, 2]", "[5, 2]") << 18 << u"最短停顿 5 秒大于最长停顿 2 秒"_s;
    QTest::newRow("a negative pause") << changed("[1, 2]", "[-1, 2]") << 18 << u"不能为负数"_s;
    QTest::newRow("a pause of three numbers") << changed("[1, 2]", "[1, 2, 3]") << 18 << u"两个秒数"_s;
    // Key names are matched exactly, so "pagesize" is reported as unknown rather than read as
    // "pageSize".
    QTest::newRow("a misspelt key") << changed(R"("pageSize")", R"("pagesize")") << 7
                                    << u"request.pagesize 是不认识的键"_s;
    // "pageSize" must be a JSON integer from 1 to 100. The string "10" is refused, not converted.
    QTest::newRow("a number written as text") << changed(R"("pageSize": 10)", R"("pageSize": "10")") << 7
                                              << u"request.pageSize 应为 1 到 100 之间的整数"_s;
    QTest::newRow("an id that is not the file's name")
        << changed(R"("id": "probe")", R"("id": "other")") << 2 << u"这个文件应命名为 other.json"_s;
    // The inserted "response" object sits on the "pacing" line, 17, so the unknown charset is
    // reported there.
    QTest::newRow("an unknown charset")
        << changed(R"("pacing": {)", R"("response": {"charset": "x-klingon"}, "pacing": {)") << 17
        << u"不是程序认识的字符集"_s;
    QTest::newRow("an unknown way to fetch")
        << changed(R"("name": "探针",)", R"("name": "探针", "fetch": "ftp",)") << 4
        << u"fetch 只能是 http、browser 或 api"_s;
    // A header value holding CR LF is refused, since it could end the header line and start
    // another.
    QTest::newRow("a header value that would end the line")
        << changed(R"("pageSize": 10)", R"("pageSize": 10, "headers": {"X-A": "a\r\nX-B: b"})") << 7
        << u"request.headers.X-A 的值含有不能使用的字符"_s;
    // An api profile must say where its results are. Setting only "linkPath" is not enough.
    QTest::newRow("an API profile without the path to its results")
        << changed(R"("name": "探针",)", R"("name": "探针", "fetch": "api", "api": {"linkPath": "link"},)")
        << 4 << u"缺少 api.resultsPath"_s;
    QTest::newRow("not an object at all") << "[1, 2]"_ba << 1 << u"文件应以 { 开始"_s;
}

void TestEngineProfiles::malformedProfile()
{
    QFETCH(QByteArray, json);
    QFETCH(int, line);
    QFETCH(QString, says);

    QStringList errors;
    const std::optional<EngineProfile> profile =
        EngineProfileLoader::fromJson(json, u"engines/probe.json"_s, &errors);
    QVERIFY(!profile);
    // Each row changes one thing, so exactly one error is expected, prefixed with the file name
    // and line.
    QCOMPARE(errors.size(), 1);
    const QString expected = u"engines/probe.json 第 %1 行："_s.arg(line);
    QVERIFY2(errors[0].startsWith(expected), qPrintable(errors[0]));
    QVERIFY2(errors[0].contains(says), qPrintable(errors[0]));
}

void TestEngineProfiles::everyProblemIsReported()
{
    // One round of editing should fix them all, not one per attempt.
    QByteArray json = changed("q={q}", "q=x");
    json.replace("[1, 2]", "[3, 1]");
    json.replace(R"("kind": "captcha")", R"("kind": "robot")");
    QStringList errors;
    QVERIFY(!EngineProfileLoader::fromJson(json, u"probe.json"_s, &errors));
    QCOMPARE(errors.size(), 3);
    QVERIFY(errors[0].startsWith(u"probe.json 第 6 行："_s));
}

// An override in the engines folder replaces the built-in Baidu profile. The non-JSON `notes.txt`
// beside it causes no error.
void TestEngineProfiles::overrideReplacesBuiltIn()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    QVERIFY(QDir(data.path()).mkdir(u"engines"_s));
    QByteArray baidu = builtInJson(u"baidu"_s);
    QVERIFY(baidu.contains(R"("pauseSeconds": [2, 5])"));
    baidu.replace(R"("pauseSeconds": [2, 5])", R"("pauseSeconds": [8, 12])");
    const QString path = data.filePath(u"engines/baidu.json"_s);
    QVERIFY(writeFile(path, baidu));
    QVERIFY(writeFile(data.filePath(u"engines/notes.txt"_s), "not a profile"));

    const EngineProfiles profiles = EngineProfiles::load(data.path());
    QVERIFY2(profiles.errors().isEmpty(), qPrintable(profiles.errors().join(u'\n')));
    // The set of ids is unchanged: a file whose id matches a built-in replaces that profile
    // instead of adding one.
    QCOMPARE(profiles.ids(), EngineProfiles::builtIn().ids());
    QCOMPARE(profiles.find(u"baidu"_s)->pacing.minPauseMs, 8000);
    QCOMPARE(profiles.find(u"baidu"_s)->pacing.maxPauseMs, 12000);
    // Only the overridden profile reports a source file, and it is the path it was read from.
    QCOMPARE(profiles.sourceFile(u"baidu"_s), path);
    QVERIFY(profiles.sourceFile(u"google"_s).isEmpty());
}

void TestEngineProfiles::overrideWithNewIdAddsAProfile()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    QVERIFY(QDir(data.path()).mkdir(u"engines"_s));
    QVERIFY(writeFile(data.filePath(u"engines/probe.json"_s), Probe));

    const EngineProfiles profiles = EngineProfiles::load(data.path());
    QVERIFY2(profiles.errors().isEmpty(), qPrintable(profiles.errors().join(u'\n')));
    // A file with a new id adds one profile on top of the built-in set.
    QCOMPARE(profiles.ids().size(), EngineProfiles::builtIn().ids().size() + 1);
    QVERIFY(profiles.find(u"probe"_s));
    QCOMPARE(profiles.find(u"probe"_s)->name, u"探针"_s);
}

// An override with reversed pauses gives one error prefixed with its path and naming
// "pacing.pauseSeconds". Google keeps the built-in 5000 ms pause and reports no source file.
void TestEngineProfiles::malformedOverrideKeepsTheBuiltIn()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    QVERIFY(QDir(data.path()).mkdir(u"engines"_s));
    QByteArray google = builtInJson(u"google"_s);
    QVERIFY(google.contains(R"("pauseSeconds": [5, 10])"));
    google.replace(R"("pauseSeconds": [5, 10])", R"("pauseSeconds": [10, 5])");
    const QString path = data.filePath(u"engines/google.json"_s);
    QVERIFY(writeFile(path, google));

    const EngineProfiles profiles = EngineProfiles::load(data.path());
    QCOMPARE(profiles.errors().size(), 1);
    QVERIFY2(profiles.errors()[0].startsWith(path + u" 第 "_s), qPrintable(profiles.errors()[0]));
    QVERIFY(profiles.errors()[0].contains(u"pacing.pauseSeconds"_s));
    const EngineProfile* inUse = profiles.find(u"google"_s);
    QVERIFY(inUse);
    QCOMPARE(inUse->pacing.minPauseMs, 5000);
    QVERIFY(profiles.sourceFile(u"google"_s).isEmpty());
}

// A data folder without an engines folder loads the built-in set with no errors.
void TestEngineProfiles::noEnginesFolderIsNoProblem()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const EngineProfiles profiles = EngineProfiles::load(data.path());
    QVERIFY(profiles.errors().isEmpty());
    QCOMPARE(profiles.ids(), EngineProfiles::builtIn().ids());
}

QTEST_GUILESS_MAIN(TestEngineProfiles)
#include "test_engine_profiles.moc"
