#pragma once

#include <QDialog>

#include <memory>

class QListWidgetItem;
class RankDatabase;

namespace Ui {
class AddSiteWindow;
}

// Registers a new site, its name and domain, together with its first keywords. The keywords are
// edited here and saved with the site in one step; the new site does not become current.
// Accepted once the site is stored; a refused or failed save keeps everything typed.
class AddSiteWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AddSiteWindow(RankDatabase& database, QWidget* parent = nullptr);
    ~AddSiteWindow() override;

private:
    void addKeyword();
    void changeKeyword();
    void removeKeyword();
    // "从文件导入": a text or CSV file's keywords join the list.
    void importKeywords();
    void showSelectedKeyword();
    void saveSite();
    QListWidgetItem* selectedKeyword() const;

    std::unique_ptr<Ui::AddSiteWindow> m_ui;
    RankDatabase& m_database;
};
