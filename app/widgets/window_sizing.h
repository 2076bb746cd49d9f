// Every top-level window opens sized to the screen it appears on.
#pragma once

#include <QRect>

#include <optional>
#include <utility>

class QWidget;

namespace quorvane {

inline constexpr double DEFAULT_FRACTION = 0.85;  // share of the usable screen a restored window takes
inline constexpr int MIN_WIDTH = 900;              // unless the screen is narrower
inline constexpr int MIN_HEIGHT = 600;             // unless the screen is lower

// The usable area (without panels and docks) of the window's screen, or of the
// primary screen; absent without an application or a screen.
std::optional<QRect> available_geometry(const QWidget* window = nullptr);

// The size of a restored (un-maximised) window within a usable area.
std::pair<int, int> restored_size_in(const QRect& area, double fraction = DEFAULT_FRACTION);
std::optional<std::pair<int, int>> restored_size(const QWidget* window = nullptr,
                                                 double fraction = DEFAULT_FRACTION);

// Where a window of that size stands centred in the area.
QRect centred_in(const QRect& area, std::pair<int, int> size);

// Sizes and centres the window, then shows it maximised (or normally).
QWidget& fit_to_screen(QWidget& window, double fraction = DEFAULT_FRACTION, bool maximise = true);

}  // namespace quorvane
