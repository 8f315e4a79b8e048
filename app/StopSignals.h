#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns the requests to end a process (Ctrl+C, "systemctl stop", a plain kill) into a call from
// the event loop, so a command-line run can end its tasks and print what it has instead of
// vanishing mid-line. A second request ends the process the ordinary way. Does nothing where the
// system has no such signals.
class StopSignals final : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(std::function<void()> onStop, QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void onSignal();

    std::function<void()> m_onStop;
    QSocketNotifier* m_notifier = nullptr;
};
