// The pairing view: the messages instead of a round, the boards table, the two
// adjustments with their validation, result entry by list and by key, saving,
// printing, and the engine answering late or being cancelled.
#include "app/background_pairing.h"
#include "choice_cells.h"
#include "app/i18n.h"
#include "modal_answers.h"
#include "pairing_engine/diagnosis.h"
#include "pairing_engine/dutch/dutch.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/errors.h"
#include "pairing_engine/requests.h"
#include "app/views/pairing_view.h"
#include "qstring_printer.h"
#include "app/widgets/round_widgets.h"
#include "app/theme/theme.h"
#include "support/histories.h"
#include "support/tournament_builder.h"
#include "view_fixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest/QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace quorvane {
namespace {

using test::bye;
using test::game;

using Column = Pairing::Column;
// Short names for the columns used most; the number, rating and points columns are written out in
// the tests that need them.
constexpr Column BOARD = Pairing::BOARD, WHITE = Pairing::WHITE, WHITE_MARK = Pairing::WHITE_MARK,
                 BLACK = Pairing::BLACK, BLACK_MARK = Pairing::BLACK_MARK, RESULT = Pairing::RESULT;

// The buttons that need a round on screen. They are expected to be disabled while a message stands
// in its place and enabled once boards are shown. The cancel button is left out, as it is shown
// and hidden instead.
const char* const BUTTONS[] = {"save_button",         "generate_button",       "print_button",
                               "alphabetical_button", "export_button",         "swap_colours_button",
                               "swap_opponents_button"};

// An engine call that blocks until the test releases it, then answers `answer`.
class HeldEngine {
public:
    // The answer is stored before any generator exists, so no other thread can be reading it yet
    // and no lock is needed.
    explicit HeldEngine(Json answer) : state_(std::make_shared<State>()) { state_->answer = std::move(answer); }

    // The returned function shares the state and does not refer to this object. A call that is
    // still waiting stays valid when the object is moved inside a growing vector or destroyed.
    RoundGenerator generator() const {
        return [state = state_](const Json&) -> std::optional<Json> {
            // Counted before the wait, so a call that is still held already shows in calls().
            ++state->calls;
            std::unique_lock<std::mutex> lock(state->mutex);
            // The condition covers a release that came before the wait as well as a wake-up
            // without cause. Once open, the state stays open and later calls pass straight
            // through.
            state->released.wait(lock, [&state] { return state->open; });
            return state->answer;
        };
    }

    // May be called again without effect, which TearDown relies on after a test has released its
    // engine itself.
    void release() {
        {
            // The flag changes under the mutex. Without it the change could fall between the
            // waiting thread's look at the flag and its going to sleep, and the notification would
            // be missed.
            std::lock_guard<std::mutex> lock(state_->mutex);
            state_->open = true;
        }
        state_->released.notify_all();
    }

    int calls() const { return state_->calls; }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable released;
        bool open = false;
        Json answer;
        // Atomic because the test reads it without the mutex while an engine call may be raising
        // it on another thread.
        std::atomic<int> calls{0};
    };
    std::shared_ptr<State> state_;
};

// An engine call that answers at once and counts how often it was asked.
RoundGenerator counted(std::shared_ptr<std::atomic<int>> calls, RoundGenerator generate = Pairing::default_generator()) {
    // Both captures are copies, so the counter and the wrapped engine live as long as the
    // function, wherever the view runs it.
    return [calls, generate](const Json& info) {
        ++*calls;
        return generate(info);
    };
}

// Builds the pairing view in a host widget of its own, with an engine the test may replace. show()
// opens the tournament, creates the view on the shared editor and lets it fill the host; the
// helpers then find its widgets by object name. Tests compare three things that must agree: the
// table, view->pairings and the pending round in the tournament.
class PairingView : public test::ViewFixture {
protected:
    void TearDown() override {
        // Engines still held are released first. A blocked call would keep the count of running
        // pairings above zero, and the wait below could only time out.
        for (HeldEngine& engine : held) engine.release();
        EXPECT_TRUE(test::wait_until([] { return background_pairings_running() == 0; }));
    }

    // Opens the tournament and builds the view; waits for the engine's answer unless told not to.
    void show(const Json& data, RoundGenerator generate = Pairing::default_generator(), bool wait = true) {
        // The tournament has to be open before the view is built, since the view works on it
        // through the editor.
        open_tournament(data);
        view = std::make_unique<Pairing>(*app->editor(), std::move(generate));
        view->setupGUI(host.get(), host_layout);
        // A held engine answers only after release(), so a test using one passes false here and
        // does its waiting later.
        if (wait) wait_for_answer();
    }

    void wait_for_answer() { ASSERT_TRUE(test::wait_until([this] { return !view->is_pairing(); })); }

    QTableWidget* table() { return child<QTableWidget>("table"); }
    QString message() { return child<QLabel>("message")->text(); }
    QString message_style() { return child<QLabel>("message")->styleSheet(); }
    // The label as the arbiter reads it, such as "1 – 0"; chosen() gives the value behind it,
    // "1-0".
    QString shown(int row) { return table()->item(row, RESULT)->text(); }
    std::string chosen(int row) { return test::chosen(table(), row, RESULT); }
    QString cell(int row, int column) { return table()->item(row, column)->text(); }
    // A real mouse click, which a disabled button ignores, so a test that clicks also depends on
    // the button being enabled.
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    void choose(int row, const std::string& value) { test::pick(table(), row, RESULT, value); }

