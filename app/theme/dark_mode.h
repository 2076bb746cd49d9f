// Our desktop dark-mode detector: the desktop's appearance as a word.
#pragma once

#include <QString>

#include <optional>

namespace quorvane::dark_mode {

inline constexpr int DETECT_TIMEOUT_MS = 2000;

// "Dark" or "Light", or nothing when the desktop does not say.
std::optional<QString> detect();

}  // namespace quorvane::dark_mode
