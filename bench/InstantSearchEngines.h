#pragma once

#include "EngineProfile.h"
#include "FakeHttpServer.h"
#include "FakeSearchEngine.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QThread>

class QStringDecoder;

#include <atomic>
#include <condition_variable>
#include <mutex>

// Google and Baidu stand-ins for the ranking-run benchmark: one FakeHttpServer per engine, both
// on a thread of their own, answering every request at once with pages built and compressed
// before the first request. The client being measured thus pays only for its own work, and the
// servers cost little enough never to set the pace.
//
// The first result page of a keyword listed as found carries the site's link at FoundPosition;
// every other page holds ten unrelated links. A request for a keyword the engines do not know,
// or for no page from 1 to 10, is answered 404 and counted as unexpected.
class InstantSearchEngines final : public QThread
{
public:
    static constexpr int FoundPosition = 3;

    struct PageSizes
    {
        qsizetype plain = 0;      // as the client reads it, content encoding undone
        qsizetype compressed = 0; // as it goes over the wire
    };

    // found maps every keyword the engines know to whether the site is on its first page.
    // Pages are padded with inline script to at least minimumPageBytes when asked.
    InstantSearchEngines(QHash<QString, bool> found, const QString& siteLink, qsizetype minimumPageBytes);
    ~InstantSearchEngines() override;

    // Starts the thread and waits until both servers listen; false with the reason if they do not.
    bool startServing(QString* error);
    // The two engines as the program has always asked them (Google first), aimed here.
    QList<EngineProfile> profiles(int requestTimeoutMs) const;

    qint64 requests() const { return m_requests.load(); }
    qint64 unexpectedRequests() const { return m_unexpected.load(); }
    // Answers sent gzip-compressed, as both engines do for clients that accept it.
    qint64 compressedAnswers() const { return m_compressed.load(); }
    void resetCounts();

    // Averaged over the pages an engine serves.
    PageSizes pageSizes(FakeEngine engine) const;

    // CPU time the serving thread has used so far; -1 where the platform does not tell.
    qint64 cpuTimeNs() const;

protected:
    void run() override;

private:
    struct Page
    {
        QByteArray plain;
        QByteArray gzip;
    };
    struct EnginePages
    {
        Page found;     // page 1 with the site's link
        Page other[10]; // pages 1 to 10 without it
    };

    // On the serving thread.
    FakeHttpServer::Response answer(const FakeHttpServer::Request& request, FakeEngine engine,
                                    QStringDecoder& fromGbk);

    const QHash<QString, bool> m_found;
    EnginePages m_google;
    EnginePages m_baidu;

    std::atomic<qint64> m_requests{0};
    std::atomic<qint64> m_unexpected{0};
    std::atomic<qint64> m_compressed{0};

    std::mutex m_mutex;
    std::condition_variable m_started;
    bool m_ready = false;
    QString m_error;
    quint16 m_googlePort = 0;
    quint16 m_baiduPort = 0;
#ifdef Q_OS_LINUX
    std::atomic<bool> m_hasCpuClock{false};
    std::atomic<int> m_cpuClock{0}; // a clockid_t
#endif
};
