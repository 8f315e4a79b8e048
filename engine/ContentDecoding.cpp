#include "ContentDecoding.h"

#include <zlib.h>

#include <array>

namespace {

using ContentDecoding::Result;

constexpr int GzipWindowBits = 16 + MAX_WBITS;
constexpr int ZlibWindowBits = MAX_WBITS;
constexpr int RawDeflateWindowBits = -MAX_WBITS;

bool startsGzipMember(const Bytef* data, uInt size)
{
    return size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}

// Servers answer "deflate" with either a zlib stream (as the standard says) or bare deflate
// data (as some popular servers do); browsers accept both, so do we.
bool looksLikeZlibHeader(const QByteArray& body)
{
    if (body.size() < 2)
        return false;
    const auto cmf = static_cast<unsigned char>(body[0]);
    const auto flg = static_cast<unsigned char>(body[1]);
    return (cmf & 0x0f) == Z_DEFLATED && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

Result inflateBody(const QByteArray& body, int windowBits, qsizetype maxBytes, QByteArray* out)
{
    out->clear();
    if (body.isEmpty())
        return Result::Ok;

    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return Result::Corrupt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = static_cast<uInt>(body.size());

    std::array<Bytef, 64 * 1024> buffer;
    Result result = Result::Corrupt;
    for (;;) {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        const auto produced = static_cast<qsizetype>(buffer.size() - stream.avail_out);
        if (out->size() + produced > maxBytes) {
            result = Result::TooLarge;
            break;
        }
        out->append(reinterpret_cast<const char*>(buffer.data()), produced);

        if (status == Z_STREAM_END) {
            // A gzip body may hold several members one after the other; anything else after
            // the end of the stream is padding that browsers ignore.
            if (windowBits == GzipWindowBits && startsGzipMember(stream.next_in, stream.avail_in)) {
                if (inflateReset(&stream) != Z_OK)
                    break;
                continue;
            }
            result = Result::Ok;
            break;
        }
        if (status != Z_OK) // Z_BUF_ERROR here means the input ended before the stream did
            break;
    }
    inflateEnd(&stream);
    if (result != Result::Ok)
        out->clear();
    return result;
}

} // namespace

namespace ContentDecoding {

Result decode(QByteArrayView contentEncoding, const QByteArray& body, qsizetype maxBytes, QByteArray* decoded)
{
    // Counted before anything is decoded, and without copying the header value.
    std::array<QByteArrayView, MaxCodings> codings;
    int count = 0;
    while (!contentEncoding.isEmpty()) {
        const qsizetype comma = contentEncoding.indexOf(',');
        const QByteArrayView coding = (comma < 0 ? contentEncoding : contentEncoding.first(comma)).trimmed();
        contentEncoding = comma < 0 ? QByteArrayView() : contentEncoding.sliced(comma + 1);
        if (coding.isEmpty() || coding.compare("identity", Qt::CaseInsensitive) == 0)
            continue;
        if (count == MaxCodings)
            return Result::TooManyCodings;
        codings[count++] = coding;
    }

    QByteArray data = body;
    // Codings are listed in the order they were applied, so they come off last first.
    for (auto it = codings.crend() - count; it != codings.crend(); ++it) {
        QByteArray next;
        Result result;
        if (it->compare("gzip", Qt::CaseInsensitive) == 0 || it->compare("x-gzip", Qt::CaseInsensitive) == 0)
            result = inflateBody(data, GzipWindowBits, maxBytes, &next);
        else if (it->compare("deflate", Qt::CaseInsensitive) == 0)
            result = inflateBody(data, looksLikeZlibHeader(data) ? ZlibWindowBits : RawDeflateWindowBits,
                                 maxBytes, &next);
        else
            result = Result::UnsupportedEncoding;
        if (result != Result::Ok)
            return result;
        data = std::move(next);
    }
    if (data.size() > maxBytes)
        return Result::TooLarge;
    *decoded = std::move(data);
    return Result::Ok;
}

} // namespace ContentDecoding
