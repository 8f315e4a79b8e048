#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Which charset a fetched page is written in. The Content-Type header decides; without a charset
// there, the page's own <meta> near its top; without either, what the engine's profile says.
// Names come back as both libxml2 and QStringDecoder know them: "UTF-8", "GB18030", ...
namespace PageCharset {

QByteArray choose(QByteArrayView contentType, QByteArrayView body, QByteArrayView profileDefault);

// The charset parameter of a Content-Type value, empty when there is none.
QByteArray fromContentType(QByteArrayView contentType);
// The charset a <meta charset> or <meta http-equiv content="...; charset=..."> names within the
// first few KB of body, empty when none does.
QByteArray fromMeta(QByteArrayView body);
// The name to read with. GBK and GB2312 are read as GB18030, which holds both and is what the
// servers that label pages GBK actually send; an unknown name gives empty.
QByteArray canonical(QByteArrayView name);

} // namespace PageCharset
