// A nine-player Dutch event run through the main window for five rounds: the
// pairing view with results by list and by key, swaps flagged and cleared, a
// refused and a confirmed save; then the rounds view corrects round 5, deletes
// it, and round 5 is offered again. After every step the file is the document.
#include "app/background_pairing.h"
#include "choice_cells.h"
#include "app/i18n.h"
#include "modal_answers.h"
#include "app/views/pairing_view.h"
#include "qstring_printer.h"
#include "app/round_proposal.h"
#include "app/views/rounds_view.h"
#include "pairing_engine/engine.h"
#include "support/tournament_builder.h"
#include "view_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include <optional>
#include <utility>

namespace quorvane {
namespace {

constexpr int RESULT_COLUMN = Pairing::RESULT;
const QString WARNING_STYLE = "color: #d08a48;";

class RunningRounds : public test::ViewFixture {
protected:
    void TearDown() override {
        EXPECT_TRUE(test::wait_until([] { return background_pairings_running() == 0; }));
    }

    void press(const char* name) { QTest::mouseClick(widget<QPushButton>(name), Qt::LeftButton); }

    Pairing& pairing() {
        auto* view = dynamic_cast<Pairing*>(app->view());
        EXPECT_NE(view, nullptr);
        return *view;
    }

    void wait_for_round() { ASSERT_TRUE(test::wait_until([this] { return !pairing().is_pairing(); })); }

    QTableWidget* table() { return widget<QTableWidget>("table"); }
    QString message() { return widget<QLabel>("message")->text(); }
    bool flagged() { return widget<QLabel>("message")->styleSheet() == WARNING_STYLE; }
    int games() { return table()->rowCount() - (table()->item(table()->rowCount() - 1, 0)->text() == "—" ? 1 : 0); }

