#pragma once

#include <libxml/xmlerror.h>

// libxml2's process-wide state, set up once, and a guard that keeps its messages off stderr.
namespace LibXmlSetup {

// Initialises the library on first use, from whichever thread gets there first.
void ensure();

// While one of these lives, libxml2's free-form messages on this thread go nowhere; the reader
// and the profile checks report problems in their own words.
class Quiet
{
public:
    Quiet();
    ~Quiet();
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    xmlGenericErrorFunc m_previous;
    void* m_previousContext;
};

} // namespace LibXmlSetup
