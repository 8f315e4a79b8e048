#pragma once

#include "EngineChoiceBox.h"

#include <QDialog>

#include <memory>

class QListWidgetItem;
class RankDatabase;

namespace Ui {
class AddSiteWindow;
}

// Registers a new site, its name and domain, together with its first keywords. The keywords are
// edited here and saved with the site in one step; the new site does not become current.
// Several lines pasted into the keyword field become one keyword each.
// Accepted once the site is stored; a refused or failed save keeps everything typed.
class AddSiteWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AddSiteWindow(RankDatabase& database, QWidget* parent = nullptr);
    ~AddSiteWindow() override;

    // Lets the user tick the engines the new site is ranked on, the defaults ticked at first.
    void setEngineChoices(const QList<EngineChoice>& engines, const QStringList& defaults);

private:
    void addKeyword();
    void takePastedLines(const QString& text);
    void changeKeyword();
    void removeKeyword();
    // "从文件导入": a text or CSV file's keywords join the list.
    void importKeywords();
    void showSelectedKeyword();
    void saveSite();
    QListWidgetItem* selectedKeyword() const;

    std::unique_ptr<Ui::AddSiteWindow> m_ui;
    RankDatabase& m_database;
    EngineChoiceBox* m_engines = nullptr;
    QStringList m_defaultEngines;
};
