// The editor between the document and the views: commands, undo, saving, failures.
#include "app/tournament_editor.h"

#include "support/helpers.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace quorvane {
namespace {

Json on_disk(const std::string& path) { return Json::parse(test::read_file(path)); }

// A tournament with a file and two players.
class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        Tournament tournament;
        tournament.set_name("Club Night");
        tournament.add_player("Ilić Ana");
        tournament.add_player("Kovač Marko");
        tournament.save(scratch.file("event.json"));
        editor = std::make_unique<TournamentEditor>(tournament);
    }

    std::string path() const { return scratch.file("event.json"); }

    test::ScratchDir scratch;
    std::unique_ptr<TournamentEditor> editor;
};

// Each change is written at once; undo and redo walk it back and forth, file included.
TEST_F(Editor, EveryChangeIsSavedAndCanBeUndoneAndRedone) {
    QSignalSpy changed(editor.get(), &TournamentEditor::changed);
    QSignalSpy replayed(editor.get(), &TournamentEditor::replayed);
    editor->apply([](Tournament& t) { (*t.player_by_id(2))["name"] = "Smith"; });
    editor->apply([](Tournament& t) { t.set_withdrawn(1); });
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(replayed.count(), 0);
    EXPECT_EQ(on_disk(path()), editor->tournament().get_info());
    EXPECT_EQ(editor->undo_stack()->count(), 2);

    editor->undo_stack()->undo();
    editor->undo_stack()->undo();
    EXPECT_EQ(on_disk(path())["lop"][1]["name"], "Kovač Marko");
    EXPECT_FALSE(editor->tournament().is_withdrawn(1));
    EXPECT_FALSE(on_disk(path())["lop"][0].contains("withdrawn"));
    EXPECT_EQ(replayed.count(), 2);

    editor->undo_stack()->redo();
    EXPECT_EQ(on_disk(path())["lop"][1]["name"], "Smith");
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(Editor, AChangeThatChangesNothingLeavesNoStep) {
    QSignalSpy changed(editor.get(), &TournamentEditor::changed);
    editor->apply([](Tournament& t) { t.set_path(t.get_info()["path"]); });
    editor->apply([](Tournament& t) { (*t.player_by_id(1))["name"] = "Ilić Ana"; });
    EXPECT_EQ(editor->undo_stack()->count(), 0);
    EXPECT_EQ(changed.count(), 0);
}

// What the program adds by itself is saved but is no step to take back.
TEST_F(Editor, KeptChangesAreSavedWithoutAStep) {
    editor->keep([](Tournament& t) { t.set_pending_round(Json::array()); });
    EXPECT_EQ(editor->undo_stack()->count(), 0);
    EXPECT_TRUE(on_disk(path()).contains("pending_round"));
}

// A write that fails is announced and remembered; the change stays in memory
// and a save elsewhere clears the failure.
TEST_F(Editor, AFailedWriteIsReportedAndNothingIsLost) {
    QSignalSpy failed(editor.get(), &TournamentEditor::save_failed);
    QSignalSpy saved(editor.get(), &TournamentEditor::saved);
    EXPECT_FALSE(editor->has_unsaved_changes());
    ASSERT_EQ(std::rename(scratch.path().c_str(), (scratch.path() + ".gone").c_str()), 0);
    editor->apply([](Tournament& t) { t.add_player("Stone Lee"); });
    ASSERT_EQ(std::rename((scratch.path() + ".gone").c_str(), scratch.path().c_str()), 0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_TRUE(editor->last_save_failed());
    EXPECT_TRUE(editor->has_unsaved_changes());
    EXPECT_EQ(editor->tournament().get_info()["lop"].size(), 3u);

    EXPECT_EQ(editor->save_to(scratch.file("elsewhere")), scratch.file("elsewhere.json"));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(editor->has_unsaved_changes());
    EXPECT_EQ(on_disk(scratch.file("elsewhere.json"))["lop"].size(), 3u);
}

TEST(EditorWithoutFile, HasUnsavedChangesUntilTheFirstSave) {
    test::ScratchDir scratch;
    TournamentEditor editor{Tournament()};
    EXPECT_TRUE(editor.autosave()) << "nothing to write is no failure";
    EXPECT_TRUE(editor.has_unsaved_changes());
    editor.save_to(scratch.file("new"));
    EXPECT_FALSE(editor.has_unsaved_changes());
    EXPECT_EQ(editor.path(), scratch.file("new.json"));
}

}  // namespace
}  // namespace quorvane
