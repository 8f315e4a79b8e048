#pragma once

#include "EngineChoiceBox.h"

#include <QDialog>

class Connection;

// "网站设置": the engines one site is ranked on. Saved when the user presses 确定; at least one
// engine must stay ticked. Taking an engine off keeps its history.
class SiteSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // defaults: the engines a site without a choice of its own is ranked on.
    SiteSettingsDialog(Connection& connection, qint64 siteId, const QString& siteName,
                       const QList<EngineChoice>& engines, const QStringList& defaults, QWidget* parent = nullptr);

    void accept() override;

private:
    Connection& m_connection;
    const qint64 m_siteId;
    EngineChoiceBox* m_engines = nullptr;
};
