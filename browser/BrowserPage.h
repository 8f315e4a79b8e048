#pragma once

#include <QString>
#include <QWebEnginePage>

class QWebEngineProfile;

// A browser engine page that reads result pages off-screen: without the site's icon, quiet about
// the pages' console messages (they are the engines' business, not the user's), and answering the
// proxy's request for credentials with the ones the proxy was given, once per navigation: a proxy
// that refuses them would otherwise be asked again and again.
class BrowserPage final : public QWebEnginePage
{
    Q_OBJECT

public:
    BrowserPage(QWebEngineProfile* profile, const QString& proxyUser, const QString& proxyPassword,
                QObject* parent = nullptr);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceId) override;

private:
    int m_proxyAnswers = 0; // since the last navigation began
};
