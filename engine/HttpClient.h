#pragma once

#include "ReadyStateCallback.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <atomic>

class HttpRequest;
class QNetworkAccessManager;

// HttpRequest in the manner of the browsers' XMLHttpRequest: Open, SetRequestHeader, Send, and a
// notification on every ready-state change through OnReadyStateChange. For code that wants that
// shape; the ranking tasks use HttpRequest through their page fetcher instead.
//
// All clients' callbacks share one reference count, so that a program can check that no request
// still holds one once the clients are gone. Destroying a client cancels its request.
class HttpClient
{
public:
    HttpClient(QNetworkAccessManager& network, std::atomic<int>& callbackRefCount, int timeoutMs = 30000);
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Called on every ready-state change of the request in flight.
    virtual void OnReadyStateChange() = 0;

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

protected:
    QPointer<HttpRequest> request;
    ReadyStateCallback callback;

private:
    void releaseRequest();

    QNetworkAccessManager& m_network;
    const int m_timeoutMs;
};