    void select_rows(const std::vector<int>& rows) {
        // Starts from nothing, so that an empty list of rows means no selection at all.
        table()->clearSelection();
        // Rows are added through the selection model because selectRow() would replace the row
        // selected before it.
        for (int row : rows)
            table()->selectionModel()->select(table()->model()->index(row, BOARD),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Presses a swap button on the given rows, answering any box that opens.
    std::unique_ptr<test::SeenMessageBox> swap(const char* button, const std::vector<int>& rows) {
        select_rows(rows);
        // Armed before the click. Callers look at `shown` in the result to tell a refusal that
        // opened a box from a swap that went through quietly.
        auto seen = test::answer_next_message_box();
        click(button);
        return seen;
    }

    // The state in which a message stands in place of a round: plain text without a colour of its
    // own, no rows, no pairings held, and none of the round's buttons enabled.
    void expect_message_state(const QString& text) {
        EXPECT_EQ(message(), text);
        EXPECT_EQ(message_style(), QString());
        EXPECT_EQ(table()->rowCount(), 0);
        EXPECT_TRUE(view->pairings.empty());
        for (const char* button : BUTTONS) EXPECT_FALSE(child<QPushButton>(button)->isEnabled()) << button;
    }

    // Declared before the view, so the engines are destroyed after it.
    std::vector<HeldEngine> held;
    std::unique_ptr<Pairing> view;
};

// Nine players of a Dutch event, none of them paired yet.
Json nine_players() { return test::tournament("swiss_dutch", 9, {}, 5); }

// A first round for nine_players, as an engine might propose it.
Json nine_players_round() {
    // Four games and the bye of player 9, which seats all nine players once.
    return Json::array({game(1, 5), game(6, 2), game(3, 7), game(8, 4), bye(9)});
}

// Four players; round 1 was 1-4 and 2-3, so 1-3 and 2-4 would be new again.
Json four_after_one_round() {
    return test::tournament("swiss_dutch", 4, {Json::array({game(1, 4, "1-0"), game(2, 3, "1-0")})}, 5);
}

TEST_F(PairingView, MessagesInsteadOfARound) {
    // Two of the three players are withdrawn, which leaves one to pair.
    Json one_active = test::tournament("swiss_dutch", 3);
    one_active["lop"][1]["withdrawn"] = true;
    one_active["lop"][2]["withdrawn"] = true;
    // The same game seven times is enough: only the number of rounds played matters for this
    // message.
    const Json all_played = test::history(2, std::vector<std::vector<Json>>(7, {game(1, 2, "1-0")}), 7);
    Json unknown_system = test::tournament("swiss_lunar", 4);
    // Game 1-4 is drawn, so the match has no winner to send on to round 2.
    const Json undecided_knockout =
        test::tournament("single_elimination", 4, {Json::array({game(1, 4, "0.5-0.5"), game(2, 3, "1-0")})}, 2);
    // Four players who have all met: nobody can be paired.
    const Json everybody_met = test::history(4,
                                             {{game(1, 2, "1-0"), game(3, 4, "1-0")},
                                              {game(3, 1, "1-0"), game(4, 2, "1-0")},
                                              {game(1, 4, "1-0"), game(2, 3, "1-0")}},
                                             9);
    // Three rounds complete the schedule of four players. With 0 as the planned number the message
    // about played rounds does not apply; the engine is asked and has nothing left to pair.
    const Json finished_robin = test::tournament(
        "round_robin", 4,
        {Json::array({game(1, 4, "1-0"), game(2, 3, "1-0")}), Json::array({game(4, 3, "1-0"), game(1, 2, "1-0")}),
         Json::array({game(2, 4, "1-0"), game(3, 1, "1-0")})},
        0);
    // An answer with no pairings in it, as opposed to an error, which the next one throws.
    const auto empty_answer = [](const Json&) -> std::optional<Json> { return Json::array(); };
    const auto failing = [](const Json&) -> std::optional<Json> {
        throw PairingError("The bracket cannot be completed.");
    };
    // The engine itself, its bracket searches held to one node each.
    const auto starved = [](const Json& info) {
        // The engine receives its input as const, so the budget is set in a copy.
        Json held = info;
        held[SEARCH_BUDGET_KEY] = 1;
        return generate_next_round(held);
    };

    struct Case {
        const char* name;
        Json data;
        // Left empty it stands for the default engine, which is filled in where the case is run.
        RoundGenerator generate;
        QString expected;
        // Tells who turned the round down: 0 when the view did so without asking the engine, 1
        // when the engine was asked and gave no round.
        int engine_calls;
    };
    const std::vector<Case> cases = {
        {"one active player", one_active, {}, i18n::tr("Add at least two players before pairing a round."), 0},
        {"all seven rounds played", all_played, {},
         i18n::fill(i18n::tr("All %s scheduled rounds have been played. Open Standings for the final result, or "
                             "raise the number of rounds in the tournament settings."),
                    {"7"}),
         0},
        {"unknown system", unknown_system, {},
         i18n::fill(i18n::tr("The pairing system '%s' is not supported."), {"swiss_lunar"}), 1},
        {"engine error", nine_players(), failing, "The bracket cannot be completed.", 1},
        {"undecided knockout match", undecided_knockout, {},
         "Round 1 is not decided yet: Adler Ana vs Dahl Dan has no winner. A knockout match must be played out "
         "before the next round can be paired.",
         1},
        {"Swiss field that has run out of opponents", everybody_met, {},
         QString::fromStdString(*explain_failure(everybody_met)), 1},
        {"Swiss round without a diagnosis", nine_players(), empty_answer,
         i18n::fill(i18n::tr("No legal pairing of round %s was found. Check the results of the last round, or "
                             "withdraw a player who has left, and pair again."),
                    {"1"}),
         1},
        {"finished round robin", finished_robin, {}, i18n::tr("This system's schedule has no further rounds to pair."),
         1},
        {"Swiss search out of its budget", nine_players(), starved,
         i18n::fill(i18n::tr("The search for round %s stopped before it finished: its budget ran out. The pairing "
                             "may exist; pair the round by hand, or try a larger budget with “%s”."),
                    {"1", "quorvane-cli pair FILE --search-budget NODES"}),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new counter for each case, so the calls of one do not add to the next.
        auto calls = std::make_shared<std::atomic<int>>(0);
        show(c.data, counted(calls, c.generate ? c.generate : Pairing::default_generator()));
        expect_message_state(c.expected);
        EXPECT_EQ(*calls, c.engine_calls);
        // The view goes before the host that holds its widgets.
        view.reset();
        host.reset();
    }
}

TEST_F(PairingView, WithoutAPlannedNumberPairingGoesOn) {
    // Two rounds are played and the planned number is null. Round 3 is then paired, as no limit
    // applies.
    show(test::history(4, std::vector<std::vector<Json>>(2, {game(1, 2, "1-0"), game(3, 4, "1-0")}), nullptr));
    EXPECT_EQ(child<QLabel>("title")->text(), i18n::fill(i18n::tr("Pairing — round %s"), {"3"}));
    EXPECT_EQ(table()->rowCount(), 2);
}

TEST_F(PairingView, AnOddFieldShowsTheByeLastAndCountsOnlyGames) {
    show(nine_players());
    const QHeaderView* header = table()->horizontalHeader();
    const QStringList headings = {i18n::tr("Board"), i18n::tr("No."), i18n::tr("White"), i18n::tr("Rtg"),
                                  i18n::tr("Pts"),   "",              i18n::tr("No."),   i18n::tr("Black"),
                                  i18n::tr("Rtg"),   i18n::tr("Pts"), "",                i18n::tr("Result")};
    // Goes through the columns by number, so the headings above have to stand in the order of the
    // enumeration.
    for (int column = BOARD; column <= RESULT; ++column)
        EXPECT_EQ(table()->horizontalHeaderItem(column)->text(), headings[column]);
    EXPECT_EQ(header->sectionResizeMode(WHITE), QHeaderView::Stretch);
    EXPECT_EQ(header->sectionResizeMode(BLACK), QHeaderView::Stretch);
    EXPECT_EQ(header->sectionResizeMode(RESULT), QHeaderView::ResizeToContents);
    EXPECT_FALSE(table()->verticalHeader()->isVisible());
    EXPECT_EQ(table()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table()->selectionMode(), QAbstractItemView::ExtendedSelection);

    ASSERT_EQ(table()->rowCount(), 5);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        // Row n of the table shows entry n of the pairings. The tests below index both with the
        // same number and depend on this.
        const Json& entry = view->pairings[static_cast<std::size_t>(row)];
        EXPECT_EQ(cell(row, BOARD), QString::number(row + 1));
        EXPECT_EQ(table()->item(row, BOARD)->textAlignment(), Qt::AlignCenter);
        EXPECT_EQ(cell(row, WHITE), QString::fromStdString(test::player_name(entry["white_id"].get<int>())));
        EXPECT_EQ(cell(row, BLACK), QString::fromStdString(test::player_name(entry["black_id"].get<int>())));
        EXPECT_EQ(cell(row, WHITE_MARK), "♔");
        EXPECT_EQ(table()->item(row, WHITE_MARK)->toolTip(), i18n::tr("White"));
        EXPECT_EQ(cell(row, BLACK_MARK), "♚");
        EXPECT_EQ(table()->item(row, BLACK_MARK)->toolTip(), i18n::tr("Black"));
        // A dash stands for a result not yet entered.
        EXPECT_EQ(shown(row), "—");
        EXPECT_FALSE(table()->item(row, WHITE)->flags() & Qt::ItemIsEditable);
    }
    const Json& bye_entry = view->pairings[4];
    EXPECT_EQ(bye_entry["type"], "pab");
    // The bye takes no board number, so the games keep 1 to 4 without a gap.
    EXPECT_EQ(cell(4, BOARD), "—");
    EXPECT_EQ(cell(4, WHITE), QString::fromStdString(test::player_name(bye_entry["bye"].get<int>())));
    EXPECT_EQ(cell(4, BLACK), i18n::tr("— bye —"));
    EXPECT_EQ(cell(4, WHITE_MARK), "");
    EXPECT_EQ(shown(4), i18n::tr("Pairing-allocated bye (full point)"));
    EXPECT_EQ(message(),
              i18n::fill(i18n::tr("These pairings follow the rules of %s."), {i18n::tr("Swiss System – Dutch / FIDE")}));
    // The muted colour marks a round without objections; a round that breaks a rule gets the
    // orange one instead.
    EXPECT_EQ(message_style(), "color: palette(mid);");
    for (const char* button : BUTTONS) EXPECT_TRUE(child<QPushButton>(button)->isEnabled()) << button;
    expect_saved();
}

// Spells out values and labels by hand, so that a changed entry or order in either list is
// noticed. A value ending in " unrated" stands for a plain result together with an "unrated" flag
// in the pairing entry.
TEST_F(PairingView, TheChoiceListsAsWritten) {
    const std::vector<std::pair<std::string, QString>> results = {
        {"", "—"},
        {"1-0", "1 – 0"},
        {"0.5-0.5", "½ – ½"},
        {"0-1", "0 – 1"},
        {"+:-", "+ / −  (Black forfeits)"},
        {"-:+", "− / +  (White forfeits)"},
        {"-:-", "− / −  (both forfeit)"},
        {"0-0", "0 – 0  (both lose)"},
        {"0.5-0", "½ – 0  (Black loses, White draws)"},
        {"0-0.5", "0 – ½  (White loses, Black draws)"},
        {"1-0 unrated", "1 – 0  (not rated)"},
        {"0.5-0.5 unrated", "½ – ½  (not rated)"},
        {"0-1 unrated", "0 – 1  (not rated)"},
    };
    const std::vector<std::pair<std::string, QString>> byes = {
        {"pab", "Pairing-allocated bye (full point)"},
        {"half", "Requested bye (half point)"},
        {"zero", "Requested bye / withdrawal (zero)"},
        {"full", "Full-point bye outside the pairing"},
    };
    // Both lists go through the same check; comparing the sizes first keeps the index inside the
    // expected list.
    for (const auto& [list, expected] :
         {std::pair{result_labels(), results}, std::pair{bye_labels(), byes}}) {
        ASSERT_EQ(list.size(), expected.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].value, expected[i].first);
            EXPECT_EQ(list[i].label, expected[i].second);
        }
    }
}

