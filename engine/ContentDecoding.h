#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Undoes the Content-Encoding of an HTTP body. Qt leaves that to us because the program sends
// its own Accept-Encoding header.
namespace ContentDecoding {

enum class Result
{
    Ok,
    Corrupt,             // the compressed data is damaged or cut short
    TooLarge,            // the decoded body would exceed the limit
    UnsupportedEncoding, // a coding we never asked for
    TooManyCodings       // more than MaxCodings layers
};

// Layers of compression undone at most. No server compresses more than twice; more is a body
// made to cost decoding work, and is refused before any is done.
constexpr int MaxCodings = 2;

// Decodes body as described by the Content-Encoding header value ("gzip", "deflate", "identity",
// empty, or a comma-separated list of them applied in order; "identity" is no layer). No layer
// gives more than maxBytes, so the work is bounded by MaxCodings * maxBytes.
Result decode(QByteArrayView contentEncoding, const QByteArray& body, qsizetype maxBytes,
              QByteArray* decoded);

} // namespace ContentDecoding
