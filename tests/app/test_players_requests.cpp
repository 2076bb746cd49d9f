// The players view as the arbiter prepares the next round: byes players asked for,
// set and taken back by key or from the list's menu and then paired and counted;
// renumbering by initial order; players who join after the first rounds.
#include "app/background_pairing.h"
#include "choice_cells.h"
#include "formats/export_documents.h"
#include "app/i18n.h"
#include "modal_answers.h"
#include "pairing_engine/requests.h"
#include "app/views/pairing_view.h"
#include "app/views/players_view.h"
#include "document/seeding.h"
#include "qstring_printer.h"
#include "app/views/report_table.h"
#include "app/views/standings_view.h"
#include "pairing_engine/engine.h"
#include "support/histories.h"
#include "support/tournament_builder.h"
#include "view_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QUndoStack>
#include <QtTest/QTest>

namespace quorvane {
namespace {

// Works the players view inside the whole main window with keys, clicks and dialogs, then follows
// the effect into the pairing and standings screens. A test opens a built tournament, acts on its
// players and reads the stored JSON back; several keep a copy from before, undo once and expect
// the two to be equal. Going to the pairing screen starts work in the background, which has to
// finish before its pairings are read. Boxes are modal, so whatever answers them is set up before
// the key or click that opens them.
constexpr int NAME_COLUMN = 1;
constexpr int PAIRING_RESULT_COLUMN = Pairing::RESULT;
// Positions in the standings model. A column added before either one shifts it, and the points
// check would then read the wrong cell.
constexpr int STANDINGS_NAME = 1;
constexpr int STANDINGS_POINTS = 10;

class PlayersRequests : public test::ViewFixture {
protected:
    void TearDown() override {
        // Pairing runs in the background and could outlast the test that began it, so each test
        // waits until none is left running.
        EXPECT_TRUE(test::wait_until([] { return background_pairings_running() == 0; }));
    }

    // The tournament in the main window, its players view shown and active.
    void open(const Json& data) {
        open_tournament(data);
        app->show();
        // Key presses reach the table only if it can take the focus, which needs an active window.
        QApplication::setActiveWindow(app.get());
        QCoreApplication::processEvents();  // the view's frames are shown after the window
    }

    // Finds the table of the view now shown: the players list at first, and the pairings after the
    // toolbar has switched to them.
    QTableWidget* table() { return widget<QTableWidget>("table"); }

    int column_headed(const QString& heading) {
        // The column is looked up by its translated heading, so the tests do not depend on where
        // it stands; -1 means there is none.
        for (int column = 0; column < table()->columnCount(); ++column)
            if (table()->horizontalHeaderItem(column)->text() == heading) return column;
        return -1;
    }

    int row_of(int id) {
        // Rows are found by the number in the first column, since a player's place in the table
        // can change.
        for (int row = 0; row < table()->rowCount(); ++row)
            if (table()->item(row, 0)->text() == QString::number(id)) return row;
        return -1;
    }

    // The player must be listed and the column present: for a row or column of -1 the table has no
    // item to read.
    QString request_shown(int id) { return table()->item(row_of(id), column_headed(i18n::tr("Bye")))->text(); }

    void select(int id) {
        table()->setFocus();
        // Makes the player's row the current one, which the keys, menu entries and buttons then
        // act on.
        table()->setCurrentCell(row_of(id), NAME_COLUMN);
    }

    void press_keys(int id, Qt::KeyboardModifiers modifiers) {
        select(id);
        QTest::keyClick(table(), Qt::Key_B, modifiers);
    }

    // A player without requests gives a null Json, not an empty array, and the tests compare with
    // Json() for that reason.
    Json requests_of(int id) { return member(*tournament().player_by_id(id), REQUESTED_BYES); }

    Pairing* pair_next_round() {
        toolbar("Pairing");
        auto* pairing = dynamic_cast<Pairing*>(app->view());
        // ASSERT cannot be used in a function that returns a value, so a wrong view is reported
        // here and the caller has to check the pointer.
        EXPECT_NE(pairing, nullptr);
        if (pairing) {
            EXPECT_TRUE(test::wait_until([pairing] { return !pairing->is_pairing(); }));
        }
        return pairing;
    }

    // Renumbering gives players new ids, so boards from before and after it are compared by name.
    std::string name_of(const Json& id) { return text_or(*tournament().player_by_id(player_id(id).value_or(0)), "name", ""); }