// Every label of both choice lists fits the painted drop-down of its column, and the
// column is as wide as a real drop-down list with those labels asks to be.
TEST_F(PairingView, TheResultColumnShowsEveryLabelWholeInEveryLanguageAndTheme) {
    for (const char* colours : {"dark", "light"}) {
        theme::apply(colours);
        for (const char* language : {"en", "de", "fr", "hu", "ro", "sk", "sr"}) {
            SCOPED_TRACE(std::string(colours) + " " + language);
            i18n::install(language);
            // The view is built anew after the theme and the language are set, so its labels and
            // column widths are made under both.
            show(nine_players());
            // Lets the pending layout run; the cell rectangles measured below would otherwise be
            // out of date.
            QCoreApplication::processEvents();
            for (int row : {0, 4}) {  // a game and the bye
                const std::vector<Choice> choices = row == 0 ? result_labels() : bye_labels();
                QComboBox real;
                for (const Choice& choice : choices) real.addItem(choice.label);
                // This box is never shown, so its style has to be applied by hand before its size
                // hint can be relied on.
                real.ensurePolished();
                const QRect cell_rect = table()->visualRect(table()->model()->index(row, RESULT));
                EXPECT_GE(cell_rect.width(), real.sizeHint().width());
                QStyleOptionComboBox box;
                // Takes over the table's font, palette and state, so the style measures under the
                // conditions of the table.
                box.initFrom(table());
                // One pixel in from the cell on each side.
                box.rect = cell_rect.adjusted(1, 1, -1, -1);
                // The part of the drop-down that is left for text once the frame and the arrow
                // have taken their share.
                const QRect field = table()->style()->subControlRect(QStyle::CC_ComboBox, &box,
                                                                     QStyle::SC_ComboBoxEditField, table());
                for (const Choice& choice : choices)
                    EXPECT_LE(table()->fontMetrics().horizontalAdvance(choice.label), field.width())
                        << choice.label.toStdString();
            }
            view.reset();
            host.reset();
        }
    }
    // English is put back because the last language of the loop is still installed.
    i18n::install("en");
}

