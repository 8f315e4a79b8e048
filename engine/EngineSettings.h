#pragma once

#include <QString>

// Where the engines live and how long a request may take. Tests aim these at local fake engines.
struct EngineSettings
{
    QString googleBaseUrl = QStringLiteral("http://www.google.com");
    QString baiduBaseUrl = QStringLiteral("http://www.baidu.com");
    int requestTimeoutMs = 30000;
};