    std::vector<std::string> names_in_list_order() {
        std::vector<std::string> names;
        for (const Json& player : info()["lop"]) names.push_back(text_or(player, "name", ""));
        return names;
    }
};

// The builder's players are rated from the top down; listed the other way round,
// the lowest rated player holds number 1.
Json rated_upwards(Json data) {
    int rating = 1500;
    // The rating is raised before it is written, so the first player gets 1600 and the last of six
    // gets 2100.
    for (Json& player : data["lop"]) player["rating"] = std::to_string(rating += 100);
    return data;
}

TEST_F(PlayersRequests, KeysAndMenuSetAndTakeBackARequest) {
    open(test::tournament("swiss_dutch", 6, {}, 5));
    // No round has been played, so a request made now is for round 1.
    const Json half = Json::array({Json{{"round", 1}, {"type", "half"}}});
    const Json zero = Json::array({Json{{"round", 1}, {"type", "zero"}}});
    struct Case {
        const char* name;
        std::function<void()> act;
        Json stored;
        QString shown;
    };
    // The cases run in order on one tournament and build on each other: the third can only take
    // back the zero-point bye set by the second, and the menu case starts from no request.
    const std::vector<Case> cases = {
        {"Ctrl+B asks for a half-point bye", [&] { press_keys(3, Qt::ControlModifier); }, half, i18n::tr("½ bye")},
        {"Ctrl+Shift+B turns it into a zero-point bye",
         [&] { press_keys(3, Qt::ControlModifier | Qt::ShiftModifier); }, zero, i18n::tr("0 bye")},
        {"the same keys again take it back", [&] { press_keys(3, Qt::ControlModifier | Qt::ShiftModifier); },
         Json(), QString()},
        {"the menu's half-point entry", [&] {
             select(3);
             widget<QAction>("half_request_action")->trigger();
         },
         half, i18n::tr("½ bye")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(requests_of(3), c.stored);
        EXPECT_EQ(request_shown(3), c.shown);
        // The menu entry is ticked only while the half-point bye stands, not for a zero-point one.
        EXPECT_EQ(widget<QAction>("half_request_action")->isChecked(), c.shown == i18n::tr("½ bye"));
        expect_saved();
    }
    // With this policy the table's own actions make up its context menu, so the two checks show
    // the entry is there without opening the menu.
    EXPECT_TRUE(table()->actions().contains(widget<QAction>("zero_request_action")));
    EXPECT_EQ(table()->contextMenuPolicy(), Qt::ActionsContextMenu);

    // The last step was the menu request, made when nothing was stored, so one undo leads back to
    // no request.
    app->editor()->undo_stack()->undo();
    EXPECT_EQ(requests_of(3), Json()) << "each request is one step that Undo takes back";
    expect_saved();
}

TEST_F(PlayersRequests, ARefusedRequestShowsTheSentenceAndChangesNothing) {
    open(test::tournament("single_elimination", 8, {}, 3));
    const Json before = info();
    auto seen = test::answer_next_message_box();
    press_keys(2, Qt::ControlModifier);
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, i18n::tr("Bye request"));
    // The expected sentence is taken from the function that words the refusal, so the box must
    // show it unaltered.
    EXPECT_EQ(seen->text, QString::fromStdString(knockout_request_refusal()));
    EXPECT_EQ(info(), before);
    EXPECT_EQ(request_shown(2), QString());
}

TEST_F(PlayersRequests, AHalfPointRequestIsPairedAsItsByeAndCounted) {
    open(test::tournament("swiss_dutch", 6, {}, 5));
    press_keys(4, Qt::ControlModifier);

    toolbar("Pairing");
    auto* pairing = dynamic_cast<Pairing*>(app->view());
    ASSERT_NE(pairing, nullptr);
    ASSERT_TRUE(test::wait_until([pairing] { return !pairing->is_pairing(); }));
    // Rows with a dash in the first column have no board, so no result is entered for them.
    for (int row = 0; row < table()->rowCount(); ++row)
        if (table()->item(row, 0)->text() != "—") test::pick(table(), row, PAIRING_RESULT_COLUMN, "1-0");
    // Stands ready for a box during the save; the test does not insist that one appears.
    auto answer = test::answer_next_message_box();
    QTest::mouseClick(widget<QPushButton>("save_button"), Qt::LeftButton);
    ASSERT_EQ(tournament().played_rounds(), 1);
    const Json& entries = tournament().round(1)->at("pairings");
    EXPECT_TRUE(std::find(entries.begin(), entries.end(), Json{{"bye", 4}, {"type", "half"}}) != entries.end())
        << entries.dump();
    // Six players less the one with the requested bye leave five: two boards and one player over,
    // who gets the allocated bye. With the requested bye that makes four entries.
    EXPECT_EQ(entries.size(), 4u) << "two boards, the pairing-allocated bye and the requested one: " << entries.dump();

    toolbar("Standings");
    auto* standings = dynamic_cast<Standings*>(app->view());
    ASSERT_NE(standings, nullptr);
    const QString name = QString::fromStdString(test::player_name(4));
    bool found = false;
    for (int row = 0; row < standings->model->rowCount(); ++row) {
        if (standings->model->cell(row, STANDINGS_NAME).text != name) continue;
        // Without this flag the loop would pass silently if the player were missing from the
        // standings.
        found = true;
        EXPECT_EQ(standings->model->cell(row, STANDINGS_POINTS).text, QString::fromStdString(format_number(0.5)));
    }
    EXPECT_TRUE(found);
    expect_saved();
}

TEST_F(PlayersRequests, RenumberingBeforeRoundOneChangesBoardOne) {
    open(rated_upwards(test::tournament("swiss_dutch", 6, {}, 5)));
    // The round is worked out directly from the data as it stands, to have a board one to compare
    // with after renumbering.
    const Json unseeded_round = generate_next_round(info()).value_or(Json::array());
    ASSERT_FALSE(unseeded_round.empty());
    const std::string unseeded_board_one = name_of(unseeded_round[0]["white_id"]) + name_of(unseeded_round[0]["black_id"]);
    EXPECT_TRUE(widget<QWidget>("seeding_bar")->isVisible());
    EXPECT_EQ(app->findChild<QPushButton*>("renumber_button"), nullptr) << "a Swiss event offers the bar alone";

    // A watcher is set although no box should come: if one did, it would be answered instead of
    // blocking the test, and the check on `shown` would fail.
    auto question = test::answer_next_message_box(QMessageBox::Yes);
    QTest::mouseClick(widget<QPushButton>("seeding_bar_button"), Qt::LeftButton);
    EXPECT_FALSE(question->shown) << "before round 1 nothing is asked";
    // Player 6 has the highest rating, 2100, and so moves to the top of the list and takes number
    // 1.
    EXPECT_EQ(names_in_list_order().front(), test::player_name(6));
    EXPECT_EQ(int_or(info()["lop"][0], "id", 0), 1);
    EXPECT_FALSE(widget<QWidget>("seeding_bar")->isVisible());
    expect_saved();

    Pairing* pairing = pair_next_round();
    ASSERT_NE(pairing, nullptr);
    const Json& board_one = pairing->pairings[0];
    const std::string seeded_board_one = name_of(board_one["white_id"]) + name_of(board_one["black_id"]);
    EXPECT_NE(seeded_board_one, unseeded_board_one);
    // A changed board is not enough; the new number 1 has to be sitting at it.
    EXPECT_NE(seeded_board_one.find(test::player_name(6)), std::string::npos) << seeded_board_one;
}

TEST_F(PlayersRequests, RenumberingAfterARoundAsksFirst) {
    using test::game;
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        // Opened anew for each answer, so Yes does not start from what No left. The four ratings
        // run from 1600 to 1900.
        open(rated_upwards(test::tournament("swiss_dutch", 4, {Json::array({game(1, 3, "1-0"), game(4, 2, "0-1")})}, 5)));
        const Json before = info();
        auto question = test::answer_next_message_box(answer);
        QTest::mouseClick(widget<QPushButton>("seeding_bar_button"), Qt::LeftButton);
        EXPECT_TRUE(question->shown);
        EXPECT_EQ(question->title, i18n::tr("Renumber players"));
        // With No as the default, pressing Enter by habit does not renumber a tournament under
        // way.
        EXPECT_EQ(question->default_button, QMessageBox::No);
        if (answer == QMessageBox::No) {
            EXPECT_EQ(info(), before);
            continue;
        }
        // Player 4, the highest rated, is number 1 now and still won as Black in round 1.
        EXPECT_EQ(names_in_list_order().front(), test::player_name(4));
        // Results must follow the people, not the numbers. By rating, player 1 becomes number 4
        // and player 3 becomes number 2, so the ids in this game have to be rewritten for it to
        // name the same two players.
        const Json& first_game = tournament().round(1)->at("pairings")[0];
        EXPECT_EQ(name_of(first_game["white_id"]), test::player_name(1));
        EXPECT_EQ(name_of(first_game["black_id"]), test::player_name(3));
        expect_saved();
    }
}

TEST_F(PlayersRequests, ARoundRobinKeepsTheArbitersOrderUnlessAsked) {
    open(rated_upwards(test::tournament("round_robin", 4, {}, 3)));
    const Json before = info();
    EXPECT_EQ(app->findChild<QWidget*>("seeding_bar"), nullptr);
    // Merely opening the view must not reorder a round robin; only the button does.
    EXPECT_EQ(info(), before);
    QTest::mouseClick(widget<QPushButton>("renumber_button"), Qt::LeftButton);
    EXPECT_EQ(names_in_list_order().front(), test::player_name(4));
    app->editor()->undo_stack()->undo();
    EXPECT_EQ(info(), before) << "renumbering is one step";
}

// A player added after round 2 is asked about; his two missed rounds become byes
// of the kind chosen, and one Undo takes back the player and his byes together.
TEST_F(PlayersRequests, ALateEntryGetsAByeForEveryRoundMissed) {
    using test::bye;
    using test::game;
    struct Case {
        const char* button;  // empty: Cancel
        std::string kind;
    };
    const std::vector<Case> cases = {{"half_byes_button", "half"}, {"zero_byes_button", "zero"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        open(test::tournament("swiss_dutch", 5,
                              {Json::array({game(1, 2, "1-0"), game(3, 4, "0-1"), bye(5)}),
                               Json::array({game(5, 1, "0.5-0.5"), game(2, 3, "1-0"), bye(4)})},
                              5));
        const Json before = info();
        widget<QLineEdit>("first_name_edit")->setText("Ema");
        widget<QLineEdit>("last_name_edit")->setText("Vuk");
        QString asked;
        // The text is read while the box is open, since the box may be gone once the click
        // returns.
        auto answer = test::ModalWatch::on<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            if (auto* button = box->findChild<QPushButton*>(c.button))
                button->click();
            else
                box->reject();
        });
        QTest::mouseClick(widget<QPushButton>("main_button"), Qt::LeftButton);
        // The name is given surname first, and the round is the last one played.
        EXPECT_EQ(asked, i18n::fill(i18n::tr("%s joins after round %s. What do the rounds missed count as?"),
                                    {"Vuk Ema", "2"}));
        if (c.kind.empty()) {
            // Cancelling adds neither the player nor any byes.
            EXPECT_EQ(info(), before);
            EXPECT_EQ(widget<QLineEdit>("first_name_edit")->text(), "Ema") << "the form keeps what was typed";
            continue;
        }
        // Five players were entered, so the newcomer is number 6.
        ASSERT_NE(tournament().player_by_id(6), nullptr);
        for (int round_no : {1, 2}) {
            SCOPED_TRACE(round_no);
            const Json& entries = tournament().round(round_no)->at("pairings");
            // The bye is added after the entries a round already has, so it is looked for at the
            // end.
            EXPECT_EQ(entries.back(), (Json{{"bye", 6}, {"type", c.kind}}));
        }
        expect_saved();
        app->editor()->undo_stack()->undo();
        EXPECT_EQ(info(), before);
    }
}

