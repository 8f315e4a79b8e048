/*
 * Compiles XPath text with libxml2 into a shared handle and turns libxml2 error records into short
 * messages for the user. compile() gives a throwaway context the keepFirstError callback, so only
 * the compiler's first complaint is kept, in the wording describe() gives it. problem() adds an
 * emptiness check and a trial evaluation on a minimal page, and returns whatever the evaluator
 * reports. Copies of a compiled expression share one libxml2 object, which the Free deleter
 * releases along with the last copy.
 */
#include "XPathExpression.h"

#include "HtmlDocument.h"
#include "LibXmlSetup.h"
#include "XPathEvaluator.h"

using namespace Qt::StringLiterals;

namespace {

// Lets unique_ptr free the context on every return path of compile().
struct FreeContext
{
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};

struct CompileErrors
{
    // Only the first message is kept: once it is set, later errors from the same compile are
    // ignored.
    QString first;
};

// sink is the userData that compile() sets, so it always points at that call's CompileErrors.
void keepFirstError(void* sink, xmlError* error)
{
    auto* errors = static_cast<CompileErrors*>(sink);
    if (errors->first.isEmpty() && error != nullptr)
        errors->first = XPathExpression::describe(*error);
}

} // namespace

QString XPathExpression::describe(const xmlError& error)
{
    // Related codes share one message, and any code not listed gets the generic syntax message.
    // When the error carries the expression and a position past its start, that position is
    // appended 1-based, so int1 = 4 shows as 5.
    QString what;
    switch (error.code) {
    case XML_XPATH_NUMBER_ERROR:
        what = u"数字写法有误"_s;
        break;
    case XML_XPATH_UNFINISHED_LITERAL_ERROR:
    case XML_XPATH_START_LITERAL_ERROR:
        what = u"引号没有配对"_s;
        break;
    case XML_XPATH_VARIABLE_REF_ERROR:
    case XML_XPATH_UNDEF_VARIABLE_ERROR:
        what = u"不能使用变量（$...）"_s;
        break;
    case XML_XPATH_INVALID_PREDICATE_ERROR:
        what = u"方括号中的条件有误"_s;
        break;
    case XML_XPATH_UNCLOSED_ERROR:
        what = u"括号没有配对"_s;
        break;
    case XML_XPATH_UNKNOWN_FUNC_ERROR:
        what = u"使用了不存在的函数"_s;
        break;
    case XML_XPATH_INVALID_OPERAND:
    case XML_XPATH_INVALID_TYPE:
        what = u"运算对象的类型不对"_s;
        break;
    case XML_XPATH_INVALID_ARITY:
        what = u"函数的参数个数不对"_s;
        break;
    case XML_XPATH_UNDEF_PREFIX_ERROR:
        what = u"使用了未定义的命名空间前缀"_s;
        break;
    case XML_XPATH_ENCODING_ERROR:
    case XML_XPATH_INVALID_CHAR_ERROR:
        what = u"含有不能使用的字符"_s;
        break;
    default:
        what = u"语法错误"_s;
        break;
    }
    // int1 is where in the expression the parser gave up; worth showing only within it.
    if (error.str1 != nullptr && error.int1 > 0)
        what += u"（第 %1 个字符附近）"_s.arg(error.int1 + 1);
    return what;
}

XPathExpression XPathExpression::compile(const QString& expression, QString* error)
{
    LibXmlSetup::ensure();
    LibXmlSetup::Quiet quiet;
    // Declared before the context, so it outlives the context that points at it.
    CompileErrors errors;
    // A context only to hear the compiler's complaint; the expression does not depend on it.
    std::unique_ptr<xmlXPathContext, FreeContext> context(xmlXPathNewContext(nullptr));
    // The callback and its userData are set together; the callback casts userData back to
    // CompileErrors.
    context->error = &keepFirstError;
    context->userData = &errors;
    // Held in a named variable so its buffer stays alive for the whole compile call.
    const QByteArray utf8 = expression.toUtf8();
    xmlXPathCompExpr* compiled =
        xmlXPathCtxtCompile(context.get(), reinterpret_cast<const xmlChar*>(utf8.constData()));
    XPathExpression result;
    // On failure result stays default (isEmpty() is true), and the generic message stands in when
    // the callback reported nothing.
    if (compiled == nullptr) {
        if (error)
            *error = errors.first.isEmpty() ? u"语法错误"_s : errors.first;
        return result;
    }
    result.m_compiled.reset(compiled, Free());
    return result;
}

QString XPathExpression::problem(const QString& expression)
{
    // Blank or whitespace-only text is turned away before libxml2 sees it.
    if (expression.trimmed().isEmpty())
        return u"表达式是空的"_s;
    LibXmlSetup::Quiet quiet;
    QString error;
    const XPathExpression compiled = compile(expression, &error);
    if (compiled.isEmpty())
        return error;
    // Running it on a real page brings out errors that compiling alone lets through.
    static const QByteArray emptyPage = "<html><head><title></title></head><body><div></div></body></html>";
    const HtmlDocument page(emptyPage, "UTF-8");
    XPathEvaluator evaluator(page.get());
    // The nodes found are not needed; only whether evaluation reported an error.
    evaluator.nodes(compiled);
    return evaluator.error();
}
