// Between the tournament document and the views: every change goes through here.
//
// A change is applied as a command on the undo stack, written to the file at
// once when the tournament has one, and announced by changed(). A write that
// fails is announced by save_failed() and remembered until a write succeeds,
// so the window can keep saying that the file is behind.
#pragma once

#include "document/document_delta.h"
#include "document/tournament.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QUndoStack;

namespace quorvane {

class TournamentEditor : public QObject {
    Q_OBJECT
public:
    // How many changes can be taken back.
    static constexpr int UNDO_LIMIT = 200;

    explicit TournamentEditor(Tournament tournament, QObject* parent = nullptr);
    ~TournamentEditor() override;

    // The live document. Read it freely; change it only through apply().
    Tournament& tournament() { return tournament_; }
    const Tournament& tournament() const { return tournament_; }
    QUndoStack* undo_stack() const { return undo_stack_; }

    // Runs `change` on the document as one undoable step, named `name` on the
    // undo stack, then saves and announces it. A change that alters nothing leaves
    // no step behind.
    void apply(const std::function<void(Tournament&)>& change, const QString& name = QString());
    // Runs `change`, saves and announces it without an undo step: for what the
    // program adds by itself, such as the engine's proposal of a round.
    void keep(const std::function<void(Tournament&)>& change);

    // Writes the file when the tournament has one; false when that failed.
    bool autosave();
    // Writes to `path` (".json" added where needed) and keeps it as the file;
    // throws std::runtime_error when the write fails.
    std::string save_to(const std::string& path);

    // The file the tournament is written to; empty before the first save.
    std::string path() const;
    // True while something the arbiter did is not in a file: no file yet, or the last write failed.
    bool has_unsaved_changes() const;
    bool last_save_failed() const { return save_failed_; }

signals:
    // After every change, including one undone or redone.
    void changed();
    // After a change was undone or redone: what a view shows may be stale.
    void replayed();
    void save_failed(const QString& message);
    void saved();

private:
    friend class DocumentCommand;
    // Undo and redo of a recorded change.
    void replay(const DocumentDelta& delta, bool forward);
    void after_change();

    Tournament tournament_;
    QUndoStack* undo_stack_;
    bool save_failed_ = false;
};

}  // namespace quorvane
