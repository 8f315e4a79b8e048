#pragma once

#include "XPathExpression.h"

#include <QString>

#include <libxml/xpath.h>

#include <memory>
#include <vector>

// Evaluates compiled expressions over one parsed page, with the page or one of its nodes as the
// context node. An expression that fails while it runs counts as matching nothing; why is kept
// for whoever asks (a profile check), never printed.
class XPathEvaluator
{
public:
    explicit XPathEvaluator(xmlDoc* doc);

    // The expression's value as a boolean; false for an empty expression.
    bool matches(const XPathExpression& expression, xmlNode* context = nullptr);
    // The expression's value as a string (a node set: its first node's text), trimmed; empty for
    // an empty expression.
    QString text(const XPathExpression& expression, xmlNode* context = nullptr);
    // The nodes the expression selects, in document order.
    std::vector<xmlNode*> nodes(const XPathExpression& expression, xmlNode* context = nullptr);

    // What went wrong in the last evaluation, in the user's words; empty when nothing did.
    const QString& error() const { return m_error; }

private:
    xmlXPathObject* evaluate(const XPathExpression& expression, xmlNode* context);
    static void onError(void* self, xmlError* error);

    struct Free
    {
        void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
    };

    xmlDoc* m_doc;
    std::unique_ptr<xmlXPathContext, Free> m_context;
    QString m_error;
};
