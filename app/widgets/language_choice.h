// The language choice of the screens that come before the main window, and the
// retranslation in place that lets them switch without losing what was typed.
#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QWidget;

namespace quorvane {

// The seven languages by their own names, the active one chosen. Choosing another
// installs and remembers it, says the fixed texts of `window` again in it (see
// retranslate_in_place), then calls `retranslate_rest` for the texts built from parts.
QComboBox* language_choice(QWidget& window, std::function<void()> retranslate_rest);

// Says every fixed text of `root` and its children again in the active language,
// reading each as a text of the language `from`: labels, buttons, group titles,
// placeholders, tool tips, spin box affixes, the items of fixed lists and table headings.
// What was typed (line edits, editable lists, table cells) and texts built from parts
// stay as they are.
void retranslate_in_place(QWidget& root, const QString& from);

}  // namespace quorvane
