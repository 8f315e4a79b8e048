#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

// Everything the program knows about one search engine, as data: how to ask it for a result
// page, how to read the page, how it says "blocked" or "nothing found", and how politely to pace
// the requests. Nothing about an engine is compiled into the ranking logic; a profile comes from
// a JSON document (built in, or an override beside data.mdb) or is built in code by tests.
//
// A profile belongs to an engine: `engine` is the key the history is filed under ("baidu",
// "google"), `id` names this way of asking it ("baidu", "baidu-2010"). Two profiles of one engine
// record into the same history columns.
struct EngineProfile
{
    enum class FetchMode
    {
        Http,    // plain HTTP requests
        Browser, // a real browser engine renders the page (scripts, cookies)
        Api      // a paid search API answering JSON
    };

    enum class KeywordEncoding
    {
        Utf8,
        Gbk // sent as GB18030, the superset of GBK that holds every character
    };

    // How the target inside a wrapping link is written (see Page::unwrapParameter).
    enum class UnwrapDecoding
    {
        Percent, // percent-encoded, as Google's /url?q=
        BingCk   // "a1" and the address in base64url, as the u= of Bing's /ck/a links
    };

    // Why an engine refused to answer with results.
    enum class BlockKind
    {
        Captcha,
        RateLimit,
        Consent,
        JavascriptWall,
        BadKey, // api: the key was refused (401/403)
        Quota   // api: the key's quota is used up (429)
    };

    struct Request
    {
        // "{q}" the encoded keyword, "{offset}" (page - 1) * pageSize, "{offset1}" that plus one
        // (engines counting results from 1), "{page}" the page from 1, "{key}" the API key (api
        // mode only).
        QString urlTemplate;
        KeywordEncoding keywordEncoding = KeywordEncoding::Utf8;
        int pageSize = 10;
        int maxPages = 10;
        QList<std::pair<QByteArray, QByteArray>> headers; // User-Agent, Accept-Language, ...
        QList<std::pair<QByteArray, QByteArray>> cookies;
        // Redirects are followed by the program, each checked against `blocked` first; only to
        // these hosts (and their subdomains). Empty: the host of urlTemplate.
        QStringList ownHosts;
        int maxRedirects = 5;
        int timeoutMs = 30000;
        // The proxy in front of the engine (see ProxyAddress); empty: the system's settings.
        // Google cannot be reached from mainland China without one.
        QString proxy;
    };

    struct Response
    {
        // Used when neither the Content-Type header nor the page's <meta> names a charset.
        QByteArray defaultCharset = "utf-8";
    };

    // The result page. XPath 1.0 expressions over the parsed HTML, unless `linkRegex` is set:
    // then the page text is searched with that regular expression instead (group 1 is the link)
    // and the other page rules are not used.
    struct Page
    {
        QString sentinel; // present on every real result page
        QString items;    // the result items, in page order
        QString link;     // per item: the link (an attribute or text)
        QString target;   // per item: where the real target is (e.g. "@mu"); falls back to link
        // The target is the address as the page shows it to people ("站名 - www.a.com/b..."), not
        // a link: the first part of it that looks like a web address is taken.
        bool targetShown = false;
        QString unwrapParameter; // a link like "/url?q=<target>&sa=..." is unwrapped from this parameter
        UnwrapDecoding unwrapDecoding = UnwrapDecoding::Percent;
        QStringList exclude;    // per item: any match means "not a result" (ads, internal links)
        QString card;           // per item: a match means it is a card rather than an organic result
        bool countCards = true; // whether cards take a position
        QString nextPage;       // present when there is a further page
        QString linkRegex;      // old profiles: the whole page rule as one regular expression
    };

    // One way an engine says "no results for you". The first rule that matches decides.
    struct BlockRule
    {
        BlockKind kind = BlockKind::Captcha;
        QList<int> statuses;    // any of these HTTP statuses
        QString locationRegex;  // a redirect whose Location matches
        QString bodyText;       // the decoded page holds this text
        QString xpath;          // the parsed page has a match
        bool emptyBody = false; // a 2xx answer without a body
    };

    // "No results": the keyword ends as not found without reading further pages.
    struct EmptyRule
    {
        QString bodyText;
        QString xpath;
    };

    struct Pacing
    {
        int concurrency = 1; // requests in flight at once for this engine; 0 = no limit
        int minPauseMs = 0;  // a random pause in [min, max] before each request
        int maxPauseMs = 0;
        int retries = 0;         // network errors retried this often per page
        int retryBackoffMs = 0;  // first wait before a retry, doubled each time
        bool stopOnBlock = true; // a block ends the engine's remaining tasks at once
    };

    // api mode: where in the JSON answer the results are. Paths are dot-separated member names.
    struct Api
    {
        QString resultsPath;  // e.g. "organic_results"
        QString linkPath;     // within an item, e.g. "link"
        QString positionPath; // within an item, e.g. "position"; empty: the order in the list
        QString errorPath;    // a message to show when the answer carries one
        // The user's own key for the service: from the settings, never from a profile file, and
        // never written to logs or reports.
        QString key;
        // Where the answer says there is a further page (any value but null, false or ""); empty:
        // a page that comes back full is taken to have one. Services leave out results they do
        // not count as organic, so a short page need not be the last.
        QString nextPath;
    };

    QString id;
    QString engine;
    QString name;    // as the user reads it in sentences: "百度", "Google"
    QString caption; // the history grid's column caption ("Baidu"); the name when empty
    QString comment; // what is known (or not yet confirmed) about the engine's pages
    FetchMode fetchMode = FetchMode::Http;
    Request request;
    Response response;
    Page page;
    QList<BlockRule> blocked;
    QList<EmptyRule> empty;
    Pacing pacing;
    Api api;
    int browserTimeoutMs = 30000;
};
