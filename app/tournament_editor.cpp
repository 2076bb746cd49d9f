/*
 * Applies changes to the tournament document and records each undoable one as the difference
 * between the document before and after it. apply() runs the change first and then pushes a
 * command whose first redo does nothing; later undo and redo go through replay(). Both routes,
 * like keep(), end in after_change(), which saves before it emits changed(). autosave() and
 * save_to() share save_failed_, so a success in either clears an earlier failure.
 */
#include "app/tournament_editor.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <stdexcept>

namespace quorvane {

// One change of the document, already applied when it is pushed.
class DocumentCommand : public QUndoCommand {
public:
    DocumentCommand(TournamentEditor& editor, DocumentDelta delta) : editor_(editor), delta_(std::move(delta)) {}

    void undo() override { editor_.replay(delta_, false); }
    void redo() override {
        // QUndoStack::push redoes at once; the change is in the document already.
        if (first_redo_) {
            first_redo_ = false;
            return;
        }
        editor_.replay(delta_, true);
    }

private:
    TournamentEditor& editor_;
    DocumentDelta delta_;
    bool first_redo_ = true;
};

TournamentEditor::TournamentEditor(Tournament tournament, QObject* parent)
    : QObject(parent), tournament_(std::move(tournament)), undo_stack_(new QUndoStack(this)) {
    // Qt accepts a limit only while the stack is empty, so it is set before the first push.
    undo_stack_->setUndoLimit(UNDO_LIMIT);
}

TournamentEditor::~TournamentEditor() = default;

void TournamentEditor::apply(const std::function<void(Tournament&)>& change, const QString& name) {
    const Json before = tournament_.get_info();
    change(tournament_);
    DocumentDelta delta = DocumentDelta::between(before, tournament_.get_info());
    // With no difference there is also no save and no changed().
    if (delta.empty()) return;
    auto* command = new DocumentCommand(*this, std::move(delta));
    command->setText(name);
    undo_stack_->push(command);
    after_change();
}

void TournamentEditor::keep(const std::function<void(Tournament&)>& change) {
    change(tournament_);
    after_change();
}

void TournamentEditor::replay(const DocumentDelta& delta, bool forward) {
    if (forward)
        delta.redo(tournament_.get_info());
    else
        delta.undo(tournament_.get_info());
    after_change();
    emit replayed();
}

void TournamentEditor::after_change() {
    autosave();
    emit changed();
}

std::string TournamentEditor::path() const { return text_or(member(tournament_.get_info(), "path"), ""); }

// Without a path this is true even for an untouched document.
bool TournamentEditor::has_unsaved_changes() const { return path().empty() || save_failed_; }

bool TournamentEditor::autosave() {
    if (path().empty()) return true;
    try {
        tournament_.save(path());
    } catch (const std::exception& failure) {
        save_failed_ = true;
        emit save_failed(QString::fromStdString(failure.what()));
        return false;
    }
    // saved() is emitted here only when a write succeeds after a failed one, not at every
    // autosave.
    if (save_failed_) {
        save_failed_ = false;
        emit saved();
    }
    return true;
}

std::string TournamentEditor::save_to(const std::string& path) {
    std::string written;
    try {
        written = tournament_.save(path);
    } catch (const std::exception& failure) {
        save_failed_ = true;
        emit save_failed(QString::fromStdString(failure.what()));
        // The failure is recorded and announced before the caller sees the exception.
        throw;
    }
    save_failed_ = false;
    emit saved();
    return written;
}

}  // namespace quorvane
