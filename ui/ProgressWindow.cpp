#include "ProgressWindow.h"

#include "MessageBox.h"
#include "OutcomeText.h"
#include "UserTexts.h"
#include "ui_ProgressWindow.h"

#include <QStringList>
#include <QTimer>

using namespace Qt::StringLiterals;

ProgressWindow::ProgressWindow(RankingRun& run, QList<RunSite> sites, QList<EngineProfile> engines,
                               QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ProgressWindow>()), m_timer(new QTimer(this)), m_run(run),
      m_sites(std::move(sites)), m_engines(std::move(engines))
{
    m_ui->setupUi(this);
    setFixedSize(size());
    m_timer->setObjectName(u"时钟1"_s);
    m_timer->setInterval(PollIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ProgressWindow::PollRunProgress);
    connect(&m_run, &RankingRun::progress, this, &ProgressWindow::PollRunProgress);
    connect(&m_run, &RankingRun::finished, this, &ProgressWindow::onRunFinished);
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
    m_run.start(m_sites, m_engines);
}

void ProgressWindow::PollRunProgress()
{
    m_ui->进度条1->setValue(m_run.PercentDone());
}

void ProgressWindow::onRunFinished(const RunSummary& summary)
{
    PollRunProgress();
    if (summary.total == 0) {
        finish(UserTexts::noKeywordsToRank());
        return;
    }

    QString message = UserTexts::runDone();
    QStringList details;
    const QList<TaskResult> failures = summary.failures();
    if (!failures.isEmpty()) {
        message += u'\n' + UserTexts::someTasksFailed(int(failures.size()));
        for (const TaskResult& failure : failures)
            details.append(OutcomeText::failureLine(failure));
    }
    finish(message, details.join(u'\n'));
}

void ProgressWindow::finish(const QString& message, const QString& details)
{
    // Stopped before the message, so nothing moves behind it.
    m_timer->stop();
    m_finished = true;
    // The user may still be reading the request to wait; the wait is over.
    MessageBox::dismiss(UserTexts::pleaseWait());
    MessageBox::information(this, UserTexts::noticeTitle(), message, details);
    accept();
}

bool ProgressWindow::AllowProgressWindowClose()
{
    if (m_run.isFinished())
        return true;
    MessageBox::information(this, UserTexts::noticeTitle(), UserTexts::pleaseWait());
    return false;
}

void ProgressWindow::reject()
{
    if (!m_started) {
        QDialog::reject();
        return;
    }
    // The run's end closes the dialog through its completion message, so that failed queries
    // are always reported; a close asked for before that is refused.
    if (!m_finished)
        AllowProgressWindowClose();
}
