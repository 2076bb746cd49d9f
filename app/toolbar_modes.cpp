#include "app/toolbar_modes.h"

namespace quorvane {

QString choose_toolbar_mode(const ToolbarWidths& widths, const QString& current, int available) {
    for (const QString& mode : TOOLBAR_MODES) {
        const auto measured = widths.find(mode);
        if (measured == widths.end())
            continue;
        // Only a mode with more labels than the current one must clear the margin twice:
        // asking the same of a mode with fewer would skip it for one with none.
        const bool more_labels = TOOLBAR_MODES.indexOf(mode) < TOOLBAR_MODES.indexOf(current);
        const int needed = measured->second + LABEL_SLACK + (more_labels ? LABEL_SLACK : 0);
        if (needed <= available)
            return mode;
    }
    return "icons";
}

}  // namespace quorvane
