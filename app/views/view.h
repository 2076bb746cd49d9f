// What the main window builds into its content area.
#pragma once

class QBoxLayout;
class QWidget;

namespace quorvane {

// A view is made with the TournamentEditor, fills itself from the tournament in
// setupGUI and makes every change through the editor, which saves it and can
// take it back. It is never told that it is removed and never retranslated: the
// main window builds a fresh one instead, also after an undo or a redo.
class View {
public:
    virtual ~View() = default;
    // Creates the view's widgets as children of `parent` and adds only frames to `layout`.
    virtual void setupGUI(QWidget* parent, QBoxLayout* layout) = 0;
    // Where the arbiter is in the view (a board, a round), so that the view built afresh
    // after an undo or a redo takes him back there; -1 where a view keeps no such place.
    virtual int position() const { return -1; }
    virtual void return_to(int /*position*/) {}
};

}  // namespace quorvane
