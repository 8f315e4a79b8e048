/*
 * Limits the number of open connections per server for all requests made through one owner object.
 * of() finds or creates the single instance stored as a property on the owner. wait() either
 * starts a request at once or queues its start function, and leave() frees a slot or removes a
 * queued waiter. grantNext() hands each freed slot to the first entry in that server's queue.
 */
#include "ConnectionSlots.h"

#include <QVariant>

ConnectionSlots::ConnectionSlots(QObject* owner) : QObject(owner) {}

namespace {

// Found through a property rather than among the owner's children: a network manager has a
// child for every request alive, and a ranking run keeps hundreds of them.
constexpr char SlotsProperty[] = "keyrank_connectionSlots";

} // namespace

ConnectionSlots& ConnectionSlots::of(QObject& owner)
{
    // A missing property, or one holding another kind of object, fails the cast, and a new
    // instance is created.
    if (auto* existing = qobject_cast<ConnectionSlots*>(owner.property(SlotsProperty).value<QObject*>()))
        return *existing;
    // Parented to the owner, so it is deleted along with it.
    auto* made = new ConnectionSlots(&owner);
    owner.setProperty(SlotsProperty, QVariant::fromValue<QObject*>(made));
    return *made;
}

void ConnectionSlots::wait(const QString& server, QObject* waiter, std::function<void()> start)
{
    // operator[] creates the server's entry on first use.
    Server& slots = m_servers[server];
    if (slots.inUse < PerServer) {
        ++slots.inUse;
        m_holders.insert(waiter, server);
        // start runs synchronously, before wait() returns.
        start();
        return;
    }
    slots.queue.append({waiter, std::move(start)});
}

void ConnectionSlots::leave(QObject* waiter)
{
    if (const auto holder = m_holders.constFind(waiter); holder != m_holders.cend()) {
        const QString server = *holder;
        m_holders.erase(holder);
        --m_servers[server].inUse;
        grantNext(server);
        return;
    }
    // A waiter that holds no slot is searched for in every queue, and only its first entry is
    // removed. An unknown waiter changes nothing.
    for (auto server = m_servers.begin(); server != m_servers.end(); ++server) {
        QList<Waiter>& queue = server->queue;
        for (qsizetype i = 0; i < queue.size(); ++i) {
            if (queue[i].waiter == waiter) {
                queue.removeAt(i);
                return;
            }
        }
    }
}

void ConnectionSlots::grantNext(const QString& server)
{
    const auto slots = m_servers.find(server);
    if (slots == m_servers.end())
        return;
    if (slots->queue.isEmpty()) {
        // An idle server with an empty queue is erased, so the hash does not keep every server
        // ever contacted.
        if (slots->inUse == 0)
            m_servers.erase(slots);
        return;
    }
    Waiter next = slots->queue.takeFirst();
    ++slots->inUse;
    m_holders.insert(next.waiter, server);
    // start is called after the bookkeeping, so a start that calls leave() at once finds its
    // holder entry.
    next.start();
}
