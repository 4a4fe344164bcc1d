#pragma once

#include <QStringList>
#include <optional>

namespace platform {

// Windows-style language identifier of the system (2052 zh_CN, 1028 zh_TW, 3076 zh_HK,
// 4100 zh_SG, 1033 en_US and unknown, ...), derived from LC_ALL, LC_MESSAGES, LANG.
int systemDefaultLangId();
// Tests pin the identifier; std::nullopt returns to the environment's.
void setSystemDefaultLangIdOverride(std::optional<int> id);
// The pure mapping, for tests: "zh_CN.UTF-8" -> 2052.
int langIdFromLocaleName(const QString &localeName);

// Installed font families, sorted.
QStringList installedFontFamilies();
void setInstalledFontFamiliesOverride(std::optional<QStringList> families);

// Whether the computer is online.
bool isNetworkConnected();
void setNetworkConnectedOverride(std::optional<bool> connected);

} // namespace platform