// In a narrow window the names keep their width and the table scrolls sideways; in a
// wide one they share the room that is left.
TEST_F(PairingView, NamesStayWholeInANarrowWindow) {
    show(nine_players());
    struct Case {
        int width;
        QHeaderView::ResizeMode names;
    };
    // The wide window stands between two narrow ones, so the columns must switch to stretching and
    // back again.
    const Case cases[] = {{700, QHeaderView::ResizeToContents}, {1600, QHeaderView::Stretch},
                          {640, QHeaderView::ResizeToContents}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        host->resize(c.width, 700);
        // The resize has to reach the table before its header is asked.
        QCoreApplication::processEvents();
        const QHeaderView* header = table()->horizontalHeader();
        for (int column : {WHITE, BLACK}) {
            EXPECT_EQ(header->sectionResizeMode(column), c.names);
            // The cast is needed for access: QTableView declares sizeHintForColumn() protected,
            // while it is public in QAbstractItemView.
            EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(table())->sizeHintForColumn(column));
        }
    }
}

TEST_F(PairingView, UnknownPlayersAreShownByTheirNumber) {
    show(test::tournament("swiss_dutch", 2), [](const Json&) -> std::optional<Json> {
        // There are only two players, so number 7 has no name to show. The pairing is displayed
        // all the same, in the colour of a warning.
        return Json::array({game(1, 7)});
    });
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(cell(0, BLACK), "#7");
    EXPECT_EQ(message_style(), "color: #d08a48;");
}

TEST_F(PairingView, EachSideShowsNumberRatingAndPointsBeforeTheRound) {
    // After round 1 (1-4 won by White, 2-3 drawn) the engine is told to pair 3-1 and 4-2.
    const Json data = test::tournament("swiss_dutch", 4, {Json::array({game(1, 4, "1-0"), game(2, 3, "0.5-0.5")})}, 5);
    show(data, [](const Json&) -> std::optional<Json> { return Json::array({game(3, 1), game(4, 2)}); });
    ASSERT_EQ(table()->rowCount(), 2);
    struct Side {
        int row;
        // The columns to read, chosen for the side of the board on which the player sits.
        int number, rating, points;
        QString expected_number, expected_rating, expected_points;
    };
    // Each player appears once. In these built tournaments the rating falls by 10 with each
    // number: 1990 for player 1, 1960 for player 4.
    const Side sides[] = {
        {0, Pairing::WHITE_NUMBER, Pairing::WHITE_RATING, Pairing::WHITE_POINTS, "3", "1970", "0.5"},
        {0, Pairing::BLACK_NUMBER, Pairing::BLACK_RATING, Pairing::BLACK_POINTS, "1", "1990", "1"},
        {1, Pairing::WHITE_NUMBER, Pairing::WHITE_RATING, Pairing::WHITE_POINTS, "4", "1960", "0"},
        {1, Pairing::BLACK_NUMBER, Pairing::BLACK_RATING, Pairing::BLACK_POINTS, "2", "1980", "0.5"},
    };
    for (const Side& side : sides) {
        SCOPED_TRACE(side.expected_number.toStdString());
        EXPECT_EQ(cell(side.row, side.number), side.expected_number);
        EXPECT_EQ(cell(side.row, side.rating), side.expected_rating);
        EXPECT_EQ(cell(side.row, side.points), side.expected_points);
    }
    EXPECT_EQ(table()->horizontalHeaderItem(Pairing::WHITE_POINTS)->toolTip(), i18n::tr("Points before this round"));
}

