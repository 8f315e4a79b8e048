#include "SiteDomain.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Problem = DomainEntry::Problem;

constexpr qsizetype MaxLabel = 63;
constexpr qsizetype MaxHost = 253;

DomainEntry refused(Problem problem)
{
    return {false, QString(), problem};
}

bool isSchemeChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'-' || c == u'.';
}

// The length of a leading "scheme:" (without the colon), or 0.
qsizetype schemeLength(QStringView text)
{
    if (text.isEmpty() || !text.front().isLetter() || text.front().unicode() > 0x7f)
        return 0;
    qsizetype at = 1;
    while (at < text.size() && isSchemeChar(text[at]))
        ++at;
    return at < text.size() && text[at] == u':' ? at : 0;
}

// Page files, whose folder is what the user means.
bool isPageFile(QStringView segment)
{
    const qsizetype dot = segment.lastIndexOf(u'.');
    if (dot <= 0)
        return false;
    const QStringView extension = segment.sliced(dot + 1);
    for (const QStringView page : {u"htm", u"html", u"shtml", u"xhtml", u"php", u"asp", u"aspx", u"jsp",
                                   u"jspx", u"cgi", u"do", u"action"}) {
        if (extension.compare(page, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString normalizedPath(QString path)
{
    while (path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash >= 0 && isPageFile(QStringView(path).sliced(slash + 1)))
        path.truncate(slash);
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// What is wrong with the shape of a host's names; checked before and after the conversion to
// ASCII, which refuses some of these without saying why.
Problem labelProblem(QStringView host)
{
    if (host.size() > MaxHost)
        return Problem::TooLong;
    for (const QStringView label : host.split(u'.')) {
        if (label.isEmpty())
            return Problem::EmptyLabel;
        if (label.size() > MaxLabel)
            return Problem::TooLong;
        if (label.startsWith(u'-') || label.endsWith(u'-'))
            return Problem::BadHyphen;
    }
    return Problem::None;
}

bool isHostChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
}

} // namespace

DomainEntry normalizeDomainEntry(const QString& typed)
{
    // A Chinese input method gives full-width letters and punctuation ("ｗｗｗ．ＡＢＣ．ｃｏｍ",
    // "http：//", "。" for the dot); they are the same address.
    QString text = typed.normalized(QString::NormalizationForm_KC).trimmed();
    text.replace(u'。', u'.');
    if (const qsizetype scheme = schemeLength(text); scheme > 0) {
        const QStringView name = QStringView(text).first(scheme);
        const bool web = name.compare(u"http", Qt::CaseInsensitive) == 0 ||
                         name.compare(u"https", Qt::CaseInsensitive) == 0;
        if (QStringView(text).sliced(scheme + 1).startsWith(u"//")) {
            if (!web)
                return refused(Problem::NotWebAddress);
            text.remove(0, scheme + 3);
        } else if (!name.contains(u'.') && !(scheme + 1 < text.size() && text[scheme + 1].isDigit())) {
            // "mailto:me@a.com"; but "a.com:8080" and "localhost:8080" are a host and a port.
            return refused(Problem::NotWebAddress);
        }
    } else if (text.startsWith(u"//")) {
        text.remove(0, 2);
    }
    for (const QChar c : std::as_const(text)) {
        if (c.isSpace())
            return refused(Problem::Whitespace);
    }
    // Browsers read a backslash as a slash; so does the matcher.
    text.replace(u'\\', u'/');
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'?' || text[at] == u'#') {
            text.truncate(at);
            break;
        }
    }

    const qsizetype slash = text.indexOf(u'/');
    QString authority = slash < 0 ? text : text.first(slash);
    const QString path = slash < 0 ? QString() : normalizedPath(text.sliced(slash));
    if (authority.contains(u'@'))
        return refused(Problem::UserInfo);
    if (authority.contains(u'[') || authority.contains(u']'))
        return refused(Problem::BadCharacter);
    if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        bool number = false;
        const int port = authority.sliced(colon + 1).toInt(&number);
        if (!number || port < 1 || port > 65535)
            return refused(Problem::BadPort);
        authority.truncate(colon);
    }
    // The ideographic and full-width full stops separate names as "." does (IDNA reads them so).
    for (const char16_t stop : {u'\u3002', u'\uFF0E', u'\uFF61'})
        authority.replace(QChar(stop), u'.');
    if (authority.endsWith(u'.'))
        authority.chop(1);
    if (authority.isEmpty())
        return refused(Problem::Empty);
    if (const Problem problem = labelProblem(authority); problem != Problem::None)
        return refused(problem);
    const QString ace = QString::fromLatin1(QUrl::toAce(authority));
    if (ace.isEmpty() || !std::all_of(ace.cbegin(), ace.cend(), isHostChar))
        return refused(Problem::BadCharacter);
    if (const Problem problem = labelProblem(ace); problem != Problem::None)
        return refused(problem);
    if (!ace.contains(u'.') && ace != u"localhost")
        return refused(Problem::NoDot);
    const QString host = QUrl::fromAce(ace.toLatin1(), QUrl::IgnoreIDNWhitelist);
    return {true, host + path, Problem::None};
}
