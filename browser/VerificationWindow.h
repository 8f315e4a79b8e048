#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWebEnginePage;
class QWebEngineView;

// "需要人工验证": an engine's live browser page showing a captcha or its terms, for the person at
// the desk to pass, with what to do and two ways out. "完成" accepts: the page is done (the
// engine asks again for the page it was on, and the window comes back if it is still blocked);
// "跳过此引擎", Esc or closing the window rejects: the engine is given up for this run. The window
// does not decide when the page is done by itself: the run does, and closes it (see
// ProgressWindow).
//
// The page stays its fetcher's: the window only shows it, and lets go of it when it closes.
class VerificationWindow : public QDialog
{
    Q_OBJECT

public:
    // consent: the page asks to accept the engine's terms rather than to solve a captcha.
    VerificationWindow(const QString& engineName, bool consent, QWebEnginePage* page,
                       QWidget* parent = nullptr);
    ~VerificationWindow() override;

    QWebEngineView* view() const { return m_view; }
    QPushButton* doneButton() const { return m_done; }
    QPushButton* skipButton() const { return m_skip; }

private:
    QWebEngineView* m_view;
    QPushButton* m_done;
    QPushButton* m_skip;
};
