#pragma once

#include <QString>

#include <libxml/xpath.h>

#include <memory>

// An XPath 1.0 expression, compiled once and evaluated against many pages and many items.
// An empty expression (the default) stands for a rule the profile does not set.
class XPathExpression
{
public:
    XPathExpression() = default;

    // The compiled expression; empty, with *error saying why in the user's words, when it does
    // not compile.
    static XPathExpression compile(const QString& expression, QString* error = nullptr);

    // Why expression cannot be used, or empty when it can: it must compile, and a trial run on
    // an empty page must not fail (an unknown function or a variable only shows up then).
    static QString problem(const QString& expression);

    // A libxml2 XPath error in the user's words.
    static QString describe(const xmlError& error);

    bool isEmpty() const { return m_compiled == nullptr; }
    xmlXPathCompExpr* get() const { return m_compiled.get(); }

private:
    struct Free
    {
        void operator()(xmlXPathCompExpr* compiled) const { xmlXPathFreeCompExpr(compiled); }
    };

    std::shared_ptr<xmlXPathCompExpr> m_compiled;
};
