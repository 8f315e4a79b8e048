#pragma once

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;

// An engine a site can be ranked on: its key and the name the user reads.
struct EngineChoice
{
    QString key;
    QString name;
};

// "跟踪的搜索引擎": a check box per engine, for the engines one site is ranked on.
class EngineChoiceBox : public QGroupBox
{
    Q_OBJECT

public:
    EngineChoiceBox(const QList<EngineChoice>& engines, const QStringList& checked, QWidget* parent = nullptr);

    // The ticked engines' keys, in the order the engines were given.
    QStringList checkedKeys() const;

private:
    QList<std::pair<QString, QCheckBox*>> m_boxes;
};
