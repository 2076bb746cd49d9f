// The main window's toolbar button: it can shrink to its icon.
#pragma once

#include <QPushButton>

class QBoxLayout;

namespace quorvane {

// A push button whose minimum width never includes its label, so the labels
// never put a floor under the window's width.
class ToolbarButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QSize minimumSizeHint() const override;
};

// A ToolbarButton inside `parent`, appended to `layout`; the caller sets its
// text, icon and action.
ToolbarButton* create_button(QWidget* parent, const QString& object_name, QBoxLayout* layout);

}  // namespace quorvane
