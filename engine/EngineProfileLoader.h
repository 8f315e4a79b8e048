#pragma once

#include "EngineProfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reads an engine profile from its JSON document and checks every rule in it: each XPath is
// compiled and tried, each regular expression compiled, each value's type and range checked.
// The key names and defaults are described in the user guide ("搜索引擎配置文件").
//
// A document with any problem gives no profile. Each problem becomes one line for the user, in
// Chinese, naming the file, the line and what is wrong:
//     "engines/baidu.json 第 7 行：request.url 缺少 {q}"
class EngineProfileLoader
{
public:
    // fileName names the document in error lines. A profile without an "id" takes the file's
    // base name as its id; one with an id must match it, so engines/<id>.json always holds <id>.
    static std::optional<EngineProfile> fromJson(const QByteArray& json, const QString& fileName,
                                                 QStringList* errors);
    static std::optional<EngineProfile> fromFile(const QString& path, QStringList* errors);
};
