#pragma once

#include "WebEngineBrowserModule.h"

#include <QObject>

// The plugin the program loads the browser module from (see BrowserModule).
class BrowserPlugin final : public QObject, public WebEngineBrowserModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KeyRankBrowserModule_iid)
    Q_INTERFACES(BrowserModule)
};
