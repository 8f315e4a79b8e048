#pragma once

#include <QString>

// A site's domain as the user types it, made into what result links are matched against.
//
// The rules, so the outcome is predictable from what was typed:
// - a scheme (http:// or https://, any case), a port, a query, a fragment and a trailing slash
//   are dropped; "user@" is refused rather than dropped, since "a.com@evil.com" names evil.com;
// - the host is kept as typed but in lower case, "www." included (matching ignores a leading
//   "www." on either side anyway); a trailing dot is dropped;
// - an international host is kept in its Unicode form ("例子.中国", also when typed as
//   "xn--fsqu00a.xn--fiqs8s"), which is what the user reads; matching compares ASCII forms;
// - a path is kept ("example.com/blog": only pages under /blog count), as typed, less a last
//   segment that names a page file (index.html, list.php, default.aspx...);
// - a host needs a dot, except "localhost"; "测试" or "example" alone is refused;
// - full-width letters and punctuation, and the ideographic full stop, read as their ASCII forms.
struct DomainEntry
{
    // Why an entry was refused, for the window to word.
    enum class Problem
    {
        None,
        Empty,         // nothing, or nothing but a scheme ("http://")
        NotWebAddress, // a scheme other than http and https ("ftp://a.com", "mailto:me@a.com")
        Whitespace,    // a space or tab inside ("a b.com")
        UserInfo,      // "user@host"
        BadCharacter,  // a character no host name holds ("a!b.com", "[::1]")
        EmptyLabel,    // two dots in a row, or a dot first ("a..b", ".a.com")
        BadHyphen,     // a name part that starts or ends with "-"
        TooLong,       // a name part over 63 or a host over 253 characters, in ASCII form
        NoDot,         // a single name other than "localhost"
        BadPort        // a port that is not a number from 1 to 65535
    };

    bool ok = false;
    QString domain; // when ok: host, then the path if any ("example.com/blog")
    Problem problem = Problem::None;
};

DomainEntry normalizeDomainEntry(const QString& typed);
