#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class RankDatabase;

namespace Ui {
class SelectSiteWindow;
}

// Lists every site and makes the chosen one the current site. Once it is current,
// showCurrentSite is called (the main window refills its status text and keyword list) and the
// window is accepted; otherwise it stays open.
class SelectSiteWindow : public QDialog
{
    Q_OBJECT

public:
    SelectSiteWindow(RankDatabase& database, std::function<void()> showCurrentSite,
                     QWidget* parent = nullptr);
    ~SelectSiteWindow() override;

private:
    void makeSelectedSiteCurrent();

    std::unique_ptr<Ui::SelectSiteWindow> m_ui;
    RankDatabase& m_database;
    std::function<void()> m_showCurrentSite;
};
