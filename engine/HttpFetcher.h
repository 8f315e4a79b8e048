#pragma once

#include "PageFetcher.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

class HttpRequest;
class QNetworkAccessManager;

// Fetches result pages over plain HTTP with the headers and cookies of the engine's profile.
class HttpFetcher final : public QObject, public PageFetcher
{
    Q_OBJECT

public:
    // network: the manager for the profile's proxy (see HttpFetcherFactory).
    HttpFetcher(QNetworkAccessManager& network, const EngineProfile& profile);
    ~HttpFetcher() override;

    void fetch(const QUrl& url, Done done) override;
    void cancel() override;
    bool waitingForConnection() const override;

private:
    void onFinished();
    void release();

    QNetworkAccessManager& m_network;
    const EngineProfile::Request m_request;
    QString m_proxyName; // where the proxy is, for messages; empty without one
    QPointer<HttpRequest> m_inFlight;
    QUrl m_url;
    Done m_done;
};

// Makes an HttpFetcher for every engine: the fetcher factory of plain HTTP profiles.
//
// Engines without a proxy of their own share the given network manager, which follows the
// system's proxy settings. An engine with one gets a manager of its own for that proxy, kept
// as long as the factory.
class HttpFetcherFactory final : public PageFetcherFactory
{
public:
    explicit HttpFetcherFactory(QNetworkAccessManager& network);
    ~HttpFetcherFactory() override;
    std::unique_ptr<PageFetcher> create(const EngineProfile& profile) override;

private:
    QNetworkAccessManager& networkFor(const QString& proxy);

    QNetworkAccessManager& m_network;
    std::map<QString, std::unique_ptr<QNetworkAccessManager>> m_proxied;
};
