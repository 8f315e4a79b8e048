#include "ProgressWindow.h"

#include "MessageBox.h"
#include "RunCounters.h"
#include "ui_ProgressWindow.h"

#include <QStringList>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString NoticeTitle = u"温馨提示"_s;
const QString PleaseWaitText = u"请耐心等待任务完成，然后才能进行进一步操作。"_s;

QString failureLine(const QueryFailure& failure)
{
    // One arg() call: a keyword holding "%3" must not be taken for a place-holder.
    return u"%1「%2」第 %3 页：%4"_s.arg(SearchEngineName(failure.engine), failure.keyword,
                                         QString::number(failure.page), failure.reason);
}

} // namespace

ProgressWindow::ProgressWindow(const CurrentSite& site, const QueryContext& context,
                               GoogleQueryList& googleQueries, BaiduQueryList& baiduQueries, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ProgressWindow>()), m_timer(new QTimer(this)), m_site(site),
      m_context(context), m_googleQueries(googleQueries), m_baiduQueries(baiduQueries)
{
    m_ui->setupUi(this);
    setFixedSize(size());
    m_timer->setObjectName(u"时钟1"_s);
    m_timer->setInterval(PollIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ProgressWindow::PollRunProgress);
}

ProgressWindow::~ProgressWindow() = default;

QProgressBar* ProgressWindow::progressBar() const
{
    return m_ui->进度条1;
}

void ProgressWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // From the dialog's own event loop, so that a run that ends at once can close it.
    QMetaObject::invokeMethod(this, &ProgressWindow::StartRankingRun, Qt::QueuedConnection);
}

void ProgressWindow::StartRankingRun()
{
    m_ui->进度条1->setValue(0);
    m_timer->start();
    if (RankingRun::Start(m_site, m_context, m_googleQueries, m_baiduQueries) == 0)
        finish(u"本站今日的数据已经统计过了。请点击饿确定关闭。"_s);
}

void ProgressWindow::PollRunProgress()
{
    RankingRun::AbandonUnreachable(m_context.counters, m_googleQueries, m_baiduQueries);
    m_ui->进度条1->setValue(RankingRun::PercentDone(m_context.counters));
    if (!RankingRun::IsComplete(m_context.counters))
        return;

    QString message = u"操作完成。请点击确定继续。"_s;
    QStringList details;
    const QList<QueryFailure> failures = RankingRun::Failures(m_googleQueries, m_baiduQueries);
    if (!failures.isEmpty()) {
        message += u"\n其中 %1 项查询失败（网络错误或超时），未记录排名。"_s.arg(failures.size());
        for (const QueryFailure& failure : failures)
            details.append(failureLine(failure));
    }
    finish(message, details.join(u'\n'));
}

void ProgressWindow::finish(const QString& message, const QString& details)
{
    // Stopped before the message, so no further tick can show it twice.
    m_timer->stop();
    // The user may still be reading the request to wait; the wait is over.
    MessageBox::dismiss(PleaseWaitText);
    MessageBox::information(this, NoticeTitle, message, details);
    accept();
}

bool ProgressWindow::AllowProgressWindowClose()
{
    if (RankingRun::IsComplete(m_context.counters))
        return true;
    MessageBox::information(this, NoticeTitle, PleaseWaitText);
    return false;
}

void ProgressWindow::reject()
{
    if (!m_started) {
        QDialog::reject();
        return;
    }
    // A run that has just finished still ends through its completion message, so that failed
    // queries are reported even when the user closes before the next tick.
    if (AllowProgressWindowClose() && m_timer->isActive())
        PollRunProgress();
}
