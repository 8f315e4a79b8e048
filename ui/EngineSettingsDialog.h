#pragma once

#include <QDialog>
#include <QList>

class EngineProfiles;
class QComboBox;
class QLineEdit;
class Settings;

// "引擎设置": for every engine the program knows, which profile asks it, the proxy in front of
// it, and the key of a search API profile. Saved in data.mdb when the user presses 确定; a proxy
// that cannot be read keeps the dialog open with what was typed.
class EngineSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    EngineSettingsDialog(const EngineProfiles& profiles, Settings& settings, QWidget* parent = nullptr);

    void accept() override;

private:
    struct Row
    {
        QString engine;
        QComboBox* profile;
        QLineEdit* proxy;
        QLineEdit* apiKey;
    };

    void showProfileKind(const Row& row);

    const EngineProfiles& m_profiles;
    Settings& m_settings;
    QList<Row> m_rows;
};