// Whether the player has a place in the round's entries, at a board or with a bye.
bool takes_part(const Json& entries, int id) {
    // An entry has either two sides of a board or a bye. A key it lacks yields no player id, and
    // an empty optional does not equal any number, so it simply does not match.
    for (const Json& entry : entries)
        for (const char* side : {"white_id", "black_id", "bye"})
            if (player_id(member(entry, side)) == id) return true;
    return false;
}

// With round 2 paired on the pairing screen and not yet played, what the arbiter does in the
// players list is for round 2: the round is paired again, asking first once a result is in.
TEST_F(PlayersRequests, WorkBetweenRoundsLandsInTheRoundPairedNext) {
    using test::game;
    struct Case {
        const char* name;
        // Decides both whether a result is entered on the pairing screen and whether the question
        // has to mention it.
        bool result_entered;
        QMessageBox::StandardButton answer;
        std::function<void()> act;
        // Left null where the round is to stay as it was paired.
        std::function<void(const Json& round_two)> paired_so;
    };
    const std::vector<Case> cases = {
        {"Ctrl+B before any result", false, QMessageBox::NoButton,
         [this] { press_keys(3, Qt::ControlModifier); },
         [this](const Json& round_two) {
             // Round 2 is paired but not played, so the request still belongs to it and not to
             // round 3.
             EXPECT_EQ(requests_of(3), (Json::array({Json{{"round", 2}, {"type", "half"}}})));
             EXPECT_NE(std::find(round_two.begin(), round_two.end(), Json{{"bye", 3}, {"type", "half"}}),
                       round_two.end()) << round_two.dump();
         }},
        {"a withdrawal before any result", false, QMessageBox::NoButton,
         [this] {
             select(5);
             // With no keys sent, the dialog is accepted with the round it offers.
             auto confirmed = test::answer_next_dialog({});
             QTest::mouseClick(widget<QPushButton>("withdraw_button"), Qt::LeftButton);
             EXPECT_TRUE(confirmed->shown);
         },
         [](const Json& round_two) { EXPECT_FALSE(takes_part(round_two, 5)) << round_two.dump(); }},
        {"a late entry before any result", false, QMessageBox::NoButton,
         [this] {
             widget<QLineEdit>("first_name_edit")->setText("Ema");
             widget<QLineEdit>("last_name_edit")->setText("Vuk");
             QTest::mouseClick(widget<QPushButton>("main_button"), Qt::LeftButton);
         },
         [](const Json& round_two) { EXPECT_TRUE(takes_part(round_two, 7)) << round_two.dump(); }},
        {"Ctrl+B after a result, kept", true, QMessageBox::No,
         [this] { press_keys(3, Qt::ControlModifier); }, nullptr},
        {"Ctrl+B after a result, paired again", true, QMessageBox::Yes,
         [this] { press_keys(3, Qt::ControlModifier); },
         [this](const Json&) {
             EXPECT_EQ(requests_of(3), (Json::array({Json{{"round", 2}, {"type", "half"}}})));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(test::tournament("swiss_dutch", 6, {Json::array({game(1, 4, "1-0"), game(5, 2, "0-1"), game(3, 6, "1-0")})},
                              5));
        Pairing* pairing = pair_next_round();
        ASSERT_NE(pairing, nullptr);
        // One result on the first board is what makes the window ask before it pairs again.
        if (c.result_entered) test::pick(table(), 0, PAIRING_RESULT_COLUMN, "1-0");
        // A copy, because the pending round itself may be replaced or removed by what follows.
        const Json kept = *tournament().pending_round();
        toolbar("Players");

        // The late entry's missed round counts as a zero-point bye; the question about the round
        // paired is answered as the case says.
        QString asked;
        // A repeating timer is used because the number and kind of boxes differ by case: none, the
        // question about missed rounds, or the one about pairing again. It still fires while a
        // modal box is open, as the box runs an event loop of its own.
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // The late entry's box is known by its button. It is answered without being noted in
            // `asked`, which is kept for the question about the round.
            if (auto* zero = box->findChild<QPushButton*>("zero_byes_button")) return zero->click();
            asked = box->text();
            EXPECT_EQ(box->windowTitle(), i18n::tr("Pair the round again"));
            // Where the case names no button, the lookup gives null and the box is rejected, so an
            // unexpected question leaves the round unpaired anew and the case fails.
            if (QAbstractButton* answer = box->button(c.answer))
                answer->click();
            else
                box->reject();
        });
        answering.start(10);
        c.act();
        answering.stop();
        // If no question came, `asked` is empty and does not contain the phrase, which is right
        // for the cases without a result.
        EXPECT_EQ(asked.contains(i18n::fill(i18n::tr("the results entered on %s boards"), {"1"})), c.result_entered)
            << asked.toStdString();
        expect_saved();
        if (!c.paired_so) {
            EXPECT_EQ(*tournament().pending_round(), kept) << "the round stays as paired";
            // Answering No drops the request too, so the list and the paired round do not
            // disagree.
            EXPECT_EQ(requests_of(3), Json());
            continue;
        }
        // The old pairing is gone at once, but a new one is made only when the pairing screen is
        // opened again.
        EXPECT_EQ(tournament().pending_round(), nullptr) << "the round is paired again";
        pairing = pair_next_round();
        ASSERT_NE(pairing, nullptr);
        // It is round 2 that is paired once more; the count has not moved on to 3.
        EXPECT_EQ(int_or(info()["pending_round"], "round", 0), 2);
        c.paired_so(pairing->pairings);
    }
}

