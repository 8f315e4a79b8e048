/*
 * Parses bytes into an owned libxml2 tree; empty input or input larger than int leaves it null.
 */
#include "HtmlDocument.h"

#include "LibXmlSetup.h"

#include <limits>

HtmlDocument::HtmlDocument(QByteArrayView bytes, const char* encoding)
{
    LibXmlSetup::ensure();
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return;
    m_doc.reset(
        htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, encoding, ParseOptions));
}
