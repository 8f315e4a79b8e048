/*
 * Shows an engine's existing QWebEnginePage in a dialog, under a prompt and above two buttons:
 * done accepts and skip rejects. The constructor puts the page into a view that the dialog owns,
 * and the destructor detaches the page again, so the page outlives the window.
 */
#include "VerificationWindow.h"

#include "UserTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

VerificationWindow::VerificationWindow(const QString& engineName, bool consent, QWebEnginePage* page,
                                       QWidget* parent)
    : QDialog(parent), m_view(new QWebEngineView(this))
{
    setObjectName(u"verificationWindow"_s);
    setWindowTitle(UserTexts::verificationTitle() + u" - "_s + engineName);

    auto* prompt = new QLabel(UserTexts::verificationPrompt(engineName, consent), this);
    prompt->setObjectName(u"verificationPrompt"_s);
    prompt->setWordWrap(true);

    m_view->setObjectName(u"verificationView"_s);
    // The view only shows the caller's page; it does not create one.
    m_view->setPage(page);
    m_view->setMinimumSize(640, 480);
    m_view->setAccessibleName(UserTexts::verificationTitle());

    auto* buttons = new QDialogButtonBox(this);
    m_done = buttons->addButton(UserTexts::verificationDone(), QDialogButtonBox::AcceptRole);
    m_done->setObjectName(u"doneButton"_s);
    m_skip = buttons->addButton(UserTexts::verificationSkip(), QDialogButtonBox::RejectRole);
    m_skip->setObjectName(u"skipButton"_s);
    // Enter belongs to the page (a captcha's text box), not to "完成".
    m_done->setAutoDefault(false);
    m_skip->setAutoDefault(false);
    // accept() and reject() end exec() with Accepted or Rejected, which is all the caller learns.
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_skip, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    // Stretch 1 gives the view all extra height, while the prompt and the buttons keep their
    // natural size.
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);
    resize(1000, 760);
    // Focus goes to the view so that typing goes straight into the page.
    m_view->setFocus();
}

VerificationWindow::~VerificationWindow()
{
    // The page goes back to reading pages off-screen; the view must not take it along.
    m_view->setPage(nullptr);
}