TEST_F(PairingView, PlayersAbsentAtTheirRequestStandBelowTheBoards) {
    Json data = test::tournament("swiss_dutch", 6, {}, 5);
    // Index 1 is player 2; index 4 below is player 5.
    data["lop"][1]["requested_byes"] = Json::array({{{"round", 1}, {"type", "half"}}});
    data["lop"][4]["requested_byes"] = Json::array({{{"round", 1}, {"type", "zero"}}});
    // The absentees come first in the answer: the view still lists them after the games and the bye.
    show(data, [](const Json&) -> std::optional<Json> {
        return Json::array({bye(2, "half"), bye(5, "zero"), game(1, 4), bye(3, "pab"), game(6, 1)});
    });
    // The expected order has three groups: the games 1-4 and 6-1 as answered, then the allocated
    // bye of player 3, then the requested absences of players 2 and 5.
    ASSERT_EQ(table()->rowCount(), 5);
    const std::vector<std::pair<QString, QString>> rows = {
        {"Adler Ana", "Dahl Dan"},
        {"Falk Finn", "Adler Ana"},
        {"Cruz Cleo", i18n::tr("— bye —")},
        {"Brandt Bo", i18n::tr("— absent —")},
        {"Eske Eva", i18n::tr("— absent —")},
    };
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(row, WHITE), rows[static_cast<std::size_t>(row)].first);
        EXPECT_EQ(cell(row, BLACK), rows[static_cast<std::size_t>(row)].second);
    }
    // The result column still tells the two absences apart, half a point against none.
    EXPECT_EQ(shown(3), i18n::tr("Requested bye (half point)"));
    EXPECT_EQ(shown(4), i18n::tr("Requested bye / withdrawal (zero)"));
    EXPECT_EQ(cell(3, Pairing::WHITE_NUMBER), "2");
    EXPECT_TRUE(child<QLabel>("notes")->isHidden()) << "a Swiss round has nothing to explain";
}

TEST_F(PairingView, ARoundRobinSaysWhyABoardIsAlreadyScored) {
    Json data = test::tournament("round_robin", 4, {}, 3);
    // Index 2 is player 3, Cruz Cleo, whose name opens the note checked below.
    data["lop"][2]["requested_byes"] = Json::array({{{"round", 1}, {"type", "half"}}});
    show(data);
    const QLabel* notes = child<QLabel>("notes");
    EXPECT_FALSE(notes->isHidden());
    // The text is compared with the engine's own note and then with a literal beginning, so an
    // empty or unrelated note cannot pass.
    EXPECT_EQ(notes->text(), QString::fromStdString(request_notes(info(), 1).front()));
    EXPECT_TRUE(notes->text().startsWith("Cruz Cleo asked to miss round 1"));
}

TEST_F(PairingView, ARequestedHalfByeIsStoredAsChosen) {
    show(nine_players());
    choose(4, "half");
    EXPECT_EQ(view->pairings[4]["type"], "half") << "a choice is written into its entry at once";
    // The games need results too, or the save would be refused.
    for (int row = 0; row < 4; ++row) choose(row, "1-0");
    // Copied before the save, because the view then goes on to round 2 and replaces its pairings.
    const Json proposal = view->pairings;
    click("save_button");
    ASSERT_EQ(tournament().played_rounds(), 1);
    const Json& stored = info()["rounds_played"][0]["pairings"];
    // The stored entry holds the player and the type chosen, nothing else.
    EXPECT_EQ(stored[4], (Json{{"bye", proposal[4]["bye"]}, {"type", "half"}}));
    expect_saved();
}

TEST_F(PairingView, SwapButtonsMisusedExplainAndChangeNothing) {
    show(nine_players());
    // A copy of the whole proposal, compared again after each refused swap.
    const Json before = view->pairings;
    struct Case {
        const char* name;
        const char* button;
        std::vector<int> rows;
        QString title;
        QString text;
    };
    const QString first_board = i18n::tr("Select a board first.");
    const QString two_boards = i18n::tr("Select exactly two boards; their Black players are then exchanged.");
    // A bye does not count as a board: alone it is the same as no selection, and next to one game
    // it does not make the second board.
    const std::vector<Case> cases = {
        {"colours, nothing selected", "swap_colours_button", {}, i18n::tr("Swap colours"), first_board},
        {"colours, the bye alone", "swap_colours_button", {4}, i18n::tr("Swap colours"), first_board},
        {"opponents, a game and the bye", "swap_opponents_button", {0, 4}, i18n::tr("Swap opponents"), two_boards},
        {"opponents, one game", "swap_opponents_button", {1}, i18n::tr("Swap opponents"), two_boards},
        {"opponents, three games", "swap_opponents_button", {0, 1, 2}, i18n::tr("Swap opponents"), two_boards},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto seen = swap(c.button, c.rows);
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, c.title);
        EXPECT_EQ(seen->text, c.text);
        EXPECT_EQ(view->pairings, before);
    }
}

TEST_F(PairingView, SwappingColoursOfThreeBoardsKeepsTheirPlayersResults) {
    show(nine_players());
    // Only this board has a result. The other swapped boards show that an empty result stays
    // empty.
    choose(1, "1-0");
    Json expected = view->pairings;
    // The expected outcome is built by hand: players change sides on boards 1, 2 and 4, while the
    // third board and the bye stay as they were.
    for (int row : {0, 1, 3}) std::swap(expected[row]["white_id"], expected[row]["black_id"]);
    expected[1]["result"] = "0-1";
    const auto seen = swap("swap_colours_button", {0, 1, 3});
    EXPECT_FALSE(seen->shown);
    // The boards may be ordered anew; compare them as a set.
    ASSERT_EQ(view->pairings.size(), expected.size());
    for (const Json& entry : expected)
        EXPECT_NE(std::find(view->pairings.begin(), view->pairings.end(), entry), view->pairings.end()) << entry;
    // Whatever order the boards ended up in, each table row must still show the result of the
    // entry with the same index.
    for (int row = 0; row < 4; ++row) {
        const Json& entry = view->pairings[static_cast<std::size_t>(row)];
        EXPECT_EQ(chosen(row), entry["result"].get<std::string>());
    }
}

