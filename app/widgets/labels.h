// Small label helpers shared by the screens.
#pragma once

class QLabel;
class QString;
class QWidget;

namespace quorvane {

// A label in the bold weight of its font, used for panel headings.
QLabel* bold_label(const QString& text, QWidget* parent);

// A view's title: bold and two points larger than the widget font.
QLabel* heading_label(const QString& text, QWidget* parent);

}  // namespace quorvane
