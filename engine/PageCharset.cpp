#include "PageCharset.h"

#include <QStringDecoder>

namespace {

// Browsers look for the <meta> in the first 1024 bytes; pages that put a long <script> or
// <style> first are still read right with a little more.
constexpr qsizetype MetaScanBytes = 8 * 1024;

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

// The name after "charset" in text, as in charset=utf-8, charset="gbk" or charset = 'x'.
QByteArray nameAfterCharset(QByteArrayView text)
{
    const qsizetype at = text.indexOf("charset");
    if (at < 0)
        return {};
    qsizetype i = at + 7;
    auto skipSpaces = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
    };
    skipSpaces();
    if (i >= text.size() || text[i] != '=')
        return {};
    ++i;
    skipSpaces();
    while (i < text.size() && (text[i] == '"' || text[i] == '\''))
        ++i;
    const qsizetype start = i;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    return text.sliced(start, i - start).toByteArray();
}

} // namespace

QByteArray PageCharset::fromContentType(QByteArrayView contentType)
{
    return canonical(nameAfterCharset(contentType.toByteArray().toLower()));
}

QByteArray PageCharset::fromMeta(QByteArrayView body)
{
    const QByteArray head = body.first(std::min(body.size(), MetaScanBytes)).toByteArray().toLower();
    for (qsizetype at = head.indexOf("<meta"); at >= 0; at = head.indexOf("<meta", at + 5)) {
        const qsizetype end = head.indexOf('>', at);
        const QByteArray found =
            canonical(nameAfterCharset(QByteArrayView(head).sliced(at, (end < 0 ? head.size() : end) - at)));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QByteArray PageCharset::canonical(QByteArrayView name)
{
    const QByteArray lower = name.trimmed().toByteArray().toLower();
    if (lower.isEmpty())
        return {};
    if (lower == "utf-8" || lower == "utf8")
        return "UTF-8";
    if (lower == "gbk" || lower == "gb2312" || lower == "gb_2312-80" || lower == "x-gbk" ||
        lower == "cp936" || lower == "windows-936" || lower == "gb18030" || lower == "euc-cn")
        return "GB18030";
    // Anything else is used when Qt knows it too, so that text rules read the page alike.
    if (QStringDecoder(lower.constData()).isValid())
        return lower;
    return {};
}

QByteArray PageCharset::choose(QByteArrayView contentType, QByteArrayView body, QByteArrayView profileDefault)
{
    if (body.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    QByteArray charset = fromContentType(contentType);
    if (charset.isEmpty())
        charset = fromMeta(body);
    if (charset.isEmpty())
        charset = canonical(profileDefault);
    return charset.isEmpty() ? QByteArray("UTF-8") : charset;
}
