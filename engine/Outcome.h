#pragma once

#include "EngineProfile.h"
#include "HttpFailure.h"

#include <QString>

// How one ranking task (one keyword on one engine) ended. Exactly one outcome per task; only
// Found and NotFound are positions worth storing, everything else says why there is none.
// Outcomes carry kinds and technical details, never sentences: each front end words them.
struct Outcome
{
    enum class Kind
    {
        Found,        // the site is at `position`, linked as `url`
        NotFound,     // not on the `page` pages read
        Blocked,      // the engine refused: `blockKind`
        Unparseable,  // a page that is neither results, "nothing found" nor a block
        NetworkError, // a page could not be fetched: `reason`
        Refused,      // the task cannot be asked at all: `reason`
        NotSaved,     // a position was found but could not be stored: `reason`
        NotRun        // the task was ended before it finished: `reason`
    };

    enum class Reason
    {
        None,
        // NetworkError
        Http,              // the page's exchange failed: `http` says how
        RedirectElsewhere, // a redirect left the engine's own hosts: `detail` holds where
        TooManyRedirects,
        // Refused
        NoDomain,
        UnencodableKeyword,
        InvalidAddress, // the profile's address template gives no valid address
        MissingApiKey,  // a search API profile whose address needs the user's key, and none is set
        // NotSaved
        KeywordGone,
        DatabaseLocked,
        DatabaseReadOnly,
        DiskFull,
        DatabaseError, // `detail` holds the database's words
        // NotRun
        Stopped,             // the user stopped the run
        EngineUnreachable,   // another request to the engine found no connection
        EngineBlocked,       // another task of the engine was blocked
        DatabaseUnavailable, // the database stopped taking positions earlier in the run
        EngineSkipped        // the user chose to skip the engine rather than pass its verification (Blocked)
    };

    Kind kind = Kind::NotRun;
    Reason reason = Reason::None;
    int position = 0; // Found: 1-based
    QString url;      // Found: the address of the result that matched
    int page = 0;     // the result page the task ended on; for NotFound the pages read
    EngineProfile::BlockKind blockKind = EngineProfile::BlockKind::Captcha; // Blocked, NotRun/EngineBlocked
    QString detail;   // technical detail for the reason: a database message, an address...
    HttpFailure http; // NetworkError and NotRun/EngineUnreachable: how the page could not be fetched

    static Outcome found(int position, QString url, int page)
    {
        Outcome o;
        o.kind = Kind::Found;
        o.position = position;
        o.url = std::move(url);
        o.page = page;
        return o;
    }
    static Outcome notFound(int pagesRead)
    {
        Outcome o;
        o.kind = Kind::NotFound;
        o.page = pagesRead;
        return o;
    }
    static Outcome blocked(EngineProfile::BlockKind kind, int page)
    {
        Outcome o;
        o.kind = Kind::Blocked;
        o.blockKind = kind;
        o.page = page;
        return o;
    }
    static Outcome unparseable(int page)
    {
        Outcome o;
        o.kind = Kind::Unparseable;
        o.page = page;
        return o;
    }
    static Outcome networkError(HttpFailure failure, int page)
    {
        Outcome o;
        o.kind = Kind::NetworkError;
        o.reason = Reason::Http;
        o.page = page;
        o.http = std::move(failure);
        return o;
    }
    static Outcome failed(Kind kind, Reason reason, int page = 0, QString detail = {})
    {
        Outcome o;
        o.kind = kind;
        o.reason = reason;
        o.page = page;
        o.detail = std::move(detail);
        return o;
    }

    // Whether the outcome is a position to store: found, or not on any page read.
    bool hasPosition() const { return kind == Kind::Found || kind == Kind::NotFound; }
};
