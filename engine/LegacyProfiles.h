#pragma once

#include "EngineProfile.h"

// The two engines as the program has always asked them: Google over http with "hl=zh-CN" and a
// UTF-8 keyword, Baidu with the keyword's GBK bytes and "usm=1", every request at once, the
// result links found by one regular expression per engine.
namespace LegacyProfiles {

EngineProfile google();
EngineProfile baidu();

} // namespace LegacyProfiles
