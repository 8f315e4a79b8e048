#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// How many connections to one server may be open at once, shared by every request made through
// one owner (the program's network manager). A ranking run starts hundreds of requests
// together; the rest wait their turn here, first come first served, as they did in Qt's own
// queue.
class ConnectionSlots final : public QObject
{
    Q_OBJECT

public:
    static constexpr int PerServer = 6;

    // The slots of owner, made on first use; they go with the owner.
    static ConnectionSlots& of(QObject& owner);

    // Calls start once waiter may open a connection to server ("scheme://host:port"): at once
    // when a slot is free, otherwise when one is given back.
    void wait(const QString& server, QObject* waiter, std::function<void()> start);
    // Gives back the slot waiter holds, or takes it out of the queue. Every waiter must leave,
    // at the latest when it is destroyed.
    void leave(QObject* waiter);

    int inUse(const QString& server) const { return m_servers.value(server).inUse; }

private:
    explicit ConnectionSlots(QObject* owner);

    struct Waiter
    {
        QObject* waiter;
        std::function<void()> start;
    };
    struct Server
    {
        int inUse = 0;
        QList<Waiter> queue;
    };

    void grantNext(const QString& server);

    QHash<QString, Server> m_servers;
    QHash<QObject*, QString> m_holders;
};
