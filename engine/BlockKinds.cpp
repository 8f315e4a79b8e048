/*
 * Maps each block kind to the name used in profile files and stored records, in both directions,
 * from a single table.
 */
#include "BlockKinds.h"

using namespace Qt::StringLiterals;

const QList<std::pair<QString, EngineProfile::BlockKind>>& BlockKinds::all()
{
    using Kind = EngineProfile::BlockKind;
    // The table is built on the first call. Both lookups scan it and stop at the first match, so
    // each name and each kind must appear only once.
    static const QList<std::pair<QString, Kind>> kinds = {
        {u"captcha"_s, Kind::Captcha}, {u"rate-limit"_s, Kind::RateLimit},
        {u"consent"_s, Kind::Consent}, {u"javascript-wall"_s, Kind::JavascriptWall},
        {u"bad-key"_s, Kind::BadKey},  {u"quota"_s, Kind::Quota}};
    return kinds;
}

QString BlockKinds::key(EngineProfile::BlockKind kind)
{
    for (const auto& [name, value] : all()) {
        if (value == kind)
            return name;
    }
    // A kind missing from the table gives an empty name.
    return {};
}

std::optional<EngineProfile::BlockKind> BlockKinds::fromKey(QStringView key)
{
    for (const auto& [name, value] : all()) {
        // The match is exact and case-sensitive, so "Captcha" gives nullopt.
        if (key == name)
            return value;
    }
    return std::nullopt;
}
