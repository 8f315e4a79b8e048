#include "DomainInput.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Last path segments that name a page rather than a part of the site.
bool isPageFile(const QString& segment)
{
    static const QRegularExpression page(u"\\.(s?html?|xhtml|php\\d?|aspx?|jspx?|cgi|pl|do|action|cfm)$"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    return page.match(segment).hasMatch();
}

bool isLabel(const QString& label)
{
    // At most 63 characters, with no hyphen at either end.
    if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
        return false;
    // Underscores and any other punctuation make a label invalid; non-ASCII letters count as
    // letters.
    return std::all_of(label.begin(), label.end(), [](QChar c) { return c == u'-' || c.isLetterOrNumber(); });
}

bool isNumber(const QString& label)
{
    // Only reached for labels that isLabel has already found non-empty.
    return std::all_of(label.begin(), label.end(), [](QChar c) { return c.isDigit(); });
}

// A name with at least two labels whose last one is not a number, or an IPv4 address.
bool isHost(const QString& host)
{
    const QStringList labels = host.split(u'.');
    if (labels.size() < 2 || !std::all_of(labels.begin(), labels.end(), isLabel))
        return false;
    if (!isNumber(labels.constLast()))
        return true;
    return labels.size() == 4 && std::all_of(labels.begin(), labels.end(), [](const QString& label) {
               return isNumber(label) && label.size() <= 3 && label.toInt() <= 255;
           });
}

} // namespace

std::optional<QString> DomainInput::normalized(const QString& typed)
{
    // NFKC maps full-width letters and digits to ASCII; the ideographic full stop has no such
    // mapping, so it is replaced by hand.
    QString text = typed.normalized(QString::NormalizationForm_KC).trimmed();
    text.replace(u'\u3002', u'.');
    if (text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;

    // The scheme is optional, so a bare "//example.com" also loses its slashes; text without "//"
    // keeps any "name:" prefix.
    static const QRegularExpression scheme(u"^([A-Za-z][A-Za-z0-9+.\\-]*:)?//"_s);
    text.remove(scheme);

    // With no separator the index is −1, and left(−1) keeps the whole text as the host.
    const qsizetype authorityEnd = text.indexOf(QRegularExpression(u"[/?#]"_s));
    QString host = text.left(authorityEnd);
    QString path = authorityEnd < 0 ? QString() : text.mid(authorityEnd);
    if (const qsizetype queryStart = path.indexOf(QRegularExpression(u"[?#]"_s)); queryStart >= 0)
        path.truncate(queryStart);

    // With no "@", lastIndexOf gives −1 and mid(0) keeps the host whole.
    host = host.mid(host.lastIndexOf(u'@') + 1);
    // Also strips a colon with no digits after it, as in "example.com:".
    static const QRegularExpression port(u":\\d*$"_s);
    host.remove(port);
    if (host.endsWith(u'.'))
        host.chop(1);
    host = host.toLower();
    if (!isHost(host))
        return std::nullopt;

    // Skipping empty parts drops trailing and doubled slashes.
    QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    if (!segments.isEmpty() && isPageFile(segments.constLast()))
        segments.removeLast();
    return segments.isEmpty() ? host : host % u'/' % segments.join(u'/');
}
