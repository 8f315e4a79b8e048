#pragma once

#include "BrowserModule.h"

// The browser module over Qt WebEngine: BrowserFetcherFactory's fetchers and VerificationWindow.
// The plugin hands it to the program; tests link it directly.
class WebEngineBrowserModule : public BrowserModule
{
public:
    std::unique_ptr<PageFetcherFactory> createFetchers(const BrowserOptions& options) override;
    QDialog* createVerificationWindow(const QString& engineName, bool consent, QObject* page,
                                      QWidget* parent) override;
};
