#include "RunLock.h"

using namespace Qt::StringLiterals;

RunLock::RunLock(const QString& databasePath) : m_path(lockPathFor(databasePath)), m_lock(m_path)
{
    // A live run may hold the lock for hours; only a holder that no longer exists lets it go.
    m_lock.setStaleLockTime(0);
}

RunLock::~RunLock() = default;

QString RunLock::lockPathFor(const QString& databasePath)
{
    return databasePath + u".lock"_s;
}

bool RunLock::tryLock()
{
    return m_lock.isLocked() || m_lock.tryLock(0);
}

void RunLock::unlock()
{
    m_lock.unlock();
}

QString RunLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!m_lock.getLockInfo(&pid, &host, &program))
        return {};
    return u"进程 %1（%2，主机 %3）"_s.arg(QString::number(pid), program, host);
}
