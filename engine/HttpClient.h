#pragma once

#include "KeywordEntry.h"
#include "QueryContext.h"
#include "QueryFailure.h"
#include "ReadyStateCallback.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class HttpRequest;

// Base of the engine queries: one ranking task (one keyword on one engine) and the request in
// flight for it, wrapped in the manner of the browsers' XMLHttpRequest.
//
// The task pages through at most LastPage result pages, one request after the other, driven by
// the request's notifications on the UI thread; nothing waits. It ends exactly once, with a
// stored position or with a recorded failure (a page that could not be fetched, or a position
// the database refused), and counts itself in RunCounters::runDone either way.
//
// One object carries one task: the ranking run creates fresh objects for every run. Destroying
// an object cancels its request; no notification reaches it afterwards.
class HttpClient
{
public:
    static constexpr int ResultsPerPage = 10;
    static constexpr int LastPage = 10;
    static constexpr int NotFoundPosition = 1000;

    HttpClient(SearchEngine engine, const QueryContext& context);
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Called on every ready-state change of the request in flight.
    virtual void OnReadyStateChange() = 0;
    // 1 when the task has ended on this page: the site's domain is among its result links, or
    // the page holds no result links at all (a failure); 0 when the next page is needed.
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
    // Whether the task has ended, with a stored position or with a failure.
    bool isFinished() const { return m_finished; }
    // Set when the task ended without a stored position.
    const std::optional<QueryFailure>& failure() const { return m_failure; }
    // Ends the task as failed when its request is still waiting for a connection; true when it
    // did. For giving up on an engine that cannot be reached.
    bool abandonIfWaiting(const QString& reason);
    // The position stored (1-based, NotFoundPosition when the site is not on the last page
    // either); 0 while none is.
    int position() const { return m_position; }

protected:
    // The common steps of RequestResultPage: keep the task, Open, Send. A task without a
    // domain ends at once as failed.
    void requestPage(const QString& url, const KeywordEntry& entry, const QString& siteDomain,
                     int pageNumber);
    // For OnReadyStateChange once the state is 4: true when the page arrived, false when its
    // request failed and the task has ended as failed (or had ended already).
    bool pageArrived();
    // For ParseResultPage: ends the task with the position of the first link that holds the
    // domain, or as failed when there are no links at all, and returns true; false when the
    // links are there but none holds the domain.
    bool finishIfListed(const QStringList& links);
    // Asks for the next page, or ends the task as not found after the last one.
    void requestNextPage();
    const EngineSettings& settings() const { return m_context.settings; }

    QPointer<HttpRequest> request;
    ReadyStateCallback callback;
    int page = 0;
    QString domain;
    KeywordEntry keyword;

private:
    void finishWithPosition(int position);
    void finishWithFailure(const QString& reason);
    void endTask();
    void releaseRequest();

    const SearchEngine m_engine;
    const QueryContext m_context;
    bool m_finished = false;
    int m_position = 0;
    std::optional<QueryFailure> m_failure;
};
