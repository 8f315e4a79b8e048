#include "ProgressWindow.h"

#include "BrowserModule.h"
#include "MessageBox.h"
#include "OutcomeText.h"
#include "RunTimeEstimate.h"
#include "UserTexts.h"
#include "ui_ProgressWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The dialog keeps its old place for the bar and grows downwards for what was added below it.
constexpr int DialogWidth = 428;
constexpr int BottomMargin = 20;

QLabel* countLabel(QWidget* parent, const QString& objectName, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

ProgressWindow::ProgressWindow(RankingRun& run, QList<RunSite> sites, QList<EngineProfile> engines,
                               QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ProgressWindow>()), m_timer(new QTimer(this)), m_run(run),
      m_sites(std::move(sites)), m_engines(std::move(engines))
{
    m_ui->setupUi(this);
    addCountRows();
    QWidget* panel = m_ui->detailsPanel;
    panel->setGeometry(panel->x(), panel->y(), panel->width(), panel->sizeHint().height());
    setFixedSize(DialogWidth, panel->geometry().bottom() + 1 + BottomMargin);

    m_timer->setObjectName(u"时钟1"_s);
    m_timer->setInterval(PollIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ProgressWindow::PollRunProgress);
    // The bar moves with every task; the counts and the time left, which cost a layout each,
    // follow the timer.
    connect(&m_run, &RankingRun::progress, this, [this] { m_ui->进度条1->setValue(m_run.PercentDone()); });
    connect(&m_run, &RankingRun::finished, this, &ProgressWindow::onRunFinished);
    connect(&m_run, &RankingRun::needsVerification, this, &ProgressWindow::showVerification);
    connect(&m_run, &RankingRun::verificationEnded, this, &ProgressWindow::closeVerification);
    connect(m_ui->stopButton, &QPushButton::clicked, this, &ProgressWindow::askToStop);
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::addCountRows()
{
    QGridLayout* grid = m_ui->countsGrid;
    QWidget* panel = m_ui->detailsPanel;
    const QStringList headers{u"搜索引擎"_s, u"已完成"_s, u"找到"_s, u"未找到"_s, u"失败"_s};
    for (int column = 0; column < headers.size(); ++column) {
        auto* header = new QLabel(headers.at(column), panel);
        header->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                         : Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(header, 0, column);
    }
    for (const EngineProfile& engine : m_engines) {
        const int row = grid->rowCount();
        const QString& key = engine.engine;
        grid->addWidget(new QLabel(engine.name, panel), row, 0);
        const EngineRow labels{countLabel(panel, u"doneLabel_"_s + key, u"0"_s),
                               countLabel(panel, u"foundLabel_"_s + key, u"0"_s),
                               countLabel(panel, u"notFoundLabel_"_s + key, u"0"_s),
                               countLabel(panel, u"failedLabel_"_s + key, u"0"_s)};
        grid->addWidget(labels.done, row, 1);
        grid->addWidget(labels.found, row, 2);
        grid->addWidget(labels.notFound, row, 3);
        grid->addWidget(labels.failed, row, 4);
        m_rows.append(labels);
    }
    grid->setColumnStretch(0, 1);
}

QProgressBar* ProgressWindow::progressBar() const
{
    return m_ui->进度条1;
}

QPushButton* ProgressWindow::stopButton() const
{
    return m_ui->stopButton;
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
    // Someone is at the desk: a captcha need not end an engine's run.
    m_run.setVerificationAllowed(true);
    m_run.start(m_sites, m_engines);
    PollRunProgress();
}

void ProgressWindow::PollRunProgress()
{
    m_ui->进度条1->setValue(m_run.PercentDone());

    const QList<EngineProgress>& engines = m_run.engineProgress();
    for (qsizetype i = 0; i < engines.size() && i < m_rows.size(); ++i) {
        const EngineProgress& engine = engines.at(i);
        const EngineRow& row = m_rows.at(i);
        row.done->setText(u"%1/%2"_s.arg(engine.done).arg(engine.total));
        row.found->setText(QString::number(engine.found));
        row.notFound->setText(QString::number(engine.notFound));
        row.failed->setText(QString::number(engine.failed()));
    }
    if (m_run.isStarted() && !m_run.isFinished())
        m_ui->timeLeftLabel->setText(
            UserTexts::timeLeft(RunTimeEstimate::remainingMs(engines, m_run.elapsedMs())));
}

QDialog* ProgressWindow::verificationWindow(const QString& engineKey) const
{
    return m_verifications.value(engineKey).data();
}

void ProgressWindow::showVerification(const QString& engineKey, const QString& engineName,
                                      EngineProfile::BlockKind kind, QObject* page)
{
    closeVerification(engineKey);
    BrowserModule* browser = m_browserModule ? m_browserModule() : nullptr;
    QDialog* window = browser ? browser->createVerificationWindow(
                                    engineName, kind == EngineProfile::BlockKind::Consent, page, this)
                              : nullptr;
    if (!window) {
        // Nothing this window can show: the engine is given up as if the user had said so.
        m_run.skipEngine(engineKey);
        return;
    }
    connect(window, &QDialog::accepted, this, [this, engineKey] { m_run.verificationDone(engineKey); });
    connect(window, &QDialog::rejected, this, [this, engineKey] { m_run.skipEngine(engineKey); });
    m_verifications.insert(engineKey, window);
    window->show();
    window->raise();
    window->activateWindow();
}

void ProgressWindow::closeVerification(const QString& engineKey)
{
    // Closed by the run, not by the person: no answer goes back. Later, as this may come from
    // the window's own button.
    if (QPointer<QDialog> window = m_verifications.take(engineKey)) {
        window->disconnect(this);
        window->hide();
        window->deleteLater();
    }
}

void ProgressWindow::onRunFinished(const RunSummary& summary)
{
    PollRunProgress();
    m_ui->timeLeftLabel->clear();
    if (summary.total == 0) {
        finish(QMessageBox::Information, UserTexts::siteHasNoKeywords());
        return;
    }

    const QList<TaskResult> failures = summary.failures();
    int stopped = 0;
    QStringList details;
    for (const TaskResult& failure : failures) {
        if (failure.outcome.reason == Outcome::Reason::Stopped)
            ++stopped;
        // A run over several sites may ask the same keyword for two of them.
        const QString site = m_sites.size() > 1 ? failure.target.domain + u' ' : QString();
        details.append(site + OutcomeText::failureLine(failure));
    }
    const int failed = int(failures.size()) - stopped;

    QString message = summary.stopped ? UserTexts::runStopped() : UserTexts::runDone();
    QMessageBox::Icon icon = QMessageBox::Information;
    if (failed > 0 && failed == summary.total) {
        // Nothing was stored: the run must not look like any other that went well.
        message += u'\n' + UserTexts::allTasksFailed(failed);
        icon = QMessageBox::Warning;
    } else if (failed > 0) {
        message += u'\n' + UserTexts::someTasksFailed(failed);
    }
    // What went wrong, per engine and cause; the list under 显示详情 gives every keyword.
    for (const QString& line : OutcomeText::runReport(summary))
        message += u'\n' + line;
    if (stopped > 0)
        message += u'\n' + UserTexts::tasksStopped(stopped);
    finish(icon, message, details.join(u'\n'));
}

void ProgressWindow::finish(QMessageBox::Icon icon, const QString& message, const QString& details)
{
    // Stopped before the message, so nothing moves behind it.
    m_timer->stop();
    m_finished = true;
    m_ui->stopButton->setEnabled(false);
    // The user may still be reading the request to wait, or the question whether to stop; either
    // is moot now.
    MessageBox::dismiss(UserTexts::pleaseWait());
    MessageBox::dismiss(UserTexts::confirmStop());
    MessageBox::show(this, icon, UserTexts::noticeTitle(), message, QMessageBox::Ok, QMessageBox::Ok,
                     details);
    accept();
}

bool ProgressWindow::AllowProgressWindowClose()
{
    if (m_run.isFinished())
        return true;
    MessageBox::information(this, UserTexts::noticeTitle(), UserTexts::pleaseWait());
    return false;
}

void ProgressWindow::askToStop()
{
    if (!m_run.isStarted() || m_run.isFinished())
        return;
    if (MessageBox::question(this, UserTexts::noticeTitle(), UserTexts::confirmStop()) != QMessageBox::Yes)
        return;
    // The run may have ended while the question was open.
    if (!m_run.isFinished())
        m_run.stop();
}

void ProgressWindow::reject()
{
    if (!m_started) {
        QDialog::reject();
        return;
    }
    // The run's end closes the dialog through its completion message, so that failed queries
    // are always reported; a close asked for before that is refused. "停止" is the way out.
    if (!m_finished)
        AllowProgressWindowClose();
}
