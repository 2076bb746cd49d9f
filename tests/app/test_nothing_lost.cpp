// Nothing the arbiter types is lost: the round in progress survives leaving the
// view, a language change and a restart; a failed write raises a banner; every
// change can be undone.
#include "app/main_window.h"

#include "app/background_pairing.h"
#include "choice_cells.h"
#include "app/i18n.h"
#include "modal_answers.h"
#include "app/views/pairing_view.h"
#include "settings_sandbox.h"
#include "support/histories.h"
#include "support/tournament_builder.h"
#include "wait_until.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUndoStack>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace quorvane {
namespace {

// Only the result column gets a short name here; the helpers below use it both to pick a result
// and to read it back.
constexpr int RESULT = Pairing::RESULT;

struct Board {
    QString white, black;
    // The value behind the choice, such as "1-0", and empty while nothing is entered.
    std::string result;
};

// Holds one window on one event file in a scratch directory. open_event() writes that file and
// then goes through reopen(), so the first window and a restarted one are built the same way, from
// what was read back from disk.
class NothingLost : public ::testing::Test {
protected:
    // The installed language outlives a test, and the literal titles checked below are English.
    void SetUp() override { i18n::install("en"); }
    void TearDown() override {
        // The window goes first so that it can start no further pairing; then the calls still
        // running are waited for, so that none reaches into the next test.
        window.reset();
        EXPECT_TRUE(test::wait_until([] { return background_pairings_running() == 0; }));
        i18n::install("en");
    }

    // A 10-player Dutch event in a file, opened in a fresh window.
    void open_event(const Json& data = test::tournament("swiss_dutch", 10, {}, 5)) {
        path = scratch.file("event.json");
        Tournament tournament;
        // The whole content is replaced through the reference, so the built data takes the place
        // of an empty tournament's defaults.
        tournament.get_info() = data;
        tournament.save(path);
        reopen();
    }

    // A new window on what the file holds, as after a restart.
    void reopen() {
        // The old window is destroyed before the file is read, so nothing it held in memory can
        // reach the new one.
        window.reset();
        Tournament loaded;
        // An empty optional means success; on an error the function returns here and no window is
        // built on a half-read tournament.
        ASSERT_EQ(loaded.load(path), std::nullopt);
        window = std::make_unique<Ui>(loaded);
    }

    // Switches to the pairing view and waits until no engine call is pending, so that callers can
    // read the table at once. The cast relies on show_view("pairing") having made a Pairing the
    // current view.
    Pairing* pairing_view() {
        window->show_view("pairing");
        auto* view = static_cast<Pairing*>(window->view());
        EXPECT_TRUE(test::wait_until([view] { return !view->is_pairing(); }));
        return view;
    }

    // Looked up by object name at each call and not kept, because reopen() puts another table in
    // its place.
    QTableWidget* boards() { return window->findChild<QTableWidget*>("table"); }

    // The texts are copied out, so a snapshot stays usable after the window it was taken from is
    // gone. That is what allows a comparison across reopen().
    std::vector<Board> boards_shown() {
        std::vector<Board> shown;
        QTableWidget* table = boards();
        for (int row = 0; row < table->rowCount(); ++row)
            shown.push_back({table->item(row, 1)->text(), table->item(row, 3)->text(),
                             test::chosen(table, row, RESULT)});
        return shown;
    }

    void expect_same(const std::vector<Board>& expected) {
        const std::vector<Board> shown = boards_shown();
        // A different number of rows ends the check here, as the loop indexes both lists by the
        // same row.
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t row = 0; row < shown.size(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(shown[row].white, expected[row].white);
            EXPECT_EQ(shown[row].black, expected[row].black);
            EXPECT_EQ(shown[row].result, expected[row].result);
        }
    }

    // Enters three results on the boards of the pairing view.
    std::vector<Board> enter_three_results() {
        pairing_view();
        QTableWidget* table = boards();
        // Ten players make five boards without a bye. Rows 0, 2 and 4 get a result, so rows 1 and
        // 3 also test that an empty result stays empty.
        EXPECT_EQ(table->rowCount(), 5);
        test::pick(table, 0, RESULT, "1-0");
        test::pick(table, 2, RESULT, "0.5-0.5");
        test::pick(table, 4, RESULT, "0-1");
        return boards_shown();
    }

