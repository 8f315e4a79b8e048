/*
 * Turns an engine profile's JSON text into an EngineProfile, or into a list of user-facing error
 * lines. QJsonDocument parses first; a syntax error becomes one message, placed by parseErrorLine
 * and worded by parseErrorText. Otherwise ProfileParser walks the root object section by section,
 * each reader rejecting unknown keys and reading values through typed getters (text, integer,
 * milliseconds, object, array, xpath, regex) that report through fail. fail looks up a line from
 * the dotted path it is given, such as "request.url" or "blocked[2].kind", so readers must pass
 * the path of the value they actually read. Problems accumulate rather than stop the walk, and
 * parse hands back a profile only when none were recorded.
 */
#include "EngineProfileLoader.h"

#include "BlockKinds.h"
#include "ProxyAddress.h"

#include "JsonLineMap.h"
#include "PageCharset.h"
#include "XPathExpression.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

using BlockKind = EngineProfile::BlockKind;

// Maps each QJsonParseError kind to a sentence the user can act on. NoError, and any kind without
// a case, fall out of the switch to the generic message at the end.
QString parseErrorText(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        // Also what a bad value in the middle of an object gives: say both.
        return u"这里缺少逗号或结尾的 }，或前面的值写法有误"_s;
    case QJsonParseError::MissingNameSeparator:
        return u"键的后面缺少冒号 :"_s;
    case QJsonParseError::UnterminatedArray:
        return u"数组缺少结尾的 ]"_s;
    case QJsonParseError::MissingValueSeparator:
        return u"缺少分隔用的逗号 ,"_s;
    case QJsonParseError::IllegalValue:
        return u"无法识别的值（文字要用双引号括起来；true、false、null 要小写；最后一项后面不能有逗号）"_s;
    case QJsonParseError::TerminationByNumber:
        return u"文件在数字之后意外结束"_s;
    case QJsonParseError::IllegalNumber:
        return u"数字的写法有误"_s;
    case QJsonParseError::IllegalEscapeSequence:
        return u"文字中的转义有误（反斜杠 \\ 要写成 \\\\）"_s;
    case QJsonParseError::IllegalUTF8String:
        return u"文字不是有效的 UTF-8 编码（请用 UTF-8 保存文件）"_s;
    case QJsonParseError::UnterminatedString:
        return u"文字缺少结尾的双引号"_s;
    case QJsonParseError::MissingObject:
        return u"逗号后面缺少内容（最后一项后面不能有逗号）"_s;
    case QJsonParseError::DeepNesting:
        return u"嵌套的层数太多"_s;
    case QJsonParseError::DocumentTooLarge:
        return u"文件太大"_s;
    case QJsonParseError::GarbageAtEnd:
        return u"结尾处有多余的内容"_s;
    case QJsonParseError::NoError:
        break;
    }
    return u"JSON 格式有误"_s;
}

// The line to send the user to. The parser stops where it notices the mistake; a missing comma
// is noticed at the next member, on the line after the one it belongs to, and a comma too many
// at the closing bracket.
int parseErrorLine(const QByteArray& json, const QJsonParseError& error)
{
    // Clamping keeps `at` within [0, size], so the `lastIndexOf`, `mid` and index arithmetic below
    // stay inside the array whatever offset the parser reports.
    qsizetype at = std::clamp<qsizetype>(error.offset, 0, json.size());
    // A trailing comma is reported at the closing bracket, so the line of the last comma before
    // that offset is returned instead. For `"a": 1,` followed by `}` on the next line, the answer
    // is the comma's line. With no comma before the offset, the offset's own line is used.
    if (error.error == QJsonParseError::MissingObject) {
        const qsizetype comma = json.lastIndexOf(',', at - 1);
        return JsonLineMap::lineAt(json, comma >= 0 ? comma : at);
    }
    if (error.error == QJsonParseError::UnterminatedObject ||
        error.error == QJsonParseError::UnterminatedArray ||
        error.error == QJsonParseError::MissingValueSeparator) {
        // Walks back to the start of the offset's line to see what precedes the offending token on
        // that line.
        qsizetype start = at;
        while (start > 0 && json[start - 1] != '\n')
            --start;
        const QByteArray before = json.mid(start, at - start).trimmed();
        // Only whitespace, or the opening quote of the next key, precedes the offset. For a line `
        // "b": 2` with the offset just past the quote, `before` trims to `"`.
        if (before.isEmpty() || before == "\"") {
            // First token of its line: the comma is missing at the end of the line above.
            qsizetype previous = start - 1;
            // Skips backwards over whitespace, newlines included, to the last real character
            // above. Blank lines in between are therefore passed over too. On the first line
            // `previous` is -1 and the offset's own line is used.
            while (previous > 0 && QChar::isSpace(static_cast<uchar>(json[previous])))
                --previous;
            if (previous >= 0)
                return JsonLineMap::lineAt(json, previous);
        }
    }
    return JsonLineMap::lineAt(json, at);
}

// Builds the dotted path that serves both as the name shown in messages and as the key fail uses
// to find a line. An empty path gives the bare key, so top-level keys read "id", not ".id".
QString join(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + u'.' + key;
}

