#pragma once

#include "HostMatcher.h"
#include "Outcome.h"
#include "PageFetcher.h"
#include "TaskTarget.h"

#include <QObject>
#include <QTimer>

#include <memory>

class EngineQueue;

// One ranking task: where the site stands for one keyword on one engine.
//
// The task reads result pages one after the other, up to the profile's last page: it asks its
// engine's queue for a turn (the queue paces the engine's requests), fetches the page (following
// the engine's redirects itself: one to a captcha page is a block, one to another site is not
// followed), reads it by the profile's rules and looks for the site's host among the results'
// real targets. It ends exactly once, with
// one outcome, and says so through finished(). Network errors are retried as the profile says.
// A captcha or consent page the fetcher keeps live, in a run with a person at hand, pauses the
// engine instead of ending the task (see EngineQueue): the task then asks again for that page.
// The profile's API key never leaves the task: outcomes carry no address or message with it.
// Destroying a task cancels its request; nothing of it is called afterwards.
class RankTask final : public QObject
{
    Q_OBJECT

public:
    RankTask(TaskTarget target, EngineQueue& engine);
    ~RankTask() override;

    // Whether host is one of the engine's own hosts (request.ownHosts, else the host of its
    // address template), or a subdomain of one: where its redirects may lead.
    static bool isOwnHost(const EngineProfile::Request& request, const QString& host);

    const TaskTarget& target() const { return m_target; }
    bool isStarted() const { return m_page > 0 || m_finished; }
    bool isFinished() const { return m_finished; }
    const Outcome& outcome() const { return m_outcome; }
    // Whether the task's request is queued for a connection the engine has not given yet.
    bool waitingForConnection() const;
    // Whether the task ended because its engine (or the proxy before it) could not be reached.
    bool endedUnreachable() const { return m_unreachable; }

    // The result page the task is on, from 1; 0 before it asked for one.
    int page() const { return m_page; }

    // Asks for the first page.
    void start();
    // Asks again for the page it is on: after a person passed the engine's verification.
    void askAgain();
    // Ends the task with this outcome now, unless it has ended already.
    void end(const Outcome& outcome);

Q_SIGNALS:
    // The task has ended; outcome() says how. Emitted once.
    void finished(RankTask* task);

private:
    void requestPage(int page);
    void send();
    void fetch(const QUrl& url);
    void onFetched(const FetchResult& result);
    void followRedirect(const FetchedPage& page);
    void readPage(const FetchedPage& page);
    void retryOrFail(const FetchResult& result);
    void blocked(EngineProfile::BlockKind kind);

    const TaskTarget m_target;
    EngineQueue& m_engine;
    const HostMatcher m_site;
    std::unique_ptr<PageFetcher> m_fetcher;
    QTimer m_retryTimer;
    int m_page = 0;
    int m_attempt = 0;   // of the page in hand, from 0
    int m_redirects = 0; // followed for the page in hand
    bool m_finished = false;
    bool m_unreachable = false;
    Outcome m_outcome;
};
