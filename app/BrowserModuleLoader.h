#pragma once

#include <QPluginLoader>
#include <QString>

class BrowserModule;

// Loads the browser module (see BrowserModule) from its plugin the first time it is asked for,
// and keeps it loaded for the rest of the program: Qt WebEngine cannot be started twice.
class BrowserModuleLoader
{
public:
    // The plugin's file, with or without its platform's suffix.
    explicit BrowserModuleLoader(QString pluginPath);
    BrowserModuleLoader(const BrowserModuleLoader&) = delete;
    BrowserModuleLoader& operator=(const BrowserModuleLoader&) = delete;

    // "keyrank-browser" in the given folder (the executable's, for the program).
    static QString pluginPathIn(const QString& folder);

    // The module; null, with the reason in error() (and said once in the log), when the plugin
    // is missing or not ours.
    BrowserModule* module();
    const QString& error() const { return m_error; }

private:
    QPluginLoader m_loader;
    BrowserModule* m_module = nullptr;
    bool m_tried = false;
    QString m_error;
};
