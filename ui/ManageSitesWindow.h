#pragma once

#include <QDialog>

#include <memory>

class RankDatabase;

namespace Ui {
class ManageSitesWindow;
}

// Lists every site and deletes the selected one with its keywords and ranking history, once the
// user has confirmed it. The current site cannot be deleted.
class ManageSitesWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ManageSitesWindow(RankDatabase& database, QWidget* parent = nullptr);
    ~ManageSitesWindow() override;

private:
    void deleteSelectedSite();
    bool confirmDeletion(qint64 siteId, const QString& siteName);

    std::unique_ptr<Ui::ManageSitesWindow> m_ui;
    RankDatabase& m_database;
};
