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
    bool rendered = false;  // the body is a browser's rendered DOM (UTF-8), not bytes off the wire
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
};

// Reads result pages by one engine profile's rules. Expressions are compiled once, when the
// reader is made; one reader serves every task of its engine.
class PageReader
{
public:
    explicit PageReader(const EngineProfile& profile);
    ~PageReader();
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // Whether a redirect to location is the engine refusing to answer (a captcha page, a consent
    // page...), by the profile's block rules for redirects.
    std::optional<EngineProfile::BlockKind> blockedRedirect(int status, const QUrl& location) const;

    // Reads a page that was not a redirect.
    PageReading read(const FetchedPage& page) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};