// Gives array paths such as "blocked[2]" or "request.ownHosts[0]".
QString indexed(const QString& path, qsizetype index)
{
    return path + u'[' + QString::number(index) + u']';
}

bool matchesWhole(const QString& text, const QString& pattern)
{
    // anchoredPattern makes the pattern cover the whole text, not a substring of it. The
    // expression is compiled anew on every call.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Reads one document, collecting every problem rather than stopping at the first, so that one
// round of editing can fix them all.
class ProfileParser
{
public:
    // The line map is built from the same raw bytes the document was parsed from, so paths resolve
    // to lines in what the user edited.
    ProfileParser(const QByteArray& json, const QString& fileName) : m_lines(json), m_fileName(fileName) {}

    std::optional<EngineProfile> parse(const QJsonObject& root);
    const QStringList& errors() const { return m_errors; }

private:
    void fail(const QString& path, const QString& what);
    void checkKeys(const QJsonObject& object, const QString& path, std::initializer_list<QString> known);

    std::optional<QString> text(const QJsonObject& object, const QString& path, const QString& key,
                                bool required = false);
    std::optional<int> integer(const QJsonObject& object, const QString& path, const QString& key, int min,
                               int max);
    std::optional<double> seconds(const QJsonValue& value, const QString& path, double max);
    std::optional<int> milliseconds(const QJsonObject& object, const QString& path, const QString& key,
                                    double max, bool allowZero);
    std::optional<bool> boolean(const QJsonObject& object, const QString& path, const QString& key);
    std::optional<QJsonObject> object(const QJsonObject& parent, const QString& path, const QString& key,
                                      bool required = false);
    std::optional<QJsonArray> array(const QJsonObject& parent, const QString& path, const QString& key);
    QString xpath(const QJsonObject& object, const QString& path, const QString& key, bool required = false);
    QString xpathText(const QString& expression, const QString& path);
    QString regex(const QJsonObject& object, const QString& path, const QString& key, bool linkPattern);

    void readRequest(const QJsonObject& request, EngineProfile::Request& out, EngineProfile::FetchMode mode);
    void readUrl(const QString& url, EngineProfile::FetchMode mode);
    QList<std::pair<QByteArray, QByteArray>> readPairs(const QJsonObject& request, const QString& key,
                                                       bool cookies);
    void readPage(const QJsonObject& page, EngineProfile::Page& out);
    void readBlocked(const QJsonArray& rules, QList<EngineProfile::BlockRule>& out);
    void readEmpty(const QJsonArray& rules, QList<EngineProfile::EmptyRule>& out);
    void readPacing(const QJsonObject& pacing, EngineProfile::Pacing& out);
    void readApi(const QJsonObject& api, EngineProfile::Api& out, bool required);

    // Resolves a dotted path to a line number for fail's messages.
    JsonLineMap m_lines;
    QString m_fileName;
    // Every problem found so far. parse decides success solely by whether this is empty.
    QStringList m_errors;
};

void ProfileParser::fail(const QString& path, const QString& what)
{
    // Each message has the form file, line, text, matching the syntax-error messages fromJson
    // builds itself.
    m_errors.append(u"%1 第 %2 行：%3"_s.arg(m_fileName, QString::number(m_lines.line(path)), what));
}

void ProfileParser::checkKeys(const QJsonObject& object, const QString& path,
                              std::initializer_list<QString> known)
{
    // A misspelt key would otherwise be ignored without a word, and its rule silently missing.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        // "comment" is accepted in every object checked here, besides the keys listed. Each
        // unknown key is reported at its own path, so its line is the key's line.
        if (key != u"comment"_s && std::find(known.begin(), known.end(), key) == known.end())
            fail(join(path, key), u"%1 是不认识的键（拼写有误？）"_s.arg(join(path, key)));
    }
}

std::optional<QString> ProfileParser::text(const QJsonObject& object, const QString& path, const QString& key,
                                           bool required)
{
    // An absent key is an error only when `required` is set. A present non-string is always an
    // error. For required keys, whitespace-only text is also refused. Optional text may come back
    // empty; callers such as regex and readBlocked check that themselves.
    const QString at = join(path, key);
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        if (required)
            fail(at, u"缺少 %1"_s.arg(at));
        return std::nullopt;
    }
    if (!value.isString()) {
        fail(at, u"%1 应为文字（用双引号括起来）"_s.arg(at));
        return std::nullopt;
    }
    if (required && value.toString().trimmed().isEmpty()) {
        fail(at, u"%1 不能为空"_s.arg(at));
        return std::nullopt;
    }
    return value.toString();
}

std::optional<int> ProfileParser::integer(const QJsonObject& object, const QString& path, const QString& key,
                                          int min, int max)
{
    const QString at = join(path, key);
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    // The NaN default keeps a non-number from posing as an in-range value. `isDouble` is tested
    // first anyway. The floor comparison refuses fractions such as 2.5, and both bounds are
    // inclusive, so pageSize 0 fails against min 1.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || number != std::floor(number) || number < min || number > max) {
        fail(at, u"%1 应为 %2 到 %3 之间的整数"_s.arg(at, QString::number(min), QString::number(max)));
        return std::nullopt;
    }
    // The cast cannot overflow, because the number already lies within [min, max].
    return static_cast<int>(number);
}

