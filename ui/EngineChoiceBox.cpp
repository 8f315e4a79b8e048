/*
 * Builds one check box per engine in a three-column grid, each ticked when its key is in the
 * checked list. m_boxes keeps each key with its box in the given order, and checkedKeys walks that
 * list to return the ticked keys in the same order.
 */
#include "EngineChoiceBox.h"

#include "UserTexts.h"

#include <QCheckBox>
#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int Columns = 3;

} // namespace

EngineChoiceBox::EngineChoiceBox(const QList<EngineChoice>& engines, const QStringList& checked, QWidget* parent)
    : QGroupBox(UserTexts::trackedEngines(), parent)
{
    setObjectName(u"engineChoiceBox"_s);
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < engines.size(); ++i) {
        auto* box = new QCheckBox(engines.at(i).name, this);
        box->setObjectName(u"engine_"_s + engines.at(i).key);
        box->setChecked(checked.contains(engines.at(i).key));
        // Filled row by row: the fifth engine, index 4, goes to row 1, column 1.
        grid->addWidget(box, i / Columns, i % Columns);
        m_boxes.append({engines.at(i).key, box});
    }
}

QStringList EngineChoiceBox::checkedKeys() const
{
    QStringList keys;
    for (const auto& [key, box] : m_boxes) {
        if (box->isChecked())
            keys.append(key);
    }
    return keys;
}
