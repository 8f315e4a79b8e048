#pragma once

#include "EngineProfile.h"

#include <QString>

// An engine as the windows name it: the key its records are filed under, the grid's column
// caption ("Baidu") and the name sentences use ("百度").
struct EngineLabel
{
    QString key;
    QString caption;
    QString name;

    static EngineLabel of(const EngineProfile& profile)
    {
        return {profile.engine, profile.caption.isEmpty() ? profile.name : profile.caption, profile.name};
    }
};
