#pragma once

#include <QString>

enum class SearchEngine
{
    Google,
    Baidu
};

// The engine's name as the user reads it.
inline QString SearchEngineName(SearchEngine engine)
{
    return engine == SearchEngine::Google ? QStringLiteral("Google") : QStringLiteral("百度");
}
