#pragma once

#include "EngineProfile.h"

#include <QString>
#include <QUrl>

// The address of one result page, built from an engine profile's request template.
//
// A keyword is never searched as something else: when the profile's keyword encoding cannot
// carry it exactly, unencodableKeyword is set and url is left empty. An empty url without that
// flag means the template itself (or the page number, or the key) gives no valid address.
struct PageAddress
{
    QUrl url;
    bool unencodableKeyword = false;
};

// Fills the template's placeholders: "{q}" the keyword, encoded as the profile says; "{offset}"
// (page - 1) * pageSize; "{offset1}" the same plus one, for engines that count their results
// from 1 (Bing's first=1, 11, 21...); "{page}" the page, from 1; "{key}" apiKey, percent-encoded.
// Other text in braces stays as it is. The keyword's encodings:
//   Utf8: exactly what JavaScript's encodeURIComponent gives; a lone surrogate, which it refuses,
//         makes the keyword unencodable.
//   Gbk:  the keyword's GB18030 bytes, every byte but the unreserved ones percent-encoded.
//         GB18030 is the superset of GBK that holds every character; for what GBK holds its bytes
//         are GBK's, byte for byte what the program always sent, except the euro sign (A2 E3,
//         not 0x80, which a GB18030 reader refuses).
// The url is parsed strictly from those bytes, so its toEncoded() gives them back unchanged.
PageAddress pageAddress(const EngineProfile& profile, const QString& keyword, int page,
                        const QString& apiKey = {});
