#pragma once

#include "EngineProfile.h"
#include "RankingRun.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class BrowserModule;

namespace Ui {
class ProgressWindow;
}

// The modal dialog a ranking run lives in: it starts the run when it opens, shows the share of
// finished tasks, each engine's counts and the time left, cannot be closed while tasks are open
// but can stop the run, and closes itself once the run has finished. The run stays with its
// owner after the dialog has closed.
//
// A person is at hand: an engine that shows a captcha or its terms on a browser page pauses, and
// the page opens in the browser module's verification window (one per engine) until the run says
// the engine no longer waits.
class ProgressWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 500;

    ProgressWindow(RankingRun& run, QList<RunSite> sites, QList<EngineProfile> engines,
                   QWidget* parent = nullptr);
    ~ProgressWindow() override;

    // Starts the run: every keyword of the sites on every engine.
    void StartRankingRun();
    // Moves the progress bar to the run's share of finished tasks and brings the counts and the
    // time left up to date: every tick of 时钟1, and at the start and the end of the run.
    void PollRunProgress();
    // false, after asking the user to wait, while tasks are open.
    bool AllowProgressWindowClose();
    // "停止": after the user has confirmed, ends the tasks still open; the completion message
    // follows as for any run.
    void askToStop();

    QTimer* pollTimer() const { return m_timer; }
    // Where the verification windows come from: the browser module the run's browser-mode
    // engines fetch through, asked for when a page needs a person. Without one (or when it gives
    // none) an engine that waits for a person is given up.
    using BrowserModuleSource = std::function<BrowserModule*()>;
    void setBrowserModule(BrowserModuleSource source) { m_browserModule = std::move(source); }
    // The verification window open for the engine; null when it waits for nobody.
    QDialog* verificationWindow(const QString& engineKey) const;
    QProgressBar* progressBar() const;
    QPushButton* stopButton() const;
    RankingRun& run() const { return m_run; }

    // Every way of closing the dialog by the user (close button, Esc, the window manager) ends
    // up here.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The labels of one engine's row.
    struct EngineRow
    {
        QLabel* done;
        QLabel* found;
        QLabel* notFound;
        QLabel* failed;
    };

    void addCountRows();
    void showVerification(const QString& engineKey, const QString& engineName, EngineProfile::BlockKind kind,
                          QObject* page);
    void closeVerification(const QString& engineKey);
    void onRunFinished(const RunSummary& summary);
    void finish(QMessageBox::Icon icon, const QString& message, const QString& details = {});

    std::unique_ptr<Ui::ProgressWindow> m_ui;
    QTimer* m_timer;
    RankingRun& m_run;
    const QList<RunSite> m_sites;
    const QList<EngineProfile> m_engines;
    QList<EngineRow> m_rows; // one per engine, in the order of m_engines
    BrowserModuleSource m_browserModule;
    QHash<QString, QPointer<QDialog>> m_verifications; // by engine key
    bool m_started = false;
    bool m_finished = false;
};
