#include "HostMatcher.h"

#include "SiteDomain.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// "www.example.com" is example.com; "www.com" stays itself, or it would match all of .com.
QString withoutWww(const QString& host)
{
    if (host.startsWith(u"www."_s) && host.indexOf(u'.', 4) > 0)
        return host.sliced(4);
    return host;
}

bool isSchemeChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'-' || c == u'.';
}

// The target as an http(s) address: with "http://" put in front when it has no scheme, or
// empty when it has another one ("javascript:", "mailto:").
QString asWebAddress(QString text)
{
    qsizetype at = 0;
    while (at < text.size() && isSchemeChar(text[at]))
        ++at;
    const bool hasScheme = at > 0 && text[0].isLetter() && at < text.size() && text[at] == u':';
    if (hasScheme) {
        const QStringView scheme = QStringView(text).first(at);
        if (QStringView(text).sliced(at + 1).startsWith(u"//")) {
            const bool web = scheme.compare(u"http", Qt::CaseInsensitive) == 0 ||
                             scheme.compare(u"https", Qt::CaseInsensitive) == 0;
            return web ? text : QString();
        }
        // "a.com:8080/x" is a host and a port; "mailto:x" is a scheme.
        const bool port = at + 1 < text.size() && text[at + 1].isDigit();
        if (!scheme.contains(u'.') && !port)
            return {};
    }
    return text.startsWith(u"//"_s) ? u"http:"_s + text : u"http://"_s + text;
}

} // namespace

HostMatcher::HostMatcher(const QString& siteDomain)
{
    const DomainEntry entry = normalizeDomainEntry(siteDomain);
    if (!entry.ok)
        return;
    const qsizetype slash = entry.domain.indexOf(u'/');
    const QString host = slash < 0 ? entry.domain : entry.domain.first(slash);
    m_host = withoutWww(QString::fromLatin1(QUrl::toAce(host)));
    if (slash >= 0)
        m_path = QUrl(u"http://h"_s + entry.domain.sliced(slash)).path(QUrl::FullyEncoded);
}

bool HostMatcher::matches(const QString& targetUrl) const
{
    if (!isValid())
        return false;
    QString text = asWebAddress(targetUrl.trimmed());
    if (text.isEmpty())
        return false;
    // Browsers read a backslash before the query as a slash: "http://evil.com\@a.com" is evil.com's.
    const qsizetype query = text.indexOf(u'?');
    for (qsizetype at = 0; at < (query < 0 ? text.size() : query); ++at) {
        if (text[at] == u'\\')
            text[at] = u'/';
    }
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.endsWith(u'.'))
        host.chop(1);
    if (host.isEmpty())
        return false;
    if (host != m_host && !(host.endsWith(m_host) && host[host.size() - m_host.size() - 1] == u'.'))
        return false;
    if (m_path.isEmpty())
        return true;
    const QString path = url.path(QUrl::FullyEncoded);
    return path == m_path || (path.startsWith(m_path) && path[m_path.size()] == u'/');
}
