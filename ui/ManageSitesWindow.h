#pragma once

#include "EngineChoiceBox.h"

#include <QDialog>

#include <memory>

class QPushButton;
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

    // Offers "网站设置" for the selected site: the engines it is ranked on.
    void setEngineChoices(const QList<EngineChoice>& engines, const QStringList& defaults);

private:
    void deleteSelectedSite();
    void openSiteSettings();
    bool confirmDeletion(qint64 siteId, const QString& siteName);

    std::unique_ptr<Ui::ManageSitesWindow> m_ui;
    RankDatabase& m_database;
    QPushButton* m_siteSettings;
    QList<EngineChoice> m_engineChoices;
    QStringList m_defaultEngines;
};
