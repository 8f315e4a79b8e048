#pragma once

#include "EngineProfile.h"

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
        Timeout,
        TooLarge,
        BadBody,
        HttpStatus,        // `detail` holds the status
        Transport,         // `detail` holds the network's own words
        RedirectElsewhere, // a redirect left the engine's own hosts
        TooManyRedirects,
        // Refused
        NoDomain,
        UnencodableKeyword,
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
        EngineSkipped        // the user chose to skip the engine
    };

    Kind kind = Kind::NotRun;
    Reason reason = Reason::None;
    int position = 0; // Found: 1-based
    QString url;      // Found: the address of the result that matched
    int page = 0;     // the result page the task ended on; for NotFound the pages read
    EngineProfile::BlockKind blockKind = EngineProfile::BlockKind::Captcha; // Blocked, NotRun/EngineBlocked
    QString detail; // technical detail for the reason: an HTTP status, a database message...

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
