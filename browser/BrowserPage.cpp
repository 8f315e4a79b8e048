#include "BrowserPage.h"

#include <QAuthenticator>
#include <QWebEngineSettings>

BrowserPage::BrowserPage(QWebEngineProfile* profile, const QString& proxyUser, const QString& proxyPassword,
                         QObject* parent)
    : QWebEnginePage(profile, parent)
{
    // A request for the site's icon with every result page is one request more for the engine to
    // count, for an icon nobody sees.
    settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_proxyAnswers = 0; });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this, proxyUser, proxyPassword](const QUrl&, QAuthenticator* authenticator, const QString&) {
                // Left unanswered, the request fails as the proxy's refusal, which says enough.
                if (proxyUser.isEmpty() || m_proxyAnswers++ > 0)
                    return;
                authenticator->setUser(proxyUser);
                authenticator->setPassword(proxyPassword);
            });
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&)
{}