    test::SettingsSandbox settings;
    test::ScratchDir scratch;
    std::string path;
    // Declared last and so destroyed first, before the directory and the settings sandbox it works
    // with.
    std::unique_ptr<Ui> window;
};

TEST_F(NothingLost, TheRoundInProgressComesBackWithItsResults) {
    open_event();
    const std::vector<Board> entered = enter_three_results();
    // Shows that the picks took effect; two snapshots without results would also compare as equal.
    EXPECT_EQ(entered[0].result, "1-0");

    window->show_view("standings");
    pairing_view();
    expect_same(entered);

    // Languages are found by their code and not by their position in the list. pairing_view() is
    // not called afterwards: the window itself has to come back to the same view.
    window->combo->setCurrentIndex(window->combo->findData("de"));
    EXPECT_EQ(window->current_view(), "pairing");
    expect_same(entered);
    window->combo->setCurrentIndex(window->combo->findData("en"));

    window->change_theme("dark");
    expect_same(entered);

    // From here only the file can supply the boards, since the window that held them is destroyed.
    reopen();
    pairing_view();
    expect_same(entered);
    EXPECT_EQ(window->tournament()->played_rounds(), 0) << "nothing is recorded before Save round";
}

// Discarding entered results needs a Yes; the pairing made afresh is kept in turn.
TEST_F(NothingLost, GenerateAgainAsksBeforeDiscardingResults) {
    open_event();
    const std::vector<Board> entered = enter_three_results();
    {
        // The answer has to be armed before the click, because a modal box keeps the click from
        // returning until it is closed.
        auto seen = test::answer_next_message_box(QMessageBox::No);
        QTest::mouseClick(window->findChild<QPushButton*>("generate_button"), Qt::LeftButton);
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, i18n::tr("Generate again"));
        EXPECT_EQ(seen->text, i18n::fill(i18n::tr("Results have been entered on %s boards. Pair the round again "
                                                  "and discard them?"),
                                         {"3"}));
        EXPECT_EQ(seen->default_button, QMessageBox::No);
    }
    expect_same(entered);
    {
        auto seen = test::answer_next_message_box(QMessageBox::Yes);
        QTest::mouseClick(window->findChild<QPushButton*>("generate_button"), Qt::LeftButton);
        EXPECT_TRUE(seen->shown);
    }
    EXPECT_TRUE(test::wait_until([this] { return !static_cast<Pairing*>(window->view())->is_pairing(); }));
    for (const Board& board : boards_shown()) EXPECT_EQ(board.result, "");
    // Without results there is nothing to ask about.
    auto none = test::answer_next_message_box(QMessageBox::No);
    // The answer armed for this click is for a box that should not come. Should one open, it is
    // closed with No and recorded, and the test does not hang.
    QTest::mouseClick(window->findChild<QPushButton*>("generate_button"), Qt::LeftButton);
    EXPECT_FALSE(none->shown);

    // The discarded results come back with Undo.
    EXPECT_TRUE(test::wait_until([this] { return !static_cast<Pairing*>(window->view())->is_pairing(); }));
    // Two pairings were made since the results were entered, the confirmed one and the one without
    // a question, so it takes two steps to get back.
    window->undo_action->trigger();
    window->undo_action->trigger();
    EXPECT_TRUE(test::wait_until([this] { return !static_cast<Pairing*>(window->view())->is_pairing(); }));
    expect_same(entered);
}

