#pragma once

#include <QString>
#include <QStringList>

// Where the browser engine keeps what it learns between runs, and what else it starts with.
struct BrowserOptions
{
    // Cookies, local storage and cache: one folder per engine below this one ("browser-profile"
    // beside data.mdb), so that a consent or a passed captcha lasts from one run to the next.
    QString storageFolder;
    // More Chromium switches for the browser engine's start. Tests keep it off every network but
    // loopback with them (--host-resolver-rules).
    QStringList extraSwitches;
};