// Takes a value rather than a key, so it serves both milliseconds and the two elements of
// pauseSeconds; `path` is already the full path. Zero passes here; only milliseconds can refuse
// it.
std::optional<double> ProfileParser::seconds(const QJsonValue& value, const QString& path, double max)
{
    if (!value.isDouble()) {
        fail(path, u"%1 应为秒数（数字）"_s.arg(path));
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (number < 0) {
        fail(path, u"%1 不能为负数"_s.arg(path));
        return std::nullopt;
    }
    if (number > max) {
        fail(path, u"%1 不能超过 %2 秒"_s.arg(path, QString::number(max)));
        return std::nullopt;
    }
    return number;
}

std::optional<int> ProfileParser::milliseconds(const QJsonObject& object, const QString& path,
                                               const QString& key, double max, bool allowZero)
{
    const QString at = join(path, key);
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    const std::optional<double> found = seconds(value, at, max);
    if (!found)
        return std::nullopt;
    if (!allowZero && *found == 0) {
        fail(at, u"%1 应大于 0"_s.arg(at));
        return std::nullopt;
    }
    // Converts seconds to rounded milliseconds: 1.5 gives 1500 and 0.25 gives 250. The largest max
    // used, 3600, gives 3 600 000, well inside int.
    return static_cast<int>(std::lround(*found * 1000));
}

std::optional<bool> ProfileParser::boolean(const QJsonObject& object, const QString& path, const QString& key)
{
    const QString at = join(path, key);
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    // Only JSON true and false pass, not the string "true" or the number 1.
    if (!value.isBool()) {
        fail(at, u"%1 应为 true 或 false"_s.arg(at));
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<QJsonObject> ProfileParser::object(const QJsonObject& parent, const QString& path,
                                                 const QString& key, bool required)
{
    const QString at = join(path, key);
    const QJsonValue value = parent.value(key);
    // `required` matters only when the key is absent. A present non-object is always reported.
    if (value.isUndefined()) {
        if (required)
            fail(at, u"缺少 %1"_s.arg(at));
        return std::nullopt;
    }
    if (!value.isObject()) {
        fail(at, u"%1 应为对象（{ ... }）"_s.arg(at));
        return std::nullopt;
    }
    return value.toObject();
}

std::optional<QJsonArray> ProfileParser::array(const QJsonObject& parent, const QString& path,
                                               const QString& key)
{
    const QString at = join(path, key);
    const QJsonValue value = parent.value(key);
    // Arrays are never required, so an absent key is silently nullopt.
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isArray()) {
        fail(at, u"%1 应为数组（[ ... ]）"_s.arg(at));
        return std::nullopt;
    }
    return value.toArray();
}

QString ProfileParser::xpathText(const QString& expression, const QString& path)
{
    // An empty problem string means the expression is usable. The text is returned even when it is
    // not, because the recorded error already keeps parse from producing a profile.
    const QString problem = XPathExpression::problem(expression);
    if (!problem.isEmpty())
        fail(path, u"%1 的 XPath 表达式无法使用：%2"_s.arg(path, problem));
    return expression;
}

QString ProfileParser::xpath(const QJsonObject& object, const QString& path, const QString& key,
                             bool required)
{
    const std::optional<QString> expression = text(object, path, key, required);
    // An absent optional key yields an empty QString, which is what the page and rule fields then
    // hold.
    return expression ? xpathText(*expression, join(path, key)) : QString();
}

QString ProfileParser::regex(const QJsonObject& object, const QString& path, const QString& key,
                             bool linkPattern)
{
    // Returns the pattern as written, without the prefix, or an empty string after any failure.
    // Empty text is refused because it would match everywhere.
    const QString at = join(path, key);
    const std::optional<QString> pattern = text(object, path, key);
    if (!pattern)
        return {};
    if (pattern->isEmpty()) {
        fail(at, u"%1 不能为空"_s.arg(at));
        return {};
    }
    // Compiled as RegexMatcher compiles link patterns, so that what passes here also runs there.
    const QString prefix = linkPattern ? u"(*ANYCRLF)"_s : QString();
    const QRegularExpression compiled(prefix + *pattern, QRegularExpression::CaseInsensitiveOption |
                                                             QRegularExpression::MultilineOption);
    if (!compiled.isValid()) {
        fail(at,
             u"%1 的正则表达式无法编译：第 %2 个字符附近有误（%3）"_s.arg(
                 at,
                 QString::number(std::max<qsizetype>(compiled.patternErrorOffset() - prefix.size(), 0) + 1),
                 compiled.errorString()));
        return {};
    }
    // Link patterns must capture: group 1 is taken as the result link, so a pattern without groups
    // could never yield one.
    if (linkPattern && compiled.captureCount() < 1) {
        fail(at, u"%1 没有捕获组：第 1 组 ( ) 应是结果链接"_s.arg(at));
        return {};
    }
    return *pattern;
}

std::optional<EngineProfile> ProfileParser::parse(const QJsonObject& root)
{
    EngineProfile profile;
    // Unknown top-level keys are reported before anything else, so a misspelt section name shows
    // up even though its reader is never called.
    checkKeys(root, {},
              {u"id"_s, u"engine"_s, u"name"_s, u"caption"_s, u"fetch"_s, u"request"_s, u"response"_s,
               u"page"_s, u"blocked"_s, u"empty"_s, u"pacing"_s, u"api"_s, u"browser"_s});

    // completeBaseName drops only the last suffix: "engines/baidu.json" gives "baidu", and
    // "a.b.json" gives "a.b". This is why the id pattern accepts dots.
    const QString fileId = QFileInfo(m_fileName).completeBaseName();
    if (const std::optional<QString> id = text(root, {}, u"id"_s)) {
        profile.id = *id;
        if (!fileId.isEmpty() && *id != fileId)
            fail(u"id"_s, u"id “%1”与文件名不一致：这个文件应命名为 %1.json"_s.arg(*id));
    } else {
        // Without an explicit id, the file's base name becomes the id. When that is empty too, the
        // id check below fails, because the pattern needs at least one character.
        profile.id = fileId;
    }
    // The id names a file, engines/<id>.json.
    if (!matchesWhole(profile.id, u"[a-z0-9][a-z0-9._-]*"_s))
        fail(u"id"_s, u"id “%1”只能由小写字母、数字和 . _ - 组成"_s.arg(profile.id));
    if (const std::optional<QString> engine = text(root, {}, u"engine"_s, true)) {
        profile.engine = *engine;
        // Unlike the id, the engine name may not contain dots.
        if (!matchesWhole(*engine, u"[a-z0-9][a-z0-9_-]*"_s))
            fail(u"engine"_s, u"engine “%1”只能由小写字母、数字和 _ - 组成"_s.arg(*engine));
    }
    if (const std::optional<QString> name = text(root, {}, u"name"_s, true))
        profile.name = name->trimmed();
    profile.caption = text(root, {}, u"caption"_s).value_or(QString()).trimmed();
    profile.comment = text(root, {}, u"comment"_s).value_or(QString());

    // fetch is read before request, page and api because it decides which placeholders the URL may
    // use and whether page or api is required. An absent key means http. An unknown value is
    // reported and leaves fetchMode as it was.
    const QString fetch = text(root, {}, u"fetch"_s).value_or(u"http"_s);
    if (fetch == u"http"_s)
        profile.fetchMode = EngineProfile::FetchMode::Http;
    else if (fetch == u"browser"_s)
        profile.fetchMode = EngineProfile::FetchMode::Browser;
    else if (fetch == u"api"_s)
        profile.fetchMode = EngineProfile::FetchMode::Api;
    else
        fail(u"fetch"_s, u"fetch 只能是 http、browser 或 api，不能是“%1”"_s.arg(fetch));
    // API profiles must have an api section and may omit page; all other profiles need page, while
    // api stays optional.
    const bool api = profile.fetchMode == EngineProfile::FetchMode::Api;

    if (const std::optional<QJsonObject> request = object(root, {}, u"request"_s, true))
        readRequest(*request, profile.request, profile.fetchMode);
    if (const std::optional<QJsonObject> response = object(root, {}, u"response"_s)) {
        checkKeys(*response, u"response"_s, {u"charset"_s});
        if (const std::optional<QString> charset = text(*response, u"response"_s, u"charset"_s)) {
            // An empty result from canonical is taken to mean the charset name is not recognised.
            profile.response.defaultCharset = PageCharset::canonical(charset->toLatin1());
            if (profile.response.defaultCharset.isEmpty())
                fail(u"response.charset"_s, u"response.charset “%1”不是程序认识的字符集"_s.arg(*charset));
        }
    }
    // An API answers JSON: its page rules, if any, are never used.
    if (const std::optional<QJsonObject> page = object(root, {}, u"page"_s, !api))
        readPage(*page, profile.page);
    if (const std::optional<QJsonArray> blocked = array(root, {}, u"blocked"_s))
        readBlocked(*blocked, profile.blocked);
    if (const std::optional<QJsonArray> empty = array(root, {}, u"empty"_s))
        readEmpty(*empty, profile.empty);
    if (const std::optional<QJsonObject> pacing = object(root, {}, u"pacing"_s))
        readPacing(*pacing, profile.pacing);
    if (const std::optional<QJsonObject> apiRules = object(root, {}, u"api"_s, api))
        readApi(*apiRules, profile.api, api);
    if (const std::optional<QJsonObject> browser = object(root, {}, u"browser"_s)) {
        checkKeys(*browser, u"browser"_s, {u"timeoutSeconds"_s});
        // The browser timeout must be more than 0 and at most 600 seconds; 30 becomes 30000 ms.
        if (const std::optional<int> ms =
                milliseconds(*browser, u"browser"_s, u"timeoutSeconds"_s, 600, false))
            profile.browserTimeoutMs = *ms;
    }

    // Any recorded problem discards the whole profile, however much of it was filled in.
    if (!m_errors.isEmpty())
        return std::nullopt;
    return profile;
}

void ProfileParser::readRequest(const QJsonObject& request, EngineProfile::Request& out,
                                EngineProfile::FetchMode mode)
{
    const QString path = u"request"_s;
    // Each integer and timeout read below keeps the default already in `out` when its key is
    // absent or invalid.
    checkKeys(request, path,
              {u"url"_s, u"keywordEncoding"_s, u"pageSize"_s, u"maxPages"_s, u"headers"_s, u"cookies"_s,
               u"ownHosts"_s, u"maxRedirects"_s, u"timeoutSeconds"_s, u"proxy"_s});
    if (const std::optional<QString> url = text(request, path, u"url"_s, true)) {
        // The template is trimmed before its placeholders and syntax are checked, so the stored
        // form is the one that was validated.
        out.urlTemplate = url->trimmed();
        readUrl(out.urlTemplate, mode);
    }
    if (const std::optional<QString> encoding = text(request, path, u"keywordEncoding"_s)) {
        const QString lower = encoding->trimmed().toLower();
        // Matching ignores case and surrounding whitespace. gbk, gb2312 and gb18030 all select the
        // same Gbk encoding.
        if (lower == u"utf-8"_s || lower == u"utf8"_s)
            out.keywordEncoding = EngineProfile::KeywordEncoding::Utf8;
        else if (lower == u"gbk"_s || lower == u"gb2312"_s || lower == u"gb18030"_s)
            out.keywordEncoding = EngineProfile::KeywordEncoding::Gbk;
        else
            fail(join(path, u"keywordEncoding"_s),
                 u"request.keywordEncoding 只能是 utf-8 或 gbk，不能是“%1”"_s.arg(*encoding));
    }
    // pageSize and maxPages take 1–100, maxRedirects 0–20, and the timeout more than 0 up to 600
    // seconds.
    out.pageSize = integer(request, path, u"pageSize"_s, 1, 100).value_or(out.pageSize);
    out.maxPages = integer(request, path, u"maxPages"_s, 1, 100).value_or(out.maxPages);
    out.maxRedirects = integer(request, path, u"maxRedirects"_s, 0, 20).value_or(out.maxRedirects);
    out.timeoutMs = milliseconds(request, path, u"timeoutSeconds"_s, 600, false).value_or(out.timeoutMs);
    if (const std::optional<QString> proxy = text(request, path, u"proxy"_s)) {
        // The proxy is stored trimmed only when ProxyAddress accepts it; otherwise the field keeps
        // its previous value.
        if (ProxyAddress::parse(*proxy).ok())
            out.proxy = proxy->trimmed();
        else
            fail(join(path, u"proxy"_s),
                 u"request.proxy 应写成 http://主机:端口 或 socks5://用户名:密码@主机:端口，不能是“%1”"_s.arg(
                     *proxy));
    }
    // readPairs builds the "request.headers" and "request.cookies" paths itself from the key.
    out.headers = readPairs(request, u"headers"_s, false);
    out.cookies = readPairs(request, u"cookies"_s, true);
    if (const std::optional<QJsonArray> hosts = array(request, path, u"ownHosts"_s)) {
        for (qsizetype i = 0; i < hosts->size(); ++i) {
            const QString at = indexed(join(path, u"ownHosts"_s), i);
            // Non-string entries become empty strings through toString, and those fail the
            // hostname pattern below.
            const QString host = hosts->at(i).toString().trimmed().toLower();
            if (!matchesWhole(host, u"[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*"_s))
                fail(at, u"%1 应为主机名，例如 baidu.com（不带 http:// 和 /）"_s.arg(at));
            else
                out.ownHosts.append(host);
        }
    }
}

void ProfileParser::readUrl(const QString& url, EngineProfile::FetchMode mode)
{
    const QString at = u"request.url"_s;
    // Matches a brace pair with no brace inside. "{}" matches with an empty name and is reported
    // as unknown. Being static, the pattern is compiled once.
    static const QRegularExpression placeholder(u"\\{([^{}]*)\\}"_s);
    bool hasKeyword = false;
    QString sample = url;
    // Every occurrence is checked and reported on its own, so a template with two bad placeholders
    // gets two messages.
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(url); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (name == u"q"_s)
            hasKeyword = true;
        else if (name == u"key"_s && mode != EngineProfile::FetchMode::Api)
            fail(at, u"request.url 中的 {key} 只用于 fetch 为 api 的配置"_s);
        else if (name != u"offset"_s && name != u"offset1"_s && name != u"page"_s && name != u"key"_s)
            fail(at,
                 u"request.url 中的 {%1} 不是可用的占位符（可用：{q}、{offset}、{offset1}、{page}、{key}）"_s
                     .arg(name));
    }
    if (!hasKeyword)
        fail(at, u"request.url 缺少 {q}（关键词放在哪里）"_s);
    // Each placeholder becomes "1" so the template can be checked as a concrete URL:
    // `wd={q}&pn={page}` is checked as `wd=1&pn=1`.
    sample.replace(placeholder, u"1"_s);
    // StrictMode refuses characters a lenient parse would silently repair. The scheme must be http
    // or https, and the host must be non-empty.
    const QUrl parsed(sample, QUrl::StrictMode);
    if (!parsed.isValid() || (parsed.scheme() != u"http"_s && parsed.scheme() != u"https"_s) ||
        parsed.host().isEmpty())
        fail(at, u"request.url 不是有效的 http:// 或 https:// 地址"_s);
}

QList<std::pair<QByteArray, QByteArray>> ProfileParser::readPairs(const QJsonObject& request,
                                                                  const QString& key, bool cookies)
{
    QList<std::pair<QByteArray, QByteArray>> pairs;
    const QString path = join(u"request"_s, key);
    // No checkKeys here: any header or cookie name is allowed as long as it is a valid token.
    const std::optional<QJsonObject> values = object(request, u"request"_s, key);
    if (!values)
        return pairs;
    // HTTP tokens for names; values that cannot end the header line early or, for cookies,
    // run into the next cookie.
    static const QString token = u"[!#$%&'*+.^_`|~0-9A-Za-z-]+"_s;
    for (auto it = values->constBegin(); it != values->constEnd(); ++it) {
        const QString at = join(path, it.key());
        // A non-string entry is reported and skipped, and reading carries on with the remaining
        // entries.
        if (!it.value().isString()) {
            fail(at, u"%1 应为文字（用双引号括起来）"_s.arg(at));
            continue;
        }
        const QString value = it.value().toString();
        if (!matchesWhole(it.key(), token) || (cookies && it.key().contains(u'=')))
            fail(at, u"%1 的名称含有不能使用的字符"_s.arg(at));
        else if (value.contains(u'\r') || value.contains(u'\n') || value.contains(QChar(0)) ||
                 (cookies && (value.contains(u';') || value.contains(u' '))))
            fail(at, u"%1 的值含有不能使用的字符"_s.arg(at));
        else
            pairs.append({it.key().toLatin1(), value.toUtf8()});
    }
    return pairs;
}

void ProfileParser::readPage(const QJsonObject& page, EngineProfile::Page& out)
{
    const QString path = u"page"_s;
    checkKeys(page, path,
              {u"sentinel"_s, u"items"_s, u"link"_s, u"target"_s, u"targetShown"_s, u"unwrapParameter"_s,
               u"unwrapDecode"_s, u"exclude"_s, u"card"_s, u"countCards"_s, u"nextPage"_s, u"linkRegex"_s});
    // linkRegex replaces the whole XPath scheme. Each XPath-style key present beside it is
    // reported, and the early return leaves sentinel, items and link unrequired.
    if (page.contains(u"linkRegex"_s)) {
        out.linkRegex = regex(page, path, u"linkRegex"_s, true);
        for (const QString& key :
             {u"sentinel"_s, u"items"_s, u"link"_s, u"target"_s, u"targetShown"_s, u"unwrapParameter"_s,
              u"unwrapDecode"_s, u"exclude"_s, u"card"_s, u"countCards"_s, u"nextPage"_s}) {
            if (page.contains(key))
                fail(join(path, key), u"page.%1 在使用 page.linkRegex 时不起作用，请删去其中之一"_s.arg(key));
        }
        return;
    }
    // In XPath mode, sentinel, items and link are required; target, card and nextPage may be
    // absent and stay empty.
    out.sentinel = xpath(page, path, u"sentinel"_s, true);
    out.items = xpath(page, path, u"items"_s, true);
    out.link = xpath(page, path, u"link"_s, true);
    out.target = xpath(page, path, u"target"_s);
    out.card = xpath(page, path, u"card"_s);
    out.nextPage = xpath(page, path, u"nextPage"_s);
    out.countCards = boolean(page, path, u"countCards"_s).value_or(out.countCards);
    out.targetShown = boolean(page, path, u"targetShown"_s).value_or(out.targetShown);
    // Checks only that the target key is present, not that its value was valid; an invalid target
    // has already been reported by xpath.
    if (out.targetShown && !page.contains(u"target"_s))
        fail(join(path, u"targetShown"_s), u"page.targetShown 要与 page.target 一起使用"_s);
    if (const std::optional<QString> parameter = text(page, path, u"unwrapParameter"_s)) {
        // The pattern also accepts an empty string, which is then stored as the parameter.
        if (!matchesWhole(*parameter, u"[A-Za-z0-9_.-]*"_s))
            fail(join(path, u"unwrapParameter"_s), u"page.unwrapParameter 应为参数名，例如 q"_s);
        else
            out.unwrapParameter = *parameter;
    }
    if (const std::optional<QString> decode = text(page, path, u"unwrapDecode"_s)) {
        if (*decode == u"percent"_s)
            out.unwrapDecoding = EngineProfile::UnwrapDecoding::Percent;
        else if (*decode == u"bing-ck"_s)
            out.unwrapDecoding = EngineProfile::UnwrapDecoding::BingCk;
        else
            fail(join(path, u"unwrapDecode"_s),
                 u"page.unwrapDecode 只能是 percent 或 bing-ck，不能是“%1”"_s.arg(*decode));
        // Checked after the value itself, so a value that is both unknown and lacks
        // unwrapParameter yields two messages.
        if (!page.contains(u"unwrapParameter"_s))
            fail(join(path, u"unwrapDecode"_s), u"page.unwrapDecode 要与 page.unwrapParameter 一起使用"_s);
    }
    const QJsonValue exclude = page.value(u"exclude"_s);
    // exclude may be a single expression or an array of them; a single string becomes a
    // one-element list. Any other type falls to array(), which reports it.
    if (exclude.isString()) {
        out.exclude.append(xpathText(exclude.toString(), join(path, u"exclude"_s)));
    } else if (const std::optional<QJsonArray> rules = array(page, path, u"exclude"_s)) {
        for (qsizetype i = 0; i < rules->size(); ++i) {
            const QString at = indexed(join(path, u"exclude"_s), i);
            if (!rules->at(i).isString())
                fail(at, u"%1 应为文字（XPath 表达式）"_s.arg(at));
            else
                out.exclude.append(xpathText(rules->at(i).toString(), at));
        }
    }
}

void ProfileParser::readBlocked(const QJsonArray& rules, QList<EngineProfile::BlockRule>& out)
{
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const QString path = indexed(u"blocked"_s, i);
        // A non-object entry is reported and skipped. Later entries keep their original index in
        // their paths.
        if (!rules.at(i).isObject()) {
            fail(path, u"%1 应为对象（{ ... }）"_s.arg(path));
            continue;
        }
        const QJsonObject rule = rules.at(i).toObject();
        checkKeys(rule, path, {u"kind"_s, u"status"_s, u"location"_s, u"text"_s, u"xpath"_s, u"emptyBody"_s});
        EngineProfile::BlockRule block;
        if (const std::optional<QString> kind = text(rule, path, u"kind"_s, true)) {
            const auto& kinds = BlockKinds::all();
            // The kind is looked up by name in BlockKinds::all(), and the paired value is stored.
            const auto found =
                std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == *kind; });
            if (found == kinds.end())
                fail(
                    join(path, u"kind"_s),
                    u"%1 “%2”不是可用的种类（可用：captcha、rate-limit、consent、javascript-wall、bad-key、quota）"_s
                        .arg(join(path, u"kind"_s), *kind));
            else
                block.kind = found->second;
        }
        const QJsonValue status = rule.value(u"status"_s);
        if (!status.isUndefined()) {
            // A single status is wrapped in an array: 429 becomes [429], while [403, 429] is taken
            // as it is. Each bad entry is reported separately, and good ones are still appended.
            const QJsonArray statuses = status.isArray() ? status.toArray() : QJsonArray{status};
            const QString at = join(path, u"status"_s);
            for (const QJsonValue& value : statuses) {
                // The -1 default puts non-numbers below 100, besides the isDouble test. Fractions
                // and codes outside 100–599 are refused.
                const double number = value.toDouble(-1);
                if (!value.isDouble() || number != std::floor(number) || number < 100 || number > 599)
                    fail(at, u"%1 应为 HTTP 状态码（100 到 599），或由它们组成的数组"_s.arg(at));
                else
                    block.statuses.append(static_cast<int>(number));
            }
        }
        // Location patterns get no line-ending prefix and need no capture group.
        block.locationRegex = regex(rule, path, u"location"_s, false);
        if (const std::optional<QString> body = text(rule, path, u"text"_s)) {
            if (body->isEmpty())
                fail(join(path, u"text"_s), u"%1 不能为空"_s.arg(join(path, u"text"_s)));
            block.bodyText = *body;
        }
        block.xpath = xpath(rule, path, u"xpath"_s);
        block.emptyBody = boolean(rule, path, u"emptyBody"_s).value_or(false);
        // Uses key presence, so a status or xpath that failed its own check still counts as a
        // condition. emptyBody counts only when true, so `"emptyBody": false` alone is reported
        // here.
        const bool hasCondition = rule.contains(u"status"_s) || rule.contains(u"location"_s) ||
                                  rule.contains(u"text"_s) || rule.contains(u"xpath"_s) || block.emptyBody;
        if (!hasCondition)
            fail(path,
                 u"%1 没有任何条件（status、location、text、xpath、emptyBody），会把每个页面都当作被拦截"_s
                     .arg(path));
        // The rule is appended even after errors; those errors still prevent a profile from being
        // returned.
        out.append(block);
    }
}