// A write that fails raises a banner that stays; the change stays in memory and
// a save to another file keeps it and lowers the banner.
TEST_F(NothingLost, AFailedAutosaveShowsTheBannerAndLosesNothing) {
    open_event();
    auto* banner = window->findChild<QFrame*>("save_banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    // isVisible() is true only when the window is shown too, so the later banner checks depend on
    // this.
    window->show();
    const std::string away = scratch.path() + ".away";
    // With the whole directory moved aside, the path of the event file leads nowhere and the
    // writes set off by the two changes fail.
    ASSERT_EQ(std::rename(scratch.path().c_str(), away.c_str()), 0);
    window->editor()->apply([](Tournament& t) { t.add_player("Stone Lee"); });
    window->editor()->apply([](Tournament& t) { t.set_withdrawn(2); });
    // The directory returns before the banner is looked at: a path that works again does not lower
    // it, only a successful save does. The files written below need the directory as well.
    ASSERT_EQ(std::rename(away.c_str(), scratch.path().c_str()), 0);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(window->findChild<QLabel*>("save_banner_text")->text().isEmpty());
    // A strip across the window, between the toolbar and the view.
    QCoreApplication::processEvents();
    // Geometry is read after the events have run, as a widget that becomes visible only schedules
    // the new layout.
    EXPECT_GT(banner->width(), window->width() / 2);
    EXPECT_LE(banner->geometry().bottom(), window->findChild<QFrame*>("frame_2")->geometry().top());
    window->grab().save(QString::fromStdString(scratch.file("banner.png")));
    // Ten players and the one added while writing failed.
    EXPECT_EQ(window->tournament()->get_info()["lop"].size(), 11u);

    auto chosen = test::choose_in_next_file_dialog(QString::fromStdString(scratch.file("safe.json")));
    QTest::mouseClick(window->findChild<QPushButton*>("save_banner_button"), Qt::LeftButton);
    EXPECT_FALSE(banner->isVisible());
    const Json safe = Json::parse(test::read_file(scratch.file("safe.json")));
    EXPECT_EQ(safe["lop"].size(), 11u);
    // Player 2 stands at index 1, as numbers start at 1 and the list at 0.
    EXPECT_TRUE(flag_or(safe["lop"][1], "withdrawn", false));
}

// Closing, New and Open ask while the tournament is in no file; Cancel keeps the
// window, Discard lets it go, Save asks for a file and writes it first.
TEST_F(NothingLost, ClosingAnUnsavedNewTournamentAsks) {
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        // What close() returns: true when the window agreed to go.
        bool closes;
        bool written;
    };
    const Case cases[] = {
        {"Cancel", QMessageBox::Cancel, false, false},
        {"Discard", QMessageBox::Discard, true, false},
        {"Save", QMessageBox::Save, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One file name for each case, so a file written in one cannot satisfy the check of
        // another.
        const std::string file = scratch.file(std::string(c.name) + ".json");
        Tournament fresh;
        fresh.set_name("Club Night");
        fresh.add_player("Ilić Ana");
        Ui ui(fresh);
        ui.show();
        auto seen = test::answer_next_message_box(c.answer);
        // Armed for all three answers, though only Save should lead to a file dialog; whether the
        // file exists afterwards tells if it was used.
        auto chosen = test::choose_in_next_file_dialog(QString::fromStdString(file));
        EXPECT_EQ(ui.close(), c.closes);
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, i18n::tr("Unsaved tournament"));
        EXPECT_EQ(seen->text, i18n::tr("This tournament has not been saved to a file yet. Save it now?"));
        EXPECT_EQ(seen->default_button, QMessageBox::Save);
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(file)), c.written);
    }
    // A tournament in its file closes without a word.
    open_event();
    window->show();
    // Cancel is the telling answer here: an unexpected box would also make close() return false.
    auto none = test::answer_next_message_box(QMessageBox::Cancel);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(none->shown);
}

// Follows the title through a good write, a failed one and a good one again.
TEST_F(NothingLost, TheTitleNamesTheFileAndWhetherItIsBehind) {
    open_event();
    EXPECT_EQ(window->windowTitle(), "Test (round 0 of 5) — event.json — Quorvane");
    const std::string away = scratch.path() + ".away";
    ASSERT_EQ(std::rename(scratch.path().c_str(), away.c_str()), 0);
    // The new number of rounds shows in the title although it could not be written: the title
    // follows the tournament in memory, and the mark after the file name tells that the file lags.
    window->editor()->apply([](Tournament& t) { t.set_rounds(6); });
    ASSERT_EQ(std::rename(away.c_str(), scratch.path().c_str()), 0);
    EXPECT_EQ(window->windowTitle(), "Test (round 0 of 6) — event.json (not saved) — Quorvane");
    // Nothing has changed since the failed write, so this also shows that a repeated autosave
    // writes what is still outstanding and takes the mark away.
    window->autosave();
    EXPECT_EQ(window->windowTitle(), "Test (round 0 of 6) — event.json — Quorvane");
}

}  // namespace
}  // namespace quorvane
