#pragma once

#include "EngineProfile.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Block kinds by the names profile files and stored records use: "captcha", "rate-limit",
// "consent", "javascript-wall", "bad-key", "quota".
namespace BlockKinds {

const QList<std::pair<QString, EngineProfile::BlockKind>>& all();
QString key(EngineProfile::BlockKind kind);
std::optional<EngineProfile::BlockKind> fromKey(QStringView key);

} // namespace BlockKinds
