// Our stylesheet provider: paints every Qt widget dark or light on the Fusion
// style, with a palette for the colours and a short style sheet for the shapes.
#pragma once

#include <QPalette>
#include <QString>

class QApplication;

namespace quorvane::theme_style {

enum class CornerShape { Sharp, Rounded };

// The palette of "dark" or "light" (anything but "light" is dark).
QPalette palette_for(const QString& theme);
// The style sheet that gives the widgets their borders and corners in a palette's colours.
QString style_sheet_for(const QPalette& palette, CornerShape corners);
// Sets the Fusion style, the palette and the style sheet on the whole application.
void setup_theme(QApplication& app, const QString& theme, CornerShape corners);

}  // namespace quorvane::theme_style
