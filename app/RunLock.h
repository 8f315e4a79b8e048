#pragma once

#include <QLockFile>
#include <QString>

// Keeps two ranking runs off one database: a lock file beside data.mdb ("data.mdb.lock") that a
// run holds from before its first task until after its last, whether the run comes from the
// window or from the command line.
//
// Runs last hours, so the lock never goes stale by its age. It goes stale when the process that
// holds it is gone (killed, crashed, or the machine restarted): the next run takes it over. A
// lock held from another machine (a shared folder) is only ever released by that machine.
class RunLock
{
public:
    explicit RunLock(const QString& databasePath);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    static QString lockPathFor(const QString& databasePath);

    // Takes the lock unless another live run holds it; does not wait.
    bool tryLock();
    bool isLocked() const { return m_lock.isLocked(); }
    void unlock();

    // After tryLock() failed: whether another run holds the lock, or the lock file could not be
    // made at all (a read-only folder).
    bool heldByAnother() const { return m_lock.error() == QLockFile::LockFailedError; }
    // Who holds it: "进程 1234（keyrank，主机 office-pc）"; empty when that cannot be read.
    QString holder() const;
    const QString& lockPath() const { return m_path; }

private:
    const QString m_path;
    QLockFile m_lock;
};
