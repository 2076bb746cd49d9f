#include "app/widgets/window_sizing.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace quorvane {

std::optional<QRect> available_geometry(const QWidget* window) {
    if (!QGuiApplication::instance())
        return std::nullopt;
    QScreen* screen = nullptr;
    if (window && window->windowHandle())
        screen = window->windowHandle()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

std::pair<int, int> restored_size_in(const QRect& area, double fraction) {
    const int width = std::min(area.width(), std::max(MIN_WIDTH, int(area.width() * fraction)));
    const int height = std::min(area.height(), std::max(MIN_HEIGHT, int(area.height() * fraction)));
    return {width, height};
}

std::optional<std::pair<int, int>> restored_size(const QWidget* window, double fraction) {
    const auto area = available_geometry(window);
    if (!area)
        return std::nullopt;
    return restored_size_in(*area, fraction);
}

QRect centred_in(const QRect& area, std::pair<int, int> size) {
    const auto [width, height] = size;
    return QRect(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2,
                 width, height);
}

QWidget& fit_to_screen(QWidget& window, double fraction, bool maximise) {
    if (const auto area = available_geometry(&window)) {
        const QRect placed = centred_in(*area, restored_size_in(*area, fraction));
        window.resize(placed.size());
        window.move(placed.topLeft());
    }
    if (maximise)
        window.showMaximized();
    else
        window.show();
    return window;
}

}  // namespace quorvane
