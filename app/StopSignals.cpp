/*
 * Routes SIGINT and SIGTERM through a socket pair. The handler writes one byte to one end. A
 * QSocketNotifier on the other end wakes the event loop, and onSignal takes the byte and calls the
 * stored callback. The pair and the handlers are process-wide, so only an instance that finds no
 * pair open installs them; one made while another is alive does nothing.
 */
#include "StopSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Written by the signal handler, read on the event loop: the only thing a handler may safely do.
int g_pipe[2] = {-1, -1};

void restoreDefaults()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

extern "C" void onStopSignal(int)
{
    // The byte's value is never looked at; any byte wakes the notifier.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
    // The next one ends the process at once.
    restoreDefaults();
}
#endif

} // namespace

StopSignals::StopSignals(std::function<void()> onStop, QObject* parent)
    : QObject(parent), m_onStop(std::move(onStop))
{
#ifdef Q_OS_UNIX
    // An open pair means another instance owns the handlers. A failed socketpair leaves m_notifier
    // null, so the destructor touches nothing either way.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onSignal);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

StopSignals::~StopSignals()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    // Defaults go back before the pair is closed, so no handler writes to a descriptor being
    // closed.
    restoreDefaults();
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    // -1 lets a later StopSignals create a fresh pair.
    g_pipe[0] = g_pipe[1] = -1;
#endif
}

void StopSignals::onSignal()
{
#ifdef Q_OS_UNIX
    char byte = 0;
    // Reading the byte empties the socket, so the notifier does not fire again for the same
    // signal.
    [[maybe_unused]] const auto read = ::read(g_pipe[0], &byte, 1);
#endif
    if (m_onStop)
        m_onStop();
}