// A board with a result keeps its winner when its colours are exchanged, for every result.
TEST_F(PairingView, SwappingColoursMovesTheResultWithThePlayers) {
    show(nine_players());
    // A decided result is mirrored, "1-0" to "0-1" and "+:-" to "-:+"; a draw and a double forfeit
    // read the same from both sides.
    const std::pair<const char*, const char*> cases[] = {
        {"1-0", "0-1"}, {"0-1", "1-0"}, {"0.5-0.5", "0.5-0.5"}, {"+:-", "-:+"}, {"-:+", "+:-"}, {"-:-", "-:-"},
    };
    for (const auto& [entered, after] : cases) {
        SCOPED_TRACE(entered);
        // The names are kept because the board may stand in another row after the swap and can
        // then be found only by its players.
        const QString white = cell(0, WHITE);
        const QString black = cell(0, BLACK);
        choose(0, entered);
        const auto seen = swap("swap_colours_button", {0});
        EXPECT_FALSE(seen->shown);
        int row = 0;
        while (row < 4 && cell(row, WHITE) != black) ++row;
        ASSERT_LT(row, 4) << "the board is still on the sheet";
        EXPECT_EQ(cell(row, BLACK), white);
        EXPECT_EQ(chosen(row), after);
        // The kept round follows the same order as the table, so the row that was found serves as
        // its index too.
        EXPECT_EQ(info()["pending_round"]["pairings"][row]["result"], after);
        expect_saved();
        // Back to the first row for the next case.
        swap("swap_colours_button", {row});
        // Two swaps cancel out, so the result must read as it was entered.
        EXPECT_EQ(chosen(0), entered);
    }
}

TEST_F(PairingView, ARematchIsFlaggedAndSwappingBackClearsIt) {
    show(four_after_one_round(), [](const Json&) -> std::optional<Json> {
        // Players 1-4 and 2-3 have met. This proposal is therefore clean, but exchanging the Black
        // players gives 1-4 and 3-2, two rematches at once.
        return Json::array({game(1, 2), game(3, 4)});
    });
    const QString clean = message();
    EXPECT_EQ(message_style(), "color: palette(mid);");

    swap("swap_opponents_button", {0, 1});
    EXPECT_EQ(message_style(), "color: #d08a48;");
    EXPECT_TRUE(message().startsWith("⚠ ")) << message().toStdString();
    // Text from one board followed by two spaces and the next "Board" shows that both rematches
    // are reported, not just the first.
    EXPECT_TRUE(message().contains("have already met (C.04.1 art. 2).  Board")) << message().toStdString();

    // Exchanging the Black players of the same two boards again restores the proposal, and the
    // message is worked out anew from it.
    swap("swap_opponents_button", {0, 1});
    EXPECT_EQ(message(), clean);
    EXPECT_EQ(message_style(), "color: palette(mid);");
}

TEST_F(PairingView, ASaveNeedsEveryResult) {
    show(nine_players());
    // Row 2 is left empty. Rows count from 0 and boards from 1, so the message has to name board
    // 3. The bye needs no entry.
    for (int row : {0, 1, 3}) choose(row, "0.5-0.5");
    const auto seen = test::answer_next_message_box();
    click("save_button");
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, i18n::tr("Missing result"));
    EXPECT_EQ(seen->text, i18n::fill(i18n::tr("Board %s has no result entered."), {"3"}));
    EXPECT_EQ(tournament().played_rounds(), 0);
    expect_saved();
}

TEST_F(PairingView, RuleViolationsAreSavedOnlyAfterYes) {
    show(four_after_one_round(), [](const Json&) -> std::optional<Json> {
        return Json::array({game(1, 3), game(2, 4)});
    });
    // Turns the legal games 1-3 and 2-4 into 1-4 and 2-3, which are both repeats of round 1.
    swap("swap_opponents_button", {0, 1});
    // Results are complete, so the question about missing ones cannot come before the one about
    // the rules.
    for (int row : {0, 1}) choose(row, "1-0");
    const Json proposal = view->pairings;

    const auto refused = test::answer_next_message_box(QMessageBox::No);
    click("save_button");
    ASSERT_TRUE(refused->shown);
    EXPECT_EQ(refused->title, i18n::tr("Rule violations"));
    EXPECT_EQ(refused->default_button, QMessageBox::No);
    EXPECT_TRUE(refused->text.startsWith(i18n::tr("These pairings break the rules:") + "\n\n• "));
    EXPECT_TRUE(refused->text.endsWith("\n\n" + i18n::tr("Save anyway?")));
    // One bullet for each of the two rematches.
    EXPECT_EQ(refused->text.count("• "), 2);
    // Still the one round that the tournament came with.
    EXPECT_EQ(tournament().played_rounds(), 1);
    EXPECT_EQ(view->pairings, proposal) << "the proposal and its results stay on screen";
    for (int row : {0, 1}) EXPECT_EQ(shown(row), "1 – 0");

    const auto accepted = test::answer_next_message_box(QMessageBox::Yes);
    click("save_button");
    EXPECT_TRUE(accepted->shown);
    ASSERT_EQ(tournament().played_rounds(), 2);
    // The round is recorded as it stood on screen, rule violations and results included.
    EXPECT_EQ(info()["rounds_played"][1]["pairings"], proposal);
    expect_saved();
}