    void select_rows(const std::vector<int>& rows) {
        table()->clearSelection();
        for (int row : rows)
            table()->selectionModel()->select(table()->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The row of the game between the two players, either way round.
    int row_of(int one, int other) {
        for (int row = 0; row < games(); ++row) {
            const Json& entry = pairing().pairings[static_cast<std::size_t>(row)];
            const std::pair<int, int> players{entry["white_id"].get<int>(), entry["black_id"].get<int>()};
            if (players == std::pair{one, other} || players == std::pair{other, one}) return row;
        }
        return -1;
    }

    std::pair<int, int> players_on(int row) {
        const Json& entry = pairing().pairings[static_cast<std::size_t>(row)];
        return {entry["white_id"].get<int>(), entry["black_id"].get<int>()};
    }

    // Reverses the colours of one board after another until the validation
    // objects; answers the players of that board, with the swap still in place.
    std::optional<std::pair<int, int>> find_flagged_colour_swap() {
        for (int row = 0; row < games(); ++row) {
            const auto [white, black] = players_on(row);
            select_rows({row});
            press("swap_colours_button");
            if (flagged()) return std::pair{black, white};
            select_rows({row_of(white, black)});
            press("swap_colours_button");
        }
        return std::nullopt;
    }

    // Exchanges the Black players of two boards until the validation objects;
    // answers the two boards' players as they now sit, with the swap in place.
    std::optional<std::pair<std::pair<int, int>, std::pair<int, int>>> find_flagged_opponent_swap() {
        for (int first = 0; first < games(); ++first)
            for (int second = first + 1; second < games(); ++second) {
                const auto [white_1, black_1] = players_on(first);
                const auto [white_2, black_2] = players_on(second);
                select_rows({first, second});
                press("swap_opponents_button");
                if (flagged()) return std::pair{std::pair{white_1, black_2}, std::pair{white_2, black_1}};
                select_rows({row_of(white_1, black_2), row_of(white_2, black_1)});
                press("swap_opponents_button");
            }
        return std::nullopt;
    }

    void choose_results_in_lists() {
        const char* const results[] = {"1-0", "0.5-0.5", "0-1", "1-0", "+:-"};
        for (int row = 0; row < games(); ++row) test::pick(table(), row, RESULT_COLUMN, results[row % 5]);
    }

    void type_results(int boards) {
        table()->setFocus();
        select_rows({0});
        table()->setCurrentCell(0, 0);
        const char* const keys[] = {"1", "=", "0", "5", "1"};
        for (int board = 0; board < boards; ++board) QTest::keyClicks(table(), keys[board % 5]);
    }

    std::unique_ptr<test::SeenMessageBox> save_round(QMessageBox::StandardButton answer = QMessageBox::Ok) {
        auto seen = test::answer_next_message_box(answer);
        press("save_button");
        return seen;
    }

    void expect_round_saved(int rounds) {
        EXPECT_EQ(tournament().played_rounds(), rounds);
        expect_saved();
    }
};

TEST_F(RunningRounds, FiveRoundsOfADutchEvent) {
    open_tournament(test::tournament("swiss_dutch", 9, {}, 5));
    bool colour_swap_cleared = false;
    bool opponent_swap_cleared = false;

    // Round 1: results chosen in the lists.
    toolbar("Pairing");
    wait_for_round();
    ASSERT_EQ(games(), 4);
    choose_results_in_lists();
    EXPECT_FALSE(save_round()->shown);
    expect_round_saved(1);

    // Round 2: results typed; a save with one board missing is refused first.
    wait_for_round();
    EXPECT_EQ(widget<QLabel>("title")->text(), i18n::fill(i18n::tr("Pairing — round %s"), {"2"}));
    type_results(games() - 1);
    const auto refused = save_round();
    EXPECT_EQ(refused->title, i18n::tr("Missing result"));
    EXPECT_EQ(refused->text, i18n::fill(i18n::tr("Board %s has no result entered."), {QString::number(games())}));
    expect_round_saved(1);
    QTest::keyClicks(table(), "0");
    EXPECT_FALSE(save_round()->shown);
    expect_round_saved(2);

    // Rounds 3 and 4: a flagged swap of colours and one of opponents, each cleared by
    // a second swap; round 4 is then saved with a rematch after Yes.
    for (int round = 3; round <= 4; ++round) {
        SCOPED_TRACE(round);
        wait_for_round();
        ASSERT_FALSE(flagged()) << message().toStdString();
        const QString clean = message();
        if (const auto swapped = find_flagged_colour_swap()) {
            EXPECT_TRUE(message().startsWith("⚠ "));
            select_rows({row_of(swapped->first, swapped->second)});
            press("swap_colours_button");
            EXPECT_EQ(message(), clean);
            colour_swap_cleared = true;
        }
        const auto exchanged = find_flagged_opponent_swap();
        ASSERT_TRUE(exchanged) << "some exchange of opponents repeats a game";
        EXPECT_TRUE(message().contains("have already met (C.04.1 art. 2)")) << message().toStdString();
        select_rows({row_of(exchanged->first.first, exchanged->first.second),
                     row_of(exchanged->second.first, exchanged->second.second)});
        press("swap_opponents_button");
        EXPECT_EQ(message(), clean);
        opponent_swap_cleared = true;
        expect_round_saved(round - 1);

        if (round == 4) {
            find_flagged_opponent_swap();
            ASSERT_TRUE(flagged());
        }
        type_results(games());
        const auto question = save_round(QMessageBox::Yes);
        EXPECT_EQ(question->shown, round == 4);
        if (round == 4) {
            EXPECT_EQ(question->title, i18n::tr("Rule violations"));
        }
        expect_round_saved(round);
    }
    EXPECT_TRUE(colour_swap_cleared) << "no reversal of colours was flagged in rounds 3 and 4";
    EXPECT_TRUE(opponent_swap_cleared);

    // Round 5, then the schedule is complete.
    wait_for_round();
    choose_results_in_lists();
    save_round(QMessageBox::Yes);
    expect_round_saved(5);
    EXPECT_EQ(message(), i18n::fill(i18n::tr("All %s scheduled rounds have been played. Open Standings for the final "
                                             "result, or raise the number of rounds in the tournament settings."),
                                    {"5"}));

    // The rounds view corrects round 5, stored at once, and deletes it.
    toolbar("Rounds");
    ASSERT_NE(dynamic_cast<Rounds*>(app->view()), nullptr);
    EXPECT_EQ(widget<QListWidget>("list")->currentRow(), 4);
    const std::string corrected = test::chosen(table(), 0, 3) == "0-1" ? "1-0" : "0-1";
    test::pick(table(), 0, 3, corrected);
    EXPECT_EQ(info()["rounds_played"][4]["pairings"][0]["result"], corrected);
    expect_round_saved(5);

    auto deleted = test::answer_next_message_box(QMessageBox::Yes);
    press("delete_button");
    EXPECT_TRUE(deleted->shown);
    expect_round_saved(4);

    // Round 5 is offered again.
    toolbar("Pairing");
    wait_for_round();
    EXPECT_EQ(widget<QLabel>("title")->text(), i18n::fill(i18n::tr("Pairing — round %s"), {"5"}));
    EXPECT_EQ(games(), 4);
    expect_round_saved(4);
}

// The result keys go on working on the board the arbiter was on: after "Generate again"
// (whose button is disabled while the engine works) and after Ctrl+Z, which builds the
// view afresh.
TEST_F(RunningRounds, TheKeyboardStaysOnTheBoardTheArbiterWasOn) {
    open_tournament(test::tournament("swiss_dutch", 9, {}, 5));
    host->hide();  // the window alone, as the arbiter has it
    app->show();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(app.get());
    toolbar("Pairing");
    wait_for_round();
    ASSERT_EQ(QApplication::activeWindow(), app.get());

    table()->setFocus();
    table()->setCurrentCell(2, 0);
    QTest::mouseClick(widget<QPushButton>("generate_button"), Qt::LeftButton);
    wait_for_round();
    EXPECT_EQ(QApplication::focusWidget(), table());
    EXPECT_EQ(table()->currentRow(), 2);
    QTest::keyClicks(QApplication::focusWidget(), "1");
    EXPECT_EQ(pairing().pairings[2]["result"], "1-0");
    EXPECT_EQ(table()->currentRow(), 3) << "the next board is selected";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pairing().pairings[2].value("result", ""), "") << "the result is taken back";
    EXPECT_EQ(QApplication::focusWidget(), table());
    EXPECT_EQ(table()->currentRow(), 3);
    QTest::keyClicks(QApplication::focusWidget(), "0");
    EXPECT_EQ(pairing().pairings[3]["result"], "0-1");
    expect_saved();
}

// The pairing view says that its boards follow the rules only when the engine gives the
// same boards: not after a hand-made exchange (whose boards are marked), nor after a
// correction of an earlier round that changes what the rules give, until paired again.
TEST_F(RunningRounds, TheRulesPairingIsTheEnginesBoards) {
    const Json data = test::tournament("swiss_dutch", 8,
                                       {Json::array({test::game(1, 5, "1-0"), test::game(6, 2, "0-1"),
                                                     test::game(3, 7, "1-0"), test::game(8, 4, "0-1")}),
                                        Json::array({test::game(4, 1, "0-1"), test::game(2, 3, "1-0"),
                                                     test::game(5, 8, "0.5-0.5"), test::game(7, 6, "1-0")})},
                                       5);
    // A correction of round 1 after which the rules pair round 3 otherwise, and one after which they do not.
    const auto pairs_round_three = [](Json info, int board, const std::string& result) {
        info["rounds_played"][0]["pairings"][board]["result"] = result;
        return *generate_next_round(info);
    };
    const Json as_recorded = *generate_next_round(data);
    std::optional<std::pair<int, std::string>> changing, keeping;
    for (int board = 0; board < 4; ++board)
        for (const std::string result : {"1-0", "0.5-0.5", "0-1"}) {
            const bool same = same_boards(pairs_round_three(data, board, result), as_recorded);
            if (data["rounds_played"][0]["pairings"][board]["result"] == result) continue;
            if (!same && !changing) changing = std::pair{board, result};
            if (same && !keeping) keeping = std::pair{board, result};
        }
    ASSERT_TRUE(changing && keeping);

    open_tournament(data);
    const QString follows = "These pairings follow the rules of";
    const auto correct_round_one = [this](const std::pair<int, std::string>& correction) {
        toolbar("Rounds");
        widget<QListWidget>("list")->setCurrentRow(0);
        test::pick(table(), correction.first, 3, correction.second);
        toolbar("Pairing");
        EXPECT_TRUE(test::wait_until([this] { return !message().contains("Comparing"); })) << message().toStdString();
    };

    toolbar("Pairing");
    wait_for_round();
    EXPECT_TRUE(message().startsWith(follows)) << message().toStdString();
    select_rows({0, 1});
    press("swap_opponents_button");
    EXPECT_FALSE(message().contains(follows)) << message().toStdString();
    for (int row : {0, 1}) EXPECT_TRUE(table()->item(row, 0)->text().endsWith("✎"));
    EXPECT_FALSE(table()->item(2, 0)->text().endsWith("✎"));
    select_rows({0, 1});
    press("swap_opponents_button");
    EXPECT_TRUE(message().startsWith(follows)) << message().toStdString();

    correct_round_one(*keeping);
    EXPECT_TRUE(message().startsWith(follows)) << message().toStdString();

    correct_round_one(*changing);
    EXPECT_TRUE(message().contains("give other boards")) << message().toStdString();
    EXPECT_TRUE(flagged());
    press("generate_button");
    wait_for_round();
    EXPECT_TRUE(same_boards(pairing().pairings, *generate_next_round(info())));
    EXPECT_TRUE(message().startsWith(follows)) << message().toStdString();
    expect_saved();
}

// An undone correction leaves the rounds view on the round corrected, not on the last one.
TEST_F(RunningRounds, UndoingACorrectionStaysOnItsRound) {
    open_tournament(test::tournament("swiss_dutch", 4,
                                     {Json::array({test::game(1, 3, "1-0"), test::game(2, 4, "0-1")}),
                                      Json::array({test::game(4, 1, "0-1"), test::game(3, 2, "1-0")})},
                                     5));
    toolbar("Rounds");
    auto* rounds = dynamic_cast<Rounds*>(app->view());
    ASSERT_NE(rounds, nullptr);
    widget<QListWidget>("list")->setCurrentRow(0);
    test::pick(table(), 0, 3, "0-1");
    ASSERT_EQ(info()["rounds_played"][0]["pairings"][0]["result"], "0-1");
    app->undo_action->trigger();
    EXPECT_EQ(info()["rounds_played"][0]["pairings"][0]["result"], "1-0");
    rounds = dynamic_cast<Rounds*>(app->view());
    ASSERT_NE(rounds, nullptr);
    EXPECT_EQ(rounds->current_round, 1);
    EXPECT_EQ(widget<QListWidget>("list")->currentRow(), 0);
    EXPECT_EQ(test::chosen(table(), 0, 3), "1-0");
}

}  // namespace
}  // namespace quorvane
