#pragma once

#include "QueryContext.h"
#include "RankingRun.h"

#include <QDialog>

#include <memory>

class QProgressBar;
class QTimer;
struct CurrentSite;

namespace Ui {
class ProgressWindow;
}

// The modal dialog a ranking run lives in: it starts the run when it opens, shows the share of
// finished tasks, cannot be closed while tasks are open, and closes itself when all are done.
// The query objects it creates stay with their owner's lists after it has closed.
class ProgressWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 500;

    ProgressWindow(const CurrentSite& site, const QueryContext& context, GoogleQueryList& googleQueries,
                   BaiduQueryList& baiduQueries, QWidget* parent = nullptr);
    ~ProgressWindow() override;

    // Rebuilds the query objects from the site's keywords and requests every first page.
    void StartRankingRun();
    // Moves the progress bar; once every task is done, tells the user and closes the dialog.
    void PollRunProgress();
    // false, after asking the user to wait, while tasks are open.
    bool AllowProgressWindowClose();

    QTimer* pollTimer() const { return m_timer; }
    QProgressBar* progressBar() const;

    // Every way of closing the dialog by the user (close button, Esc, the window manager) ends
    // up here.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void finish(const QString& message, const QString& details = {});

    std::unique_ptr<Ui::ProgressWindow> m_ui;
    QTimer* m_timer;
    const CurrentSite& m_site;
    const QueryContext m_context;
    GoogleQueryList& m_googleQueries;
    BaiduQueryList& m_baiduQueries;
    bool m_started = false;
};