TEST_F(PairingView, ASavedRoundKeepsTheBoardOrderAndTheNextRoundFollows) {
    show(nine_players());
    // Boards 1 and 3 are won by White, boards 2 and 4 by Black, so a changed order would show in
    // the stored results.
    for (int row = 0; row < 4; ++row) choose(row, row % 2 ? "0-1" : "1-0");
    // Built before the save, while the view still holds round 1, and with just the keys that a
    // recorded entry should have.
    Json expected = Json::array();
    for (const Json& entry : view->pairings)
        expected.push_back(entry.contains("bye") ? Json{{"bye", entry["bye"]}, {"type", "pab"}}
                                                 : Json{{"white_id", entry["white_id"]},
                                                        {"black_id", entry["black_id"]},
                                                        {"result", entry["result"]}});
    click("save_button");
    ASSERT_EQ(tournament().played_rounds(), 1);
    EXPECT_EQ(info()["rounds_played"][0], (Json{{"round", 1}, {"pairings", expected}}));
    expect_saved();
    // The title changes to round 2 as part of the save, before the engine has answered; only the
    // boards have to be waited for.
    EXPECT_EQ(child<QLabel>("title")->text(), i18n::fill(i18n::tr("Pairing — round %s"), {"2"}));
    wait_for_answer();
    EXPECT_EQ(table()->rowCount(), 5);
}

TEST_F(PairingView, GenerateAgainDiscardsSwapsAndResults) {
    show(nine_players());
    const Json proposal = view->pairings;
    choose(0, "1-0");
    // A swap on another board, so that both kinds of change have to disappear.
    swap("swap_colours_button", {2});
    // One result has been entered, so the view asks first; without an answer the click would not
    // return.
    const auto asked = test::answer_next_message_box(QMessageBox::Yes);
    click("generate_button");
    EXPECT_TRUE(asked->shown);
    wait_for_answer();
    // The engine gives the same answer for the same tournament, so the first proposal has to come
    // back exactly.
    EXPECT_EQ(view->pairings, proposal);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(shown(row), "—");
    EXPECT_EQ(info()["pending_round"]["pairings"], proposal);
    expect_saved();
}

// What is on screen is in the tournament and its file at every step, and a
// view built afresh shows it again without asking the engine.
TEST_F(PairingView, TheBoardsOnScreenAreKeptInTheTournament) {
    show(nine_players());
    // Returns a copy taken at the moment of the call, so each use reads the current state of the
    // tournament.
    const auto kept = [this] { return info()["pending_round"]; };
    EXPECT_EQ(kept()["round"], 1);
    EXPECT_EQ(kept()["pairings"], view->pairings);
    expect_saved();
    choose(1, "0.5-0.5");
    EXPECT_EQ(kept()["pairings"][1]["result"], "0.5-0.5");
    swap("swap_colours_button", {0});
    EXPECT_EQ(kept()["pairings"], view->pairings);
    expect_saved();

    const Json shown_before = view->pairings;
    auto calls = std::make_shared<std::atomic<int>>(0);
    view.reset();
    // The host is rebuilt by hand and show() is not used, because that would open the tournament
    // data afresh and lose the kept round.
    host = std::make_unique<QWidget>();
    host_layout = new QHBoxLayout(host.get());
    view = std::make_unique<Pairing>(*app->editor(), counted(calls));
    view->setupGUI(host.get(), host_layout);
    // Looked at without waiting: the kept boards have to be there as soon as the view is set up.
    EXPECT_EQ(*calls, 0);
    EXPECT_EQ(view->pairings, shown_before);
    EXPECT_EQ(chosen(1), "0.5-0.5");

    // Saving the round records it and leaves only the next round's boards kept.
    for (int row = 0; row < 4; ++row) choose(row, "1-0");
    click("save_button");
    wait_for_answer();
    EXPECT_EQ(tournament().played_rounds(), 1);
    // The pending round is now the one the engine has just paired; round 1 is found only among the
    // played rounds.
    EXPECT_EQ(kept()["round"], 2);
    expect_saved();
}