void ProfileParser::readEmpty(const QJsonArray& rules, QList<EngineProfile::EmptyRule>& out)
{
    for (qsizetype i = 0; i < rules.size(); ++i) {
        const QString path = indexed(u"empty"_s, i);
        if (!rules.at(i).isObject()) {
            fail(path, u"%1 应为对象（{ ... }）"_s.arg(path));
            continue;
        }
        const QJsonObject rule = rules.at(i).toObject();
        checkKeys(rule, path, {u"text"_s, u"xpath"_s});
        EngineProfile::EmptyRule empty;
        empty.bodyText = text(rule, path, u"text"_s).value_or(QString());
        empty.xpath = xpath(rule, path, u"xpath"_s);
        // At least one of text and xpath must be present; when both are, both are stored. An
        // explicit empty text is refused.
        if (!rule.contains(u"text"_s) && !rule.contains(u"xpath"_s))
            fail(path, u"%1 应有 text 或 xpath"_s.arg(path));
        else if (rule.contains(u"text"_s) && empty.bodyText.isEmpty())
            fail(join(path, u"text"_s), u"%1 不能为空"_s.arg(join(path, u"text"_s)));
        out.append(empty);
    }
}

void ProfileParser::readPacing(const QJsonObject& pacing, EngineProfile::Pacing& out)
{
    const QString path = u"pacing"_s;
    checkKeys(
        pacing, path,
        {u"concurrency"_s, u"pauseSeconds"_s, u"retries"_s, u"retryBackoffSeconds"_s, u"stopOnBlock"_s});
    // concurrency takes 0–100 and retries 0–10. The backoff may be 0 up to 3600 seconds, zero
    // being allowed unlike the timeouts.
    out.concurrency = integer(pacing, path, u"concurrency"_s, 0, 100).value_or(out.concurrency);
    out.retries = integer(pacing, path, u"retries"_s, 0, 10).value_or(out.retries);
    out.retryBackoffMs =
        milliseconds(pacing, path, u"retryBackoffSeconds"_s, 3600, true).value_or(out.retryBackoffMs);
    out.stopOnBlock = boolean(pacing, path, u"stopOnBlock"_s).value_or(out.stopOnBlock);

    const QString at = join(path, u"pauseSeconds"_s);
    const QJsonValue pause = pacing.value(u"pauseSeconds"_s);
    if (pause.isUndefined())
        return;
    // [min, max], or one number for a fixed pause.
    const QJsonArray bounds = pause.isArray() ? pause.toArray() : QJsonArray{pause, pause};
    if (bounds.size() != 2) {
        fail(at, u"%1 应为 [最短, 最长] 两个秒数"_s.arg(at));
        return;
    }
    // Both bounds are checked before returning, so a bad minimum and a bad maximum are both
    // reported, under the same path.
    const std::optional<double> min = seconds(bounds.at(0), at, 3600);
    const std::optional<double> max = seconds(bounds.at(1), at, 3600);
    if (!min || !max)
        return;
    // [1.5, 4] gives 1500 and 4000 ms, while [5, 2] is refused. On any failure, the pause fields
    // keep their previous values.
    if (*min > *max) {
        fail(at, u"%1 的最短停顿 %2 秒大于最长停顿 %3 秒"_s.arg(at, QString::number(*min),
                                                                QString::number(*max)));
        return;
    }
    out.minPauseMs = static_cast<int>(std::lround(*min * 1000));
    out.maxPauseMs = static_cast<int>(std::lround(*max * 1000));
}