// Withdrawn "from round N": the rounds before stay as played, the dialog says exactly what
// happens, a withdrawal from the round already paired pairs it again, one from a later
// round leaves it and records a zero-point bye in every round from N on; one undo step.
TEST_F(PlayersRequests, AWithdrawalFromARoundKeepsTheRoundsBeforeIt) {
    using test::game;
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;  // in the round box, before Enter
        bool accept;
        std::vector<QString> said;  // with %1 for the player's name
        bool withdrawn;
        bool paired_again;
        Json requests;
    };
    // Builds the requests a later withdrawal should store: {4, 5} gives one zero-point entry for
    // round 4 and one for round 5.
    const auto zero_byes = [](std::initializer_list<int> rounds) {
        Json requests = Json::array();
        for (const int round : rounds) requests.push_back(Json{{"round", round}, {"type", "zero"}});
        return requests;
    };
    const QString kept_round = i18n::fill(i18n::tr("Round %s, already paired, stays as it is."), {"2"});
    // The round box starts at 2, the round already paired, and each Up adds one: two presses give
    // 4. Four would give 6, but the event has five rounds, so the box stops at 5. Only a
    // withdrawal from round 2 marks the player as withdrawn; a later one is stored as zero-point
    // byes.
    const std::vector<Case> cases = {
        {"from the round already paired", {}, true,
         {i18n::tr("Round 1 stays as played."),
          i18n::fill(i18n::tr("From round %s on, %s is withdrawn and no longer paired."), {"2", "%1"}),
          i18n::fill(i18n::tr("Round %s, already paired, is paired again without %s."), {"2", "%1"})},
         true, true, Json()},
        {"from round 4", {Qt::Key_Up, Qt::Key_Up}, true,
         {i18n::tr("Round 1 stays as played."), i18n::fill(i18n::tr("%s still plays rounds %s to %s."), {"%1", "2", "3"}),
          i18n::fill(i18n::tr("From round %s on, %s is not paired: a zero-point bye in each of rounds %s to %s."),
                     {"4", "%1", "4", "5"}),
          kept_round},
         false, false, zero_byes({4, 5})},
        {"from the last round", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, true,
         {i18n::tr("Round 1 stays as played."), i18n::fill(i18n::tr("%s still plays rounds %s to %s."), {"%1", "2", "4"}),
          i18n::fill(i18n::tr("From round %s on, %s is not paired: a zero-point bye in round %s."), {"5", "%1", "5"}),
          kept_round},
         false, false, zero_byes({5})},
        {"from round 3, cancelled", {Qt::Key_Up}, false,
         {i18n::tr("Round 1 stays as played."), i18n::fill(i18n::tr("%s still plays round %s."), {"%1", "2"}),
          i18n::fill(i18n::tr("From round %s on, %s is not paired: a zero-point bye in each of rounds %s to %s."),
                     {"3", "%1", "3", "5"}),
          kept_round},
         false, false, Json()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(test::tournament("swiss_dutch", 6, {Json::array({game(1, 4, "1-0"), game(5, 2, "0-1"), game(3, 6, "1-0")})},
                              5));
        ASSERT_NE(pair_next_round(), nullptr);
        toolbar("Players");
        const Json before = info();
        const QString name = QString::fromStdString(name_of(5));
        select(5);
        auto seen = test::answer_next_dialog(c.keys, c.accept);
        QTest::mouseClick(widget<QPushButton>("withdraw_button"), Qt::LeftButton);
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, i18n::fill(i18n::tr("Withdraw %s"), {name}));
        QStringList said;
        // The replacement changes the string it is called on, so it works on a copy of the
        // sentence.
        for (const QString& sentence : c.said) said << QString(sentence).replace("%1", name);
        // The whole text is compared, so a sentence missing, added or out of order fails.
        EXPECT_EQ(seen->said, said.join(' '));

        EXPECT_EQ(tournament().is_withdrawn(5), c.withdrawn);
        EXPECT_EQ(requests_of(5), c.requests);
        EXPECT_EQ(info()["rounds_played"], before["rounds_played"]) << "the rounds played stay";
        // Checked both ways: the pending round must go when the withdrawal starts with it, and
        // must stay otherwise.
        EXPECT_EQ(tournament().pending_round() == nullptr, c.paired_again);
        if (!c.accept) {
            EXPECT_EQ(info(), before);
            continue;
        }
        expect_saved();
        app->editor()->undo_stack()->undo();
        // The withdrawal, its byes and the dropped pairing all come back together, as the whole
        // document has to match.
        EXPECT_EQ(info(), before) << "one step of Undo";
    }
}

}  // namespace
}  // namespace quorvane
