#include "PageAddress.h"

#include "TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// encodeURIComponent throws on a lone surrogate; Qt would send a replacement character.
bool hasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// The text in that encoding, when it comes back from it unchanged. Converters substitute what
// they cannot represent ("?", 0x1A) and map some characters to look-alikes; a round trip
// catches both.
std::optional<QByteArray> exactly(const QString& text, const char* encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    if (!encoder.isValid() || !decoder.isValid())
        return std::nullopt;
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    const QString back = decoder.decode(bytes);
    if (decoder.hasError() || back != text)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> encodedKeyword(const QString& keyword, EngineProfile::KeywordEncoding encoding)
{
    if (hasLoneSurrogate(keyword))
        return std::nullopt;
    switch (encoding) {
    case EngineProfile::KeywordEncoding::Utf8:
        return EncodeUriComponent(keyword);
    case EngineProfile::KeywordEncoding::Gbk:
        // GB18030 holds every character and gives GBK's own bytes for what GBK holds, the euro
        // sign aside (A2 E3 instead of GBK's 0x80, which a GB18030 reader refuses).
        if (const auto bytes = exactly(keyword, "GB18030"))
            return PercentEncodeBytes(*bytes);
        return std::nullopt;
    }
    return std::nullopt;
}

// Template text as URL bytes: ASCII as written, anything else percent-encoded as UTF-8.
void appendLiteral(QByteArray& out, QStringView text)
{
    for (const char byte : text.toUtf8()) {
        if (static_cast<unsigned char>(byte) < 0x80)
            out += byte;
        else
            out += '%' + QByteArray::number(static_cast<unsigned char>(byte), 16).toUpper();
    }
}

} // namespace

PageAddress pageAddress(const EngineProfile& profile, const QString& keyword, int page, const QString& apiKey)
{
    const std::optional<QByteArray> encoded = encodedKeyword(keyword, profile.request.keywordEncoding);
    if (!encoded)
        return {QUrl(), true};
    if (page < 1 || hasLoneSurrogate(apiKey))
        return {};

    const QStringView pattern = profile.request.urlTemplate;
    QByteArray bytes;
    qsizetype at = 0;
    while (at < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', at);
        const qsizetype close = open < 0 ? -1 : pattern.indexOf(u'}', open);
        if (close < 0) {
            appendLiteral(bytes, pattern.sliced(at));
            break;
        }
        appendLiteral(bytes, pattern.sliced(at, open - at));
        const QStringView name = pattern.sliced(open + 1, close - open - 1);
        if (name == u"q")
            bytes += *encoded;
        else if (name == u"offset")
            bytes += QByteArray::number(qint64(page - 1) * profile.request.pageSize);
        else if (name == u"offset1")
            bytes += QByteArray::number(qint64(page - 1) * profile.request.pageSize + 1);
        else if (name == u"page")
            bytes += QByteArray::number(page);
        else if (name == u"key")
            bytes += PercentEncodeBytes(apiKey.toUtf8());
        else {
            appendLiteral(bytes, pattern.sliced(open, 1));
            at = open + 1;
            continue;
        }
        at = close + 1;
    }
    const QUrl url = QUrl::fromEncoded(bytes, QUrl::StrictMode);
    return {url.isValid() ? url : QUrl(), false};
}
