/*
 * Connects the BrowserModule interface to Qt WebEngine, supplying the fetcher factory and the
 * verification window.
 */
#include "WebEngineBrowserModule.h"

#include "BrowserFetcherFactory.h"
#include "VerificationWindow.h"

#include <QWebEnginePage>

std::unique_ptr<PageFetcherFactory> WebEngineBrowserModule::createFetchers(const BrowserOptions& options)
{
    // This returns null when the factory reports Qt WebEngine unavailable, so callers must handle
    // null.
    if (!BrowserFetcherFactory::available())
        return nullptr;
    return std::make_unique<BrowserFetcherFactory>(options);
}

QDialog* WebEngineBrowserModule::createVerificationWindow(const QString& engineName, bool consent,
                                                          QObject* page, QWidget* parent)
{
    // A null page, or one that is not a QWebEnginePage, gives no window.
    auto* webPage = qobject_cast<QWebEnginePage*>(page);
    if (!webPage)
        return nullptr;
    return new VerificationWindow(engineName, consent, webPage, parent);
}
