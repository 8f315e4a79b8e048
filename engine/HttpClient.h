#pragma once

#include "KeywordEntry.h"
#include "QueryContext.h"
#include "ReadyStateCallback.h"
#include "SearchEngine.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

class HttpRequest;

// Base of the engine queries: the request in flight for one query, wrapped in the manner of
// the browsers' XMLHttpRequest, and the state of the query's task (keyword, domain, page).
//
// Requests are asynchronous; each change of their ready state reaches OnReadyStateChange on the
// UI thread through the embedded callback. Destroying an object cancels its request; no
// notification reaches it afterwards.
class HttpClient
{
public:
    HttpClient(SearchEngine engine, const QueryContext& context);
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Called on every ready-state change of the request in flight.
    virtual void OnReadyStateChange() = 0;
    // 1 when the site's domain is among the page's result links (the task has then finished),
    // 0 otherwise.
    virtual int ParseResultPage(const QString& pageText) = 0;
    // Asks for one result page of the keyword and returns at once (always 1). The ranking run
    // calls it with page 1; the object asks for the following pages itself.
    virtual int RequestResultPage(const KeywordEntry& entry, const QString& siteDomain, int pageNumber) = 0;

    // A fresh request replaces the one held, safely even from inside that one's notification.
    // With async true the callback is attached, and it hears state 1 before Open returns.
    // Every request carries Accept-Language "zh-cn", Accept-Encoding "gzip, deflate" and a
    // desktop browser's User-Agent.
    void Open(const QString& method, const QString& url, bool async);
    void SetRequestHeader(const QString& name, const QString& value);
    void Send(const QString& body = {});
    // These answer 0 or empty before the first Open.
    QString ResponseText() const;
    QByteArray ResponseBody() const;
    int Status() const;
    void Abort();
    QString GetAllResponseHeaders() const;
    QString GetResponseHeader(const QString& name) const;
    int ReadyState() const;

    SearchEngine engine() const { return m_engine; }

protected:
    const EngineSettings& settings() const { return m_context.settings; }

    QPointer<HttpRequest> request;
    ReadyStateCallback callback;
    int page = 0;
    QString domain;
    KeywordEntry keyword;

private:
    void releaseRequest();

    const SearchEngine m_engine;
    const QueryContext m_context;
};