void ProfileParser::readApi(const QJsonObject& api, EngineProfile::Api& out, bool required)
{
    const QString path = u"api"_s;
    checkKeys(api, path, {u"resultsPath"_s, u"linkPath"_s, u"positionPath"_s, u"errorPath"_s, u"nextPath"_s});
    // Reads one member path, trimmed. Empty is allowed here, for optional keys or ones already
    // reported as missing. Non-empty text must be dot-separated segments without whitespace:
    // "organic_results" and "a.b" pass, "a..b" and ".a" fail.
    auto member = [&](const QString& key, bool needed) {
        const QString value = text(api, path, key, needed).value_or(QString()).trimmed();
        if (!value.isEmpty() && !matchesWhole(value, u"[^.\\s]+(\\.[^.\\s]+)*"_s))
            fail(join(path, key), u"%1 应为以 . 分隔的成员名，例如 organic_results"_s.arg(join(path, key)));
        return value;
    };
    // resultsPath and linkPath are required only when fetch is api. An api section in another mode
    // is still checked, with every member optional.
    out.resultsPath = member(u"resultsPath"_s, required);
    out.linkPath = member(u"linkPath"_s, required);
    out.positionPath = member(u"positionPath"_s, false);
    out.errorPath = member(u"errorPath"_s, false);
    out.nextPath = member(u"nextPath"_s, false);
}

} // namespace

