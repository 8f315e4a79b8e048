/*
 * Checks ConnectionSlots, which each owner object holds once and which limits how many callbacks
 * may run at once for each server string. `wait()` runs a callback at once while fewer than
 * `PerServer` are in use for that server, and otherwise queues it. `leave()` returns the slot of a
 * waiter that started, or drops a waiter that is still queued. A freed slot goes to the oldest
 * waiter for that server.
 */
#include "ConnectionSlots.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class TestConnectionSlots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverGetsAFewConnectionsAndTheRestWaitInTurn();
    void leavingTheQueueGivesUpTheTurn();
    void oneSetPerOwner();
};

namespace {

// Slots are counted for each string, so these two strings are two separate servers with separate
// queues.
const QString Engine = u"http://www.baidu.com:80"_s;
const QString Other = u"https://www.google.com:443"_s;

} // namespace

void TestConnectionSlots::serverGetsAFewConnectionsAndTheRestWaitInTurn()
{
    QObject owner;
    ConnectionSlots& slots = ConnectionSlots::of(owner);
    std::vector<std::unique_ptr<QObject>> waiters;
    QList<int> started;
    // Three more waiters than slots: indices 0 to `PerServer - 1` start at once and the last three
    // wait in the queue.
    for (int i = 0; i < ConnectionSlots::PerServer + 3; ++i) {
        waiters.push_back(std::make_unique<QObject>());
        slots.wait(Engine, waiters.back().get(), [&started, i] { started.append(i); });
    }
    QCOMPARE(started.size(), ConnectionSlots::PerServer);
    QCOMPARE(slots.inUse(Engine), ConnectionSlots::PerServer);

    // Another server is not held up by the first one's queue.
    QObject elsewhere;
    bool otherStarted = false;
    slots.wait(Other, &elsewhere, [&otherStarted] { otherStarted = true; });
    QVERIFY(otherStarted);

    // Each slot given back starts the longest waiting, in the order they came.
    slots.leave(waiters[2].get());
    slots.leave(waiters[0].get());
    QCOMPARE(started.mid(ConnectionSlots::PerServer), (QList<int>{6, 7}));
    slots.leave(waiters[2].get()); // leaving twice gives nothing back twice
    QCOMPARE(slots.inUse(Engine), ConnectionSlots::PerServer);
}

void TestConnectionSlots::leavingTheQueueGivesUpTheTurn()
{
    QObject owner;
    ConnectionSlots& slots = ConnectionSlots::of(owner);
    std::vector<std::unique_ptr<QObject>> holders;
    for (int i = 0; i < ConnectionSlots::PerServer; ++i) {
        holders.push_back(std::make_unique<QObject>());
        slots.wait(Engine, holders.back().get(), [] {});
    }
    QObject gaveUp;
    QObject next;
    bool gaveUpStarted = false;
    bool nextStarted = false;
    slots.wait(Engine, &gaveUp, [&gaveUpStarted] { gaveUpStarted = true; });
    slots.wait(Engine, &next, [&nextStarted] { nextStarted = true; });
    // `gaveUp` leaves while it is still queued, so it never runs. The slot that `holders[0]` frees
    // then goes to `next`, and the count is back at `PerServer`.
    slots.leave(&gaveUp);
    slots.leave(holders[0].get());
    QVERIFY(!gaveUpStarted);
    QVERIFY(nextStarted);
    QCOMPARE(slots.inUse(Engine), ConnectionSlots::PerServer);
}

void TestConnectionSlots::oneSetPerOwner()
{
    QObject first;
    QObject second;
    // `of()` returns the same set for the same owner each time, so two owners never share counts
    // or queues.
    QCOMPARE(&ConnectionSlots::of(first), &ConnectionSlots::of(first));
    QVERIFY(&ConnectionSlots::of(first) != &ConnectionSlots::of(second));
}

QTEST_GUILESS_MAIN(TestConnectionSlots)
#include "test_connection_slots.moc"
