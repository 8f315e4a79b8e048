#include "BrowserPlugin.h"

// Everything the plugin is lies in its header and in WebEngineBrowserModule; this file gives the
// plugin object and its metadata (from moc) a translation unit of their own.
