#pragma once

#include <QString>

// Whether a result's real target belongs to a site: its host is the site's domain or a
// subdomain of it, letter case ignored, a leading "www." ignored on both sides, international
// names compared in their ASCII form, the port ignored. A domain with a path ("example.com/blog")
// also needs the target's path to lie under it, segment by segment (/blog and /blog/x, not
// /blogger). Only the host counts: "evil.com/?u=example.com" and "http://example.com@evil.com/"
// are evil.com's.
//
// The site's domain is read as normalizeDomainEntry() reads a typed one, so whatever the sites
// window accepts can be matched. A target without a scheme ("www.a.com/x", as some engines show
// it) is read as http; one with a scheme other than http or https matches nothing.
class HostMatcher
{
public:
    explicit HostMatcher(const QString& siteDomain);

    // False when the site's domain names no host; such a matcher matches nothing.
    bool isValid() const { return !m_host.isEmpty(); }
    bool matches(const QString& targetUrl) const;

private:
    QString m_host; // ASCII form, lower case, without a leading "www."
    QString m_path; // percent-encoded as QUrl encodes it, without a trailing slash; empty: all
};
