#include "LibXmlSetup.h"

#include <libxml/parser.h>

namespace {

void discard(void*, const char*, ...) {}

} // namespace

void LibXmlSetup::ensure()
{
    // xmlInitParser is not safe to enter from two threads at once; a static's initialiser is.
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
}

LibXmlSetup::Quiet::Quiet() : m_previous(xmlGenericError), m_previousContext(xmlGenericErrorContext)
{
    xmlSetGenericErrorFunc(nullptr, &discard);
}

LibXmlSetup::Quiet::~Quiet()
{
    xmlSetGenericErrorFunc(m_previousContext, m_previous);
}
