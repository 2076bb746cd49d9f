// What the main window builds into its content area.
#pragma once

class QBoxLayout;
class QWidget;

namespace quorvane {

// A view is made with the live Tournament and the main window (Ui), fills
// itself from the tournament in setupGUI and calls Ui::autosave after every
// change it makes. It is never told that it is removed and never retranslated:
// the main window builds a fresh one instead.
class View {
public:
    virtual ~View() = default;
    // Creates the view's widgets as children of `parent` and adds only frames to `layout`.
    virtual void setupGUI(QWidget* parent, QBoxLayout* layout) = 0;
};

}  // namespace quorvane
