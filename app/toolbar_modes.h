// Which toolbar labels fit: three modes, from most to least text.
//
// The labels are measured once per language; a margin keeps the toolbar from
// flickering between two modes at one width.
#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace quorvane {

inline constexpr int LABEL_SLACK = 60;  // spare width demanded beyond the measured width
inline const QStringList TOOLBAR_MODES = {"full", "views", "icons"};

// The width the toolbar needs in each mode.
using ToolbarWidths = std::map<QString, int>;

// The mode for `available` pixels: keeping `current` or dropping labels needs the
// mode's width plus the slack, bringing labels back twice the slack, so the
// toolbar never flickers at one width; "icons" when nothing fits.
QString choose_toolbar_mode(const ToolbarWidths& widths, const QString& current, int available);

}  // namespace quorvane
