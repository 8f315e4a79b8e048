/*
 * Loads the browser module plugin at most once and keeps the result, including the error text, for
 * every later call.
 */
#include "BrowserModuleLoader.h"

#include "BrowserModule.h"

#include <QDir>

using namespace Qt::StringLiterals;

BrowserModuleLoader::BrowserModuleLoader(QString pluginPath) : m_loader(std::move(pluginPath)) {}

QString BrowserModuleLoader::pluginPathIn(const QString& folder)
{
    return QDir(folder).filePath(u"keyrank-browser"_s);
}

BrowserModule* BrowserModuleLoader::module()
{
    // m_tried limits loading to one attempt: a failure is not retried, so later calls return null
    // without logging again.
    if (m_tried)
        return m_module;
    m_tried = true;
    QObject* plugin = m_loader.instance();
    m_module = qobject_cast<BrowserModule*>(plugin);
    if (!plugin)
        m_error = m_loader.errorString();
    else if (!m_module)
        m_error = m_loader.fileName() + u": not the browser module of this version"_s;
    // For whoever reads the program's log: the browser-mode engines' pages then fail as
    // "no browser engine".
    if (!m_module)
        qWarning("browser module not loaded: %s", qUtf8Printable(m_error));
    return m_module;
}