TEST_F(PairingView, TheSheetIsTitledWithTheRound) {
    Json unnamed = nine_players();
    // Without a name the sheet is headed "Tournament", and without a planned number the total
    // reads "?".
    unnamed["name"] = nullptr;
    unnamed["rounds"] = nullptr;
    struct Case {
        const char* name;
        Json data;
        QString title;
    };
    const std::vector<Case> cases = {
        {"named, planned", nine_players(), "Test — " + i18n::fill(i18n::tr("round %s of %s"), {"1", "5"})},
        {"unnamed, unplanned", unnamed,
         i18n::tr("Tournament") + " — " + i18n::fill(i18n::tr("round %s of %s"), {"1", "?"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.data);
        for (const char* button : {"print_button", "alphabetical_button"}) {
            SCOPED_TRACE(button);
            QString preview_title;
            // The preview is modal, so the watch is set before the click; it notes the title and
            // closes the dialog so that the click can return.
            auto watch = test::ModalWatch::on<QPrintPreviewDialog>([&preview_title](QPrintPreviewDialog* preview) {
                preview_title = preview->windowTitle();
                preview->reject();
            });
            click(button);
            // If no preview opened, the title would still be empty and the comparison would fail.
            EXPECT_EQ(preview_title, i18n::fill("%s — %s", {i18n::tr("Print"), c.title}));
        }
        view.reset();
        host.reset();
    }
}

TEST_F(PairingView, ExportOffersTheRoundsListsUnderTheirName) {
    show(nine_players());
    QString suggested;
    auto watch = test::ModalWatch::on<QFileDialog>([&suggested](QFileDialog* dialog) {
        // The name field is found by the object name it has in Qt's own file dialog.
        suggested = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        // Closed without a choice, so nothing is exported; only the suggested name matters here.
        dialog->reject();
    });
    click("export_button");
    EXPECT_EQ(suggested, "Test-pairings");
}

TEST_F(PairingView, ResultKeysFillTheBoardsOneAfterAnother) {
    // 24 players give twelve boards. The ten keys below use the first ten, so each of them has a
    // next board to move on to.
    show(test::tournament("swiss_dutch", 24, {}, 5));
    EXPECT_EQ(table()->horizontalHeaderItem(RESULT)->toolTip(),
              i18n::tr("Keys for the selected board: 1 → 1 – 0, 0 → 0 – 1, = or 5 or ½ → ½ – ½, + → Black forfeits, "
                       "- → White forfeits. The next board is then selected.") +
                  ' ' + i18n::tr("W, D or L → 1 – 0, ½ – ½ or 0 – 1, played but not rated."));
    struct Case {
        QString key;
        std::string result;
        bool unrated = false;
    };
    // The letters come in both cases, and "=", "5" and "½" all mean a draw.
    const std::vector<Case> cases = {
        {"1", "1-0"}, {"0", "0-1"}, {"=", "0.5-0.5"}, {"5", "0.5-0.5"},
        {"½", "0.5-0.5"}, {"+", "+:-"}, {"-", "-:+"}, {"w", "1-0", true},
        {"D", "0.5-0.5", true}, {"l", "0-1", true},
    };
    table()->setFocus();
    table()->selectRow(0);
    for (std::size_t board = 0; board < cases.size(); ++board) {
        SCOPED_TRACE(cases[board].key.toStdString());
        // Nothing selects the boards inside the loop. Key n lands on board n only because the key
        // before it moved the selection on.
        ASSERT_EQ(table()->currentRow(), static_cast<int>(board));
        QTest::keyClicks(table(), cases[board].key);
        EXPECT_EQ(view->pairings[board]["result"], cases[board].result);
        EXPECT_EQ(flag_or(view->pairings[board], "unrated", false), cases[board].unrated);
        // The list value joins what the entry keeps apart: result "1-0" with the flag set reads
        // "1-0 unrated".
        EXPECT_EQ(chosen(static_cast<int>(board)), cases[board].result + (cases[board].unrated ? " unrated" : ""));
        EXPECT_EQ(table()->currentRow(), static_cast<int>(board) + 1) << "the next board is selected";
        EXPECT_EQ(table()->selectionModel()->selectedRows().size(), 1);
    }
    // A rated result typed over an unrated one takes the mark off.
    table()->selectRow(7);
    // Row 7 got its result from "w" above and so has the mark that must go.
    QTest::keyClicks(table(), "1");
    // The key is removed and not set to false, so the entry equals one that was rated from the
    // start.
    EXPECT_FALSE(view->pairings[7].contains("unrated"));
    // On the last board the selection stays; a key on no board changes nothing.
    table()->selectRow(11);
    QTest::keyClicks(table(), "1");
    EXPECT_EQ(view->pairings[11]["result"], "1-0");
    EXPECT_EQ(table()->currentRow(), 11);
    // Clearing the selection does not move the current cell from row 11, so this shows that keys
    // follow the selection and not the current row.
    table()->clearSelection();
    QTest::keyClicks(table(), "0");
    EXPECT_EQ(view->pairings[11]["result"], "1-0");
}

TEST_F(PairingView, ASlowEngineIsAnnouncedAndItsAnswerShownWhenItComes) {
    held.emplace_back(nine_players_round());
    // Shown without waiting, as the engine is still held and the first checks are about the time
    // before any answer.
    show(nine_players(), held.back().generator(), false);
    EXPECT_EQ(message(), "") << "nothing is said before the delay";
    EXPECT_FALSE(child<QPushButton>("cancel_button")->isVisible());
    EXPECT_FALSE(child<QPushButton>("save_button")->isEnabled());

    // The cancel button appears only once the call has lasted longer than the delay.
    ASSERT_TRUE(test::wait_until([this] { return child<QPushButton>("cancel_button")->isVisible(); }));
    const QRegularExpression progress(
        "^" + QRegularExpression::escape(i18n::fill(i18n::tr("Pairing round %s … %s s"), {"1", "999"}))
                  .replace("999", "\\d+") + "$");
    EXPECT_TRUE(progress.match(message()).hasMatch()) << message().toStdString();
    // The space before the 1 keeps a reading such as 11 seconds from matching.
    ASSERT_TRUE(test::wait_until([this] { return message().endsWith(" 1 s"); }, 3000))
        << "the seconds are counted: " << message().toStdString();

    held.back().release();
    wait_for_answer();
    EXPECT_FALSE(child<QPushButton>("cancel_button")->isVisible());
    EXPECT_EQ(table()->rowCount(), 5);
    EXPECT_TRUE(child<QPushButton>("save_button")->isEnabled());
}

TEST_F(PairingView, ACancelledPairingDropsTheLateAnswer) {
    held.emplace_back(nine_players_round());
    show(nine_players(), held.back().generator(), false);
    ASSERT_TRUE(test::wait_until([this] { return child<QPushButton>("cancel_button")->isVisible(); }));
    // The engine call itself goes on waiting in the background; the view merely stops expecting
    // it.
    click("cancel_button");
    const QString cancelled = i18n::fill(i18n::tr("Pairing of round %s was cancelled. Choose “%s” to try again."),
                                         {"1", i18n::tr("Pair next round")});
    expect_message_state(cancelled);
    EXPECT_FALSE(child<QPushButton>("cancel_button")->isVisible());

    held.back().release();
    // The count reaches zero when the call has ended, but its answer may still be queued for the
    // view. The events are run afterwards, so the check below comes after any delivery.
    ASSERT_TRUE(test::wait_until([] { return background_pairings_running() == 0; }));
    QCoreApplication::processEvents();
    expect_message_state(cancelled);
    // Cancelling did not start another call.
    EXPECT_EQ(held.back().calls(), 1);
    expect_saved();
}

TEST_F(PairingView, AnAnswerForAViewThatIsGoneIsDropped) {
    held.emplace_back(nine_players_round());
    show(nine_players(), held.back().generator(), false);
    // The view is destroyed while its engine call is still blocked, and only then is the call
    // allowed to finish.
    view.reset();
    host.reset();
    held.back().release();
    ASSERT_TRUE(test::wait_until([] { return background_pairings_running() == 0; }));
    // Gives an answer still in the queue the chance to arrive; it must not touch the view or the
    // widgets that are gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(tournament().played_rounds(), 0);
}

}  // namespace
}  // namespace quorvane
