#include "toolbar_modes.h"

namespace quorvane {

QString choose_toolbar_mode(const ToolbarWidths& widths, const QString& current, int available) {
    for (const QString& mode : TOOLBAR_MODES) {
        const auto measured = widths.find(mode);
        if (measured == widths.end())
            continue;
        const int needed = measured->second + LABEL_SLACK + (mode == current ? 0 : LABEL_SLACK);
        if (needed <= available)
            return mode;
    }
    return "icons";
}

}  // namespace quorvane
