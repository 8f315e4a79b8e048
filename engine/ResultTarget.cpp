#include "ResultTarget.h"

#include <QRegularExpression>
#include <QStringView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// "scheme:" at the start, as in https:, javascript:; relative addresses have none.
qsizetype schemeLength(QStringView address)
{
    if (address.isEmpty() || !address.front().isLetter() || address.front().unicode() > 0x7f)
        return 0;
    for (qsizetype i = 1; i < address.size(); ++i) {
        const char16_t c = address[i].unicode();
        if (c == u':')
            return i;
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                             (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!allowed)
            return 0;
    }
    return 0;
}

bool isHostOrSubdomain(const QString& host, const QString& of)
{
    return !of.isEmpty() &&
           (host.compare(of, Qt::CaseInsensitive) == 0 || host.endsWith(u'.' + of, Qt::CaseInsensitive));
}

bool pointsIntoEngine(const QString& address, const ResultTarget::Unwrap& unwrap, const QUrl& pageUrl)
{
    if (schemeLength(address) == 0 && !address.startsWith(u"//"_s))
        return true;
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (!pageUrl.host().isEmpty() && url.host().compare(pageUrl.host(), Qt::CaseInsensitive) == 0)
        return true;
    return std::any_of(unwrap.engineHosts.cbegin(), unwrap.engineHosts.cend(),
                       [&](const QString& own) { return isHostOrSubdomain(url.host(), own); });
}

// The parameter's value, percent-decoded; null when the address has no such parameter.
QString parameterValue(const QString& address, const QString& parameter)
{
    const qsizetype query = address.indexOf(u'?');
    if (query < 0)
        return {};
    qsizetype end = address.indexOf(u'#', query);
    if (end < 0)
        end = address.size();
    const QStringView pairs = QStringView(address).sliced(query + 1, end - query - 1);
    for (QStringView pair : pairs.split(u'&')) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals <= 0 || pair.first(equals) != parameter)
            continue;
        const QString value =
            QString::fromUtf8(QByteArray::fromPercentEncoding(pair.sliced(equals + 1).toUtf8())).trimmed();
        return value.isNull() ? u""_s : value;
    }
    return {};
}

// Bing's u= value: "a1", then the address in base64url, padding left off.
QString decodeBingCk(const QString& value)
{
    if (!value.startsWith(u"a1"_s))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(
        value.sliced(2).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QString::fromUtf8(*decoded).trimmed();
}

bool isWebAddress(const QString& address)
{
    const qsizetype scheme = schemeLength(address);
    const QStringView name = QStringView(address).first(scheme);
    return (name.compare(u"http", Qt::CaseInsensitive) == 0 ||
            name.compare(u"https", Qt::CaseInsensitive) == 0) &&
           !QUrl(address).host().isEmpty();
}

QString unwrapped(const QString& address, const ResultTarget::Unwrap& unwrap)
{
    const QString value = parameterValue(address, unwrap.parameter);
    if (value.isEmpty())
        return {};
    const QString target =
        unwrap.decoding == EngineProfile::UnwrapDecoding::BingCk ? decodeBingCk(value) : value;
    // A value that is no web address is no target (a help page's own ?q=, a token that does not
    // decode): the link stays as it is, and a wrapper names no site rather than a made-up one.
    return isWebAddress(target) ? target : QString();
}

} // namespace

QString ResultTarget::resolve(const QString& raw, const Unwrap& unwrap, const QUrl& pageUrl)
{
    QString target = raw.trimmed();
    if (target.isEmpty())
        return target;
    if (!unwrap.parameter.isEmpty() && pointsIntoEngine(target, unwrap, pageUrl)) {
        const QString inner = unwrapped(target, unwrap);
        if (!inner.isEmpty())
            target = inner;
    }
    if (schemeLength(target) > 0 || !pageUrl.isValid() || pageUrl.isRelative())
        return target;
    return pageUrl.resolved(QUrl(target)).toString();
}

QString ResultTarget::fromShownAddress(const QString& shown)
{
    // Not inside a longer name, an e-mail address or another address's path and query (but
    // right after a "-" that follows no letter of a name: a site name and the address in spans
    // of their own read "站名-www.a.com"); host labels and a top-level name of letters (or an
    // A-label), so that "2026-11-20" and "v1.2" are no addresses; the path up to the first space
    // or separator.
    static const QRegularExpression address(
        uR"((?<![A-Za-z0-9.@_/?=&#%])(?<![A-Za-z0-9]-)(https?://)?((?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+(?:[a-z]{2,}|xn--[a-z0-9-]+))(:[0-9]{1,5})?(/[^\s…›»|]*)?)"_s,
        // Unicode white space ends the path too: pages set their separators with &nbsp;.
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QRegularExpressionMatch chosen;
    QRegularExpressionMatch withPath;
    for (QRegularExpressionMatchIterator it = address.globalMatch(shown); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.hasCaptured(1)) {
            chosen = match;
            break;
        }
        if (match.hasCaptured(4) && !withPath.hasMatch())
            withPath = match;
        chosen = match;
    }
    if (!chosen.hasCaptured(1) && withPath.hasMatch())
        chosen = withPath;
    if (!chosen.hasMatch())
        return {};
    QString path = chosen.captured(4);
    while (path.endsWith(u'.'))
        path.chop(1);
    const QString scheme = chosen.hasCaptured(1) ? chosen.captured(1).toLower() : u"http://"_s;
    return scheme + chosen.captured(2) + chosen.captured(3) + path;
}

bool ResultTarget::namesASite(const QString& target, const Unwrap& unwrap, const QUrl& pageUrl)
{
    const QUrl url(target);
    if (target.isEmpty() || !url.isValid() || url.host().isEmpty())
        return false;
    if (url.host().compare(pageUrl.host(), Qt::CaseInsensitive) == 0)
        return false;
    return unwrap.parameter.isEmpty() || !pointsIntoEngine(target, unwrap, pageUrl) ||
           parameterValue(target, unwrap.parameter).isNull();
}
