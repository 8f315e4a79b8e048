#pragma once

#include "PageFetcher.h"

#include <QObject>
#include <QPointer>

class HttpRequest;
class QNetworkAccessManager;

// Fetches result pages over plain HTTP with the headers and cookies of the engine's profile.
class HttpFetcher final : public QObject, public PageFetcher
{
    Q_OBJECT

public:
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
    QPointer<HttpRequest> m_inFlight;
    QUrl m_url;
    Done m_done;
};

// Makes an HttpFetcher for every engine: the fetcher factory of plain HTTP profiles.
class HttpFetcherFactory final : public PageFetcherFactory
{
public:
    explicit HttpFetcherFactory(QNetworkAccessManager& network) : m_network(network) {}
    std::unique_ptr<PageFetcher> create(const EngineProfile& profile) override;

private:
    QNetworkAccessManager& m_network;
};