std::optional<EngineProfile> EngineProfileLoader::fromJson(const QByteArray& json, const QString& fileName,
                                                           QStringList* errors)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    QStringList found;
    std::optional<EngineProfile> profile;
    // A syntax error stops everything: one message with a computed line, and no parser runs.
    if (parseError.error != QJsonParseError::NoError) {
        found.append(u"%1 第 %2 行：%3"_s.arg(fileName, QString::number(parseErrorLine(json, parseError)),
                                              parseErrorText(parseError.error)));
    } else if (!document.isObject()) {
        found.append(u"%1 第 1 行：文件应以 { 开始，是一个对象"_s.arg(fileName));
    } else {
        ProfileParser parser(json, fileName);
        profile = parser.parse(document.object());
        found = parser.errors();
    }
    // Messages are appended, never replacing what the caller already holds, so one list can gather
    // problems from many files. A null pointer simply drops them.
    if (errors)
        *errors += found;
    return profile;
}

std::optional<EngineProfile> EngineProfileLoader::fromFile(const QString& path, QStringList* errors)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errors)
            errors->append(u"%1：无法读取（%2）"_s.arg(path, file.errorString()));
        return std::nullopt;
    }
    // The path doubles as the file name, so both the error lines and the id check use this file's
    // name.
    return fromJson(file.readAll(), path, errors);
}
