#pragma once

#include <QByteArrayView>

#include <libxml/HTMLparser.h>

#include <memory>

// An HTML page parsed by libxml2 into a tree, freed with this object. Broken markup is repaired
// the way browsers repair it; nothing is fetched and nothing is printed while parsing.
class HtmlDocument
{
public:
    // The charset is always named by the caller: a page's own <meta> must not switch it halfway
    // through, after we have already read the page as something else.
    static constexpr int ParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                        HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT;

    // encoding: a name libxml2 converts from, such as "UTF-8" or "GB18030". An empty page gives
    // no tree at all.
    HtmlDocument(QByteArrayView bytes, const char* encoding);

    xmlDoc* get() const { return m_doc.get(); }
    explicit operator bool() const { return m_doc != nullptr; }

private:
    struct Free
    {
        void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    };

    std::unique_ptr<xmlDoc, Free> m_doc;
};
