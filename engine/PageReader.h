#pragma once

#include "EngineProfile.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

// One answer of an engine, as the fetcher got it: content coding undone, redirects not followed.
struct FetchedPage
{
    QUrl url;               // the address asked for
    int status = 0;         // HTTP status; 200 for pages a browser rendered
    QByteArray contentType; // the Content-Type header, as sent
    QByteArray location;    // the Location header of a redirect
    QByteArray body;
    bool rendered = false; // the body is a browser's rendered DOM (UTF-8), not bytes off the wire
};

// What one result page says, read by its engine profile's rules.
struct PageReading
{
    enum class Kind
    {
        Results,    // a result page: targets holds its results
        Empty,      // the engine found nothing for the keyword
        Blocked,    // a captcha, rate limit, consent or JavaScript wall instead of results
        Unparseable // a page that is none of these: the layout has changed
    };

    Kind kind = Kind::Unparseable;
    EngineProfile::BlockKind blockKind = EngineProfile::BlockKind::Captcha;
    // The real target address of every result that takes a position, in page order.
    QStringList targets;
    bool hasNextPage = false;
    // API profiles: the message the answer carries at api.errorPath, to show the user.
    QString detail;
};

// Reads result pages by one engine profile's rules. Expressions are compiled once, when the
// reader is made; one reader serves every task of its engine, from one thread at a time.
//
// A page is read in this order:
//  1. Block rules, in the profile's order; the first whose every condition holds decides
//     (Blocked). Status, Location, empty body and text are checked on the bytes as they came;
//     a rule with an XPath has the page parsed.
//  2. The results (XPath profiles): when the sentinel is on the page, every item the items
//     expression selects, in page order, except those an exclude rule matches and, unless
//     cards count, cards. Each takes one position; its target is the target expression's value
//     (with targetShown: the web address in the text it shows), else the link's, unwrapped and
//     resolved (see ResultTarget). An item whose address cannot be read keeps its position with
//     an empty target, so the results after it stay in place; one whose only address is the
//     engine's own wrapper (Baidu's link?url= without mu) keeps the wrapper, which names no
//     site. Links that merely lead back into the engine (related searches, ads) are for the
//     profile's exclude rules to drop. When not one result names a site (every one empty or a
//     wrapper), the page is Unparseable: the rules no longer find the real targets.
//     Regex profiles: group 1 of every match, as matched.
//     Any result: Results, with hasNextPage from the next-page expression (always true without
//     one, and for regex profiles: the last page is then not known).
//  3. No result: Empty when an empty rule matches, else Unparseable. A page with the sentinel
//     but not one result and no "nothing found" marker is Unparseable too: a layout the rules
//     no longer fit must not pass for "the site is not on this page".
// API profiles (fetch "api") read the body as the service's JSON answer instead: after the block
// rules (by status, say 401/403 for a refused key, 429 for a used-up quota), the list at
// api.resultsPath gives the targets; an empty list is Empty, an answer without the list is read
// by the empty rules, else Unparseable with the answer's message in detail. hasNextPage as the
// answer says at api.nextPath, else while pages come back full.
// The charset comes from Content-Type, else the page's <meta>, else the profile; rendered pages
// are UTF-8. Expressions that do not compile (the loader reports them) match nothing.
class PageReader
{
public:
    explicit PageReader(const EngineProfile& profile);
    ~PageReader();
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // Whether a redirect to location is the engine refusing to answer (a captcha page, a consent
    // page...), by the profile's block rules that have a location pattern: the first whose
    // pattern matches location (fully encoded; letter case ignored) and whose statuses, if it
    // lists any, hold status decides. Give location resolved against the address asked for.
    std::optional<EngineProfile::BlockKind> blockedRedirect(int status, const QUrl& location) const;

    // Reads a page that was not a redirect.
    PageReading read(const FetchedPage& page) const;

private:
    struct Compiled;
    class Parsed;

    std::optional<EngineProfile::BlockKind> blockedBy(const FetchedPage& page, const QByteArray& charset,
                                                      Parsed& parsed) const;
    QStringList regexTargets(const FetchedPage& page, const QByteArray& charset) const;
    QStringList xpathTargets(const FetchedPage& page, Parsed& parsed) const;

    std::unique_ptr<Compiled> m_compiled;
};
