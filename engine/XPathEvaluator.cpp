/*
 * Runs compiled libxml2 XPath expressions over one document through a single context that the
 * evaluator owns. Each public call clears the last error, points the context at the given node or
 * at the document, and evaluates. libxml2 reports errors through onError, which keeps one message
 * for error(). text and nodes free the result object they get from evaluate.
 */
#include "XPathEvaluator.h"

#include "LibXmlSetup.h"

#include <libxml/xpathInternals.h>

using namespace Qt::StringLiterals;

namespace {

struct FreeObject
{
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

using Object = std::unique_ptr<xmlXPathObject, FreeObject>;

} // namespace

XPathEvaluator::XPathEvaluator(xmlDoc* doc) : m_doc(doc), m_context(xmlXPathNewContext(doc))
{
    // Routes this context's structured errors to onError, with this evaluator as userData, so that
    // messages land in m_error.
    m_context->error = &XPathEvaluator::onError;
    m_context->userData = this;
}

void XPathEvaluator::onError(void* self, xmlError* error)
{
    auto* evaluator = static_cast<XPathEvaluator*>(self);
    // Only the first message of an evaluation is kept; evaluate and matches clear it before each
    // run.
    if (evaluator->m_error.isEmpty() && error != nullptr)
        evaluator->m_error = XPathExpression::describe(*error);
}

xmlXPathObject* XPathEvaluator::evaluate(const XPathExpression& expression, xmlNode* context)
{
    m_error.clear();
    if (expression.isEmpty() || m_doc == nullptr)
        return nullptr;
    // A null context node means the document itself.
    m_context->node = context != nullptr ? context : reinterpret_cast<xmlNode*>(m_doc);
    xmlXPathObject* result = xmlXPathCompiledEval(expression.get(), m_context.get());
    // A null result with no reported error still gets a message, so error() is never empty after
    // such a failure.
    if (result == nullptr && m_error.isEmpty())
        m_error = u"无法计算"_s;
    return result;
}

bool XPathEvaluator::matches(const XPathExpression& expression, xmlNode* context)
{
    m_error.clear();
    if (expression.isEmpty() || m_doc == nullptr)
        return false;
    m_context->node = context != nullptr ? context : reinterpret_cast<xmlNode*>(m_doc);
    // Stops at the first node found, where a full evaluation would collect them all.
    return xmlXPathCompiledEvalToBoolean(expression.get(), m_context.get()) == 1;
}

QString XPathEvaluator::text(const XPathExpression& expression, xmlNode* context)
{
    const Object result(evaluate(expression, context));
    if (!result)
        return {};
    // For a node set, this is the string value of its first node in document order. The returned
    // buffer belongs to the caller and is freed below.
    xmlChar* value = xmlXPathCastToString(result.get());
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(value)).trimmed();
    xmlFree(value);
    return text;
}

std::vector<xmlNode*> XPathEvaluator::nodes(const XPathExpression& expression, xmlNode* context)
{
    std::vector<xmlNode*> found;
    const Object result(evaluate(expression, context));
    if (!result || result->type != XPATH_NODESET || result->nodesetval == nullptr)
        return found;
    xmlNodeSet* set = result->nodesetval;
    // Unions and some axes come back in whatever order they were gathered.
    xmlXPathNodeSetSort(set);
    // The nodes belong to the document. Freeing the result object frees only the set, not the
    // nodes these pointers reach.
    found.assign(set->nodeTab, set->nodeTab + set->nodeNr);
    return found;
}
