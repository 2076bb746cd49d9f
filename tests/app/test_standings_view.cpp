// The standings view and the tie-break dialog: the table as the standings give
// it, withdrawn players faded, and the choice of tie-breaks stored, saved and
// shown at once, in agreement with the command line.
#include "app/i18n.h"
#include "app/main_window.h"
#include "modal_answers.h"
#include "pairing_engine/reports.h"
#include "qstring_printer.h"
#include "app/views/report_table.h"
#include "settings_sandbox.h"
#include "app/views/standings_view.h"
#include "tools/tournament_generator.h"
#include "support/helpers.h"
#include "app/theme/theme.h"
#include "app/dialogs/tiebreak_dialog.h"
#include "app/tiebreak_names.h"

#include <QApplication>
#include <QBrush>
#include <QFileDialog>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

// Checks the standings table through a real main window, and the tie-break dialog both through
// that window and by itself. The fixture writes tournament JSON to a scratch file, loads it,
// clicks the Standings button and keeps the resulting view; tests then compare the model's cells
// with what compute_standings gives for the same data. The dialog is modal, so its answer is set
// up before the call that opens it and has been given by the time that call returns. The column
// numbers follow the order of the base headers, which puts the first tie-break at index 11.
enum Column { RANK, NAME, TITLE, CLUB, RATING, PLAYED, WINS, DRAWS, LOSSES, BYES, POINTS, FIRST_TIEBREAK };

// The list the tests expect to be in force when an event stores no tie-breaks. Order matters:
// entry i is expected in column FIRST_TIEBREAK + i, so sonneborn_berger, at index 2, belongs in
// column 13.
const std::vector<std::string> SWISS_DEFAULTS = {"buchholz_cut1", "buchholz", "sonneborn_berger", "wins"};

// Reads the key kept under Qt::UserRole instead of the visible text, which changes with the
// language and the modifiers. The result keeps the order of the list from top to bottom, which is
// what the tests compare.
std::vector<std::string> keys_in(const QListWidget& list) {
    std::vector<std::string> keys;
    for (int row = 0; row < list.count(); ++row)
        keys.push_back(list.item(row)->data(Qt::UserRole).toString().toStdString());
    return keys;
}

// Makes the entry with this key current, as the arrow buttons act on current items. A key that is
// not in the list leaves the current row as it was.
void select_key(QListWidget& list, const std::string& key) {
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->data(Qt::UserRole).toString().toStdString() == key) list.setCurrentRow(row);
}

// Finds the button by its object name and sends it a mouse click instead of calling a slot, so a
// disabled button stays without effect, as it would for a user.
void press(QDialog& dialog, const char* button) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
}

// Runs `act` on the next tie-break dialog, then accepts or rejects it.
std::unique_ptr<test::ModalWatch> answer_tiebreaks(std::function<void(TiebreakDialog&)> act, bool accept) {
    // Both arguments are captured by value because the dialog opens only after this function has
    // returned.
    return test::ModalWatch::on<QDialog>([act, accept](QDialog* dialog) {
        auto* tiebreaks = dynamic_cast<TiebreakDialog*>(dialog);
        // Some other dialog is closed at once, so that its modal loop ends and the test can go on
        // to fail on its own checks instead of hanging.
        if (!tiebreaks) return dialog->reject();
        act(*tiebreaks);
        accept ? tiebreaks->accept() : tiebreaks->reject();
    });
}

// A view of a tournament file through the main window, as the arbiter opens it.
class StandingsView : public ::testing::Test {
protected:
    // Headers, the withdrawn mark and the faded colour depend on language and theme, so both are
    // fixed before a test opens a window.
    void SetUp() override {
        i18n::install("en");
        theme::apply("light");
    }
    // The theme outlives the window under test, so it is set back here for the tests that follow.
    void TearDown() override { theme::apply("dark"); }

    // Brings an event on screen by way of a file, so that tests can later compare what was saved
    // with what is shown. It may be called more than once in a test; each call overwrites the
    // scratch file and replaces the window.
    void open(const Json& info) {
        path = scratch.file("event.json");
        test::write_file(path, info.dump());
        Tournament loaded;
        ASSERT_EQ(loaded.load(path), std::nullopt);
        // Replacing the window ends the life of the one from an earlier call, so the old view
        // pointer must not be used beyond this point; it is fetched again below.
        app = std::make_unique<Ui>(loaded);
        QTest::mouseClick(app->findChild<QPushButton*>("Standings"), Qt::LeftButton);
        // The cast doubles as a check that the click really led to the standings and not to some
        // other view.
        view = dynamic_cast<Standings*>(app->view());
        ASSERT_NE(view, nullptr);
    }

    // Goes through open(), so the event is copied to the scratch directory and saving from the
    // dialog leaves the shared test data alone.
    void open_file(const std::string& name) { open(Json::parse(test::read_file(test::data_file(name)))); }

    // A reference to the tournament that the window itself holds: writing through it changes what
    // the dialog will find, but neither saves the file nor refreshes the table.
    Json& info() { return app->tournament()->get_info(); }
    // The keys in use and those available as the tie-break dialog opens; it is then cancelled.
    std::pair<std::vector<std::string>, std::vector<std::string>> lists_of_the_dialog() {
        // Filled by the callback through a reference, which works because the dialog has closed
        // before this function returns.
        std::pair<std::vector<std::string>, std::vector<std::string>> lists;
        auto look = answer_tiebreaks(
            [&](TiebreakDialog& dialog) {
                lists.first = keys_in(*dialog.in_use);
                lists.second = keys_in(*dialog.available);
            },
            false);
        // Blocks until the callback has read both lists and the dialog is cancelled, so the pair
        // is complete on the next line.
        view->_configure_tiebreaks();
        return lists;
    }
    // Asks the model for the text, so the tests need no painted window and no scrolling to reach a
    // cell.
    QString text(int row, int column) const { return view->model->cell(row, column).text; }
    int rows() const { return view->model->rowCount(); }

    QStringList headers() const {
        QStringList found;
        for (int column = 0; column < view->model->columnCount(); ++column)
            found << view->model->headerData(column, Qt::Horizontal).toString();
        return found;
    }

    // Rank, name and score of every row, as shown.
    std::vector<std::string> shown_ranking() const {
        std::vector<std::string> ranking;
        for (int row = 0; row < rows(); ++row)
            ranking.push_back((text(row, RANK) + " " + text(row, NAME) + " " + text(row, POINTS)).toStdString());
        return ranking;
    }

    // The same from the standings rows, names as the view writes them.
    static std::vector<std::string> ranking_of(const Json& standings) {
        std::vector<std::string> ranking;
        for (const Json& row : standings) {
            std::string name = text_or(row, "name", "");
            // The English word is written out here, so this helper matches the view only while
            // English is installed.
            if (flag_or(row, "withdrawn", false)) name += " (withdrawn)";
            // Must build the same string as shown_ranking(). A row with rank 3, name Alder Ana and
            // score 3.5 gives "3 Alder Ana 3.5", while a score of 4.0 is written "4".
            ranking.push_back(std::to_string(int_or(row, "rank", 0)) + " " + name + " " +
                              number_text(number_or(row, "score", 0.0)).toStdString());
        }
        return ranking;
    }

    // Reads the file anew on each call, so a test sees what has been saved and not what the window
    // holds in memory.
    std::string on_disk() const { return test::read_file(path); }

    // Members are destroyed in reverse order, so the window goes first, while the settings sandbox
    // and the scratch directory still exist.
    test::SettingsSandbox sandbox;
    test::ScratchDir scratch;
    std::string path;
    std::unique_ptr<Ui> app;
    // Not owned here: it points at the view of the current window and is set again by each open().
    Standings* view = nullptr;
};

TEST_F(StandingsView, TitleGivesTheRoundsPlayedAndPlanned) {
    struct Case {
        const char* label;
        std::function<void(Json&)> change;
        // Fills the two places in the title, rounds played first and rounds planned second; an
        // event without a planned number shows "?".
        QStringList numbers;
    };
    const Case cases[] = {
        {"five of five", [](Json&) {}, {"5", "5"}},
        {"no planned number", [](Json& data) { data["rounds"] = nullptr; }, {"5", "?"}},
        {"before the first round", [](Json& data) { data["rounds_played"] = Json::array(); }, {"0", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Parsed afresh for each case, so the change made by one case does not carry over to the
        // next.
        Json data = Json::parse(test::read_file(test::data_file("spring_cup_2026.json")));
        c.change(data);
        open(data);
        EXPECT_EQ(view->title->text(), i18n::fill(i18n::tr("Standings — after round %s of %s"), c.numbers));
        // The rows must agree with the engine in all three cases, also when no round has been
        // played.
        EXPECT_EQ(shown_ranking(), ranking_of(compute_standings(info(), SWISS_DEFAULTS)));
    }
}

TEST_F(StandingsView, BeforeTheFirstRoundEveryoneHasNothing) {
    Json data = Json::parse(test::read_file(test::data_file("spring_cup_2026.json")));
    data["rounds_played"] = Json::array();
    open(data);
    // Stops the test on a wrong count, since an empty table would let the loop below pass without
    // checking a single row.
    ASSERT_EQ(rows(), 8);
    for (int row = 0; row < rows(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(text(row, POINTS), "0");
        EXPECT_EQ(text(row, PLAYED), "0");
    }
}

// The first check leans on base_headers(), and the second pins its texts literally, so the base
// columns cannot change unnoticed along with the helper.
TEST_F(StandingsView, HeadersAreTheBaseColumnsThenTheShortCodes) {
    open_file("spring_cup_2026.json");
    // The event has ratings, so the rating change follows the short codes.
    EXPECT_EQ(headers(), Standings::base_headers() + QStringList({"BH/C1", "BH", "SB", "WIN", "Rtg+/-"}));
    EXPECT_EQ(Standings::base_headers(), QStringList({"#", "Name", "Title", "Club", "Rating", "Played", "W", "D", "L",
                                                      "Byes", "Pts"}));
}

TEST_F(StandingsView, TheRatingChangeIsTheLastColumnOnlyInAnEventWithRatings) {
    Json data = Json::parse(test::read_file(test::data_file("spring_cup_2026.json")));
    open(data);
    // With 11 base columns, four tie-breaks and the rating change there are 16 headers, so the
    // last index is 15.
    const int last = static_cast<int>(headers().size()) - 1;
    ASSERT_EQ(headers().at(last), "Rtg+/-");
    const Json standings = compute_standings(info(), SWISS_DEFAULTS);
    for (int row = 0; row < rows(); ++row) {
        const Json& expected = standings[static_cast<std::size_t>(row)];
        SCOPED_TRACE(text_or(expected, "name", ""));
        // Empty when the row holds no number for the change; the cell must then be blank and not
        // "0".
        const std::optional<double> change = to_number(member(expected, "rating_change"));
        // A gain carries its sign; the unrated player has none.
        EXPECT_EQ(text(row, last), !change ? QString() : (*change > 0 ? "+" : "") + number_text(*change));
    }
    // A literal value beside the computed ones, so that the check does not rest only on the code
    // that also fills the table.
    EXPECT_EQ(text(0, last), "+38");

    // A rating of "0" counts as no rating. Once each player has it, the event has no ratings and
    // the column must go.
    for (Json& player : data["lop"]) player["rating"] = "0";
    // The second open() builds a new window from the changed data, so the headers are read from a
    // table set up anew.
    open(data);
    EXPECT_EQ(headers(), Standings::base_headers() + QStringList({"BH/C1", "BH", "SB", "WIN"}));
}

TEST_F(StandingsView, CellsShowTheStandingsRows) {
    open_file("spring_cup_2026.json");
    const Json standings = compute_standings(info(), SWISS_DEFAULTS);
    ASSERT_EQ(rows(), static_cast<int>(standings.size()));
    for (int row = 0; row < rows(); ++row) {
        // Rows are matched by position, so a table in a different order from the standings fails
        // here too.
        const Json& expected = standings[static_cast<std::size_t>(row)];
        SCOPED_TRACE(text_or(expected, "name", ""));
        EXPECT_EQ(text(row, TITLE).toStdString(), text_or(expected, "title", ""));
        EXPECT_EQ(text(row, CLUB).toStdString(), text_or(expected, "club", ""));
        const long long rating = int_or(expected, "rating", 0);
        // Zero stands for an unrated player and is shown as an empty cell.
        EXPECT_EQ(text(row, RATING), rating == 0 ? QString() : QString::number(rating));
        // In the order of the columns from PLAYED to BYES, as the loop indexes it by column -
        // PLAYED: LOSSES is 8 and PLAYED is 5, which gives entry 3, "losses".
        const char* counters[] = {"played", "wins", "draws", "losses", "byes"};
        // The fallback of -1 is a count that cannot occur, so a counter missing from the row fails
        // the comparison instead of passing as zero.
        for (int column = PLAYED; column <= BYES; ++column)
            EXPECT_EQ(text(row, column), QString::number(int_or(expected, counters[column - PLAYED], -1)));
        // The tie-break values are looked up by key and expected in list order, which ties each
        // value to the column its header names.
        for (std::size_t i = 0; i < SWISS_DEFAULTS.size(); ++i)
            EXPECT_EQ(text(row, FIRST_TIEBREAK + static_cast<int>(i)),
                      number_text(number_or(member(expected, "tiebreaks"), SWISS_DEFAULTS[i].c_str(), -1)));
        EXPECT_TRUE(view->model->data(view->model->index(row, POINTS), Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(view->model->cell(row, NAME).alignment, Qt::AlignLeft);
        EXPECT_EQ(view->model->cell(row, RATING).alignment, Qt::AlignCenter);
    }
    // Brook Ben on 4, Alder Ana on 3.5, Cedar Cy's Sonneborn-Berger 1.75 (the 2026 edition, in force
    // on the event's date, counts his forfeit win no higher than the opponent's score), O'Hara Hal's
    // Buchholz 10.
    EXPECT_EQ(text(1, POINTS), "4");
    EXPECT_EQ(text(2, POINTS), "3.5");
    // Offset 2 is sonneborn_berger and offset 1 in the next check is buchholz, counted in
    // SWISS_DEFAULTS.
    EXPECT_EQ(text(4, FIRST_TIEBREAK + 2), "1.75");
    EXPECT_EQ(text(5, FIRST_TIEBREAK + 1), "10");
}

// Played counts games over the board, as the rounds view's "Played" says of each board:
// a forfeit won or lost and a pairing-allocated bye are no game played.
TEST_F(StandingsView, PlayedCountsOnlyGamesOverTheBoard) {
    Json data = Json::parse(test::read_file(test::data_file("spring_cup_2026.json")));
    data["rounds_played"] = Json::array({
        Json{{"round", 1},
             {"pairings", Json::array({Json{{"white_id", 1}, {"black_id", 2}, {"result", "+:-"}},
                                       Json{{"white_id", 3}, {"black_id", 4}, {"result", "0.5-0.5"}},
                                       Json{{"white_id", 5}, {"black_id", 6}, {"result", "-:-"}},
                                       Json{{"white_id", 7}, {"black_id", 8}, {"result", "0-1"}}})}},
    });
    open(data);
    // Expected from the four boards above: "+:-" and "-:-" give both players 0, while "0.5-0.5"
    // and "0-1" give both players 1.
    const std::pair<const char*, int> played_by_name[] = {
        {"Alder Ana", 0}, {"Brook Ben", 0}, {"Cedar Cy", 1},  {"Dale Dora", 1},
        {"Elm Eli", 0},   {"Fern Fay", 0},  {"Grove Gus", 1}, {"O'Hara Hal", 1}};
    for (const auto& [name, played] : played_by_name) {
        SCOPED_TRACE(name);
        // Looked up by name because the order depends on the results. Matching only the start also
        // finds "Grove Gus (withdrawn)"; a name that is not there ends the search at rows(), which
        // the next check catches.
        int row = 0;
        while (row < rows() && !text(row, NAME).startsWith(name)) ++row;
        ASSERT_LT(row, rows());
        EXPECT_EQ(text(row, PLAYED), QString::number(played));
    }
}

TEST_F(StandingsView, WithdrawnPlayerIsFadedThroughout) {
    struct Case {
        const char* theme;
        // The grey expected under this theme, used alike for red, green and blue.
        int level;
    };
    for (const Case& c : {Case{"light", 130}, Case{"dark", 150}}) {
        SCOPED_TRACE(c.theme);
        // Set before the file is opened, so the new window fills its cells under this theme.
        theme::apply(c.theme);
        open_file("spring_cup_2026.json");
        // The withdrawn player of this event stands in the last row, which the name check confirms
        // before the colours are compared.
        const int last = rows() - 1;
        EXPECT_EQ(text(last, NAME), "Grove Gus (withdrawn)");
        EXPECT_EQ(text(last, RATING), "") << "unrated";
        for (int column = 0; column < view->model->columnCount(); ++column)
            EXPECT_EQ(view->model->cell(last, column).foreground, QColor(c.level, c.level, c.level)) << column;
        EXPECT_FALSE(view->model->cell(0, NAME).foreground.isValid()) << "others keep the palette's text colour";
    }
}

TEST_F(StandingsView, WithdrawnWordFollowsTheLanguage) {
    // Replaces the English of SetUp() and has to come before the window is built.
    i18n::install("sr");
    open_file("spring_cup_2026.json");
    EXPECT_EQ(text(rows() - 1, NAME), "Grove Gus (" + i18n::tr("withdrawn") + ")");
    // Without this, a missing translation would go unnoticed: tr() would give the English word on
    // both sides of the check above.
    EXPECT_NE(i18n::tr("withdrawn"), "withdrawn");
}

TEST_F(StandingsView, TheNameTakesTheFreeWidthAndTheOthersTheirContents) {
    open_file("spring_cup_2026.json");
    // Section widths mean something only once the window has been shown, resized and its pending
    // events handled.
    app->showNormal();
    app->resize(1400, 700);
    QCoreApplication::processEvents();
    QTableView& table = *view->table;
    QHeaderView& header = *table.horizontalHeader();
    // The sections together fill the viewport exactly, with neither a gap at the right nor
    // anything to scroll to.
    EXPECT_EQ(header.length(), table.viewport()->width());
    EXPECT_GT(table.columnWidth(NAME), table.fontMetrics().horizontalAdvance("O'Hara Hal"));
    for (int column = 0; column < view->model->columnCount(); ++column) {
        if (column == NAME) continue;
        SCOPED_TRACE(column);
        // At least what the contents of the header ask for, and below 200 pixels, so that a column
        // taking a share of the free width would be noticed.
        EXPECT_GE(table.columnWidth(column), header.sectionSizeHint(column));
        EXPECT_LT(table.columnWidth(column), 200);
    }
}

TEST_F(StandingsView, AHeaderClickDoesNotSortAgainstTheRanking) {
    open_file("spring_cup_2026.json");
    const std::vector<std::string> before = shown_ranking();
    view->table->show();
    QHeaderView* header = view->table->horizontalHeader();
    // Aims five pixels inside the left edge of the Rating section at half the header's height.
    // Sorting by rating would be the likeliest way to upset the ranking.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(RATING) + 5, header->height() / 2));
    EXPECT_FALSE(view->table->isSortingEnabled());
    EXPECT_EQ(shown_ranking(), before);
}

// Twenty-four generated players after five rounds: Sonneborn-Berger first ranks them otherwise.
Json generated_event() {
    GeneratorOptions options;
    options.players = 24;
    options.rounds = 7;
    // Seven rounds less the two left unpaired make the five that are played.
    options.unpaired_rounds = 2;
    // A fixed seed gives the same event on each run, which the re-ranking test needs: its two
    // lists must order these players differently.
    options.seed = 5;
    return generate_tournament(options);
}

// What SWISS_DEFAULTS becomes when sonneborn_berger is moved to the front and the others keep
// their order.
const std::vector<std::string> SB_FIRST = {"sonneborn_berger", "buchholz_cut1", "buchholz", "wins"};

TEST_F(StandingsView, ChosenTieBreaksReRankSaveAndAgreeWithTheCommandLine) {
    open(generated_event());
    ASSERT_NE(ranking_of(compute_standings(info(), SWISS_DEFAULTS)), ranking_of(compute_standings(info(), SB_FIRST)))
        << "the event must rank differently under the two lists";
    auto answer = answer_tiebreaks(
        [](TiebreakDialog& dialog) {
            // With the defaults in use this entry is at row 2, so two clicks on the up button take
            // it to row 1 and then row 0.
            select_key(*dialog.in_use, "sonneborn_berger");
            press(dialog, "up_button");
            press(dialog, "up_button");
        },
        true);
    // Opens the dialog by its button, as a user would, and returns only after the callback has
    // accepted it; the checks below see the finished state.
    QTest::mouseClick(app->findChild<QPushButton*>("tiebreaks_button"), Qt::LeftButton);

    EXPECT_EQ(headers().mid(FIRST_TIEBREAK), QStringList({"SB", "BH/C1", "BH", "WIN", "Rtg+/-"}));
    EXPECT_EQ(shown_ranking(), ranking_of(compute_standings(info(), SB_FIRST)));
    const Json saved = Json::parse(on_disk());
    EXPECT_EQ(saved["tiebreaks"], Json(SB_FIRST));
    // Compares the whole document, so the save must have written the tournament as the window
    // holds it, not just the new list.
    EXPECT_EQ(saved, info());

    // The command line is given only the file, so it can arrive at the same ranking only through
    // the tie-breaks saved in it.
    const test::CliRun cli = test::run_cli({"standings", path});
    ASSERT_EQ(cli.exit_code, 0) << cli.err;
    EXPECT_EQ(ranking_of(Json::parse(cli.out)), shown_ranking());
}

TEST_F(StandingsView, CancellingTheDialogChangesNothing) {
    open(generated_event());
    const std::string file_before = on_disk();
    const std::vector<std::string> shown_before = shown_ranking();
    // Changes both the order and the selection before cancelling, so that either kind of edit
    // leaking out would show.
    auto answer = answer_tiebreaks(
        [](TiebreakDialog& dialog) {
            select_key(*dialog.in_use, "sonneborn_berger");
            press(dialog, "up_button");
            select_key(*dialog.available, "koya");
            press(dialog, "add_button");
        },
        false);
    view->_configure_tiebreaks();
    // The file text itself is compared, so even a save with unchanged content but different
    // formatting would fail.
    EXPECT_EQ(on_disk(), file_before);
    EXPECT_EQ(shown_ranking(), shown_before);
    // The generated event stores no list of its own, and the cancelled dialog must not write the
    // defaults into it.
    EXPECT_EQ(info()["tiebreaks"], nullptr);
}

TEST_F(StandingsView, ReopenedDialogShowsTheStoredOrderAndTheRestByKey) {
    open_file("spring_cup_2026.json");
    auto store = answer_tiebreaks(
        [](TiebreakDialog& dialog) {
            // Taking the two Buchholz entries out leaves sonneborn_berger and wins; moving wins up
            // then gives the order checked below.
            for (const char* key : {"buchholz_cut1", "buchholz"}) {
                select_key(*dialog.in_use, key);
                press(dialog, "remove_button");
            }
            select_key(*dialog.in_use, "wins");
            press(dialog, "up_button");
        },
        true);
    view->_configure_tiebreaks();
    EXPECT_EQ(info()["tiebreaks"], Json({"wins", "sonneborn_berger"}));

    // A second dialog, built from the stored list. Entries removed in the first one are back in
    // their place by key here, whereas within one open dialog a removed entry goes to the end.
    const auto [in_use, available] = lists_of_the_dialog();
    EXPECT_EQ(in_use, std::vector<std::string>({"wins", "sonneborn_berger"}));
    std::vector<std::string> rest;
    // Follows the order of available_tiebreaks() and leaves out the two keys in use, so an entry
    // offered in both lists would make the comparison fail.
    for (const auto& [key, code] : available_tiebreaks())
        if (key != "wins" && key != "sonneborn_berger") rest.push_back(key);
    rest.insert(rest.end(), {"FB", "GE"});  // the codes without a key come last
    EXPECT_EQ(available, rest);
}

TEST_F(StandingsView, AnEmptyChoiceStoresNothingAndTheDefaultsApply) {
    open_file("spring_cup_2026.json");
    // Set only in memory, to give the dialog a single entry to start from.
    info()["tiebreaks"] = Json({"koya"});
    auto answer = answer_tiebreaks(
        [](TiebreakDialog& dialog) {
            // No entry in use is current when the dialog opens, and the remove button needs one.
            dialog.in_use->setCurrentRow(0);
            press(dialog, "remove_button");
        },
        true);
    view->_configure_tiebreaks();
    // An empty choice is stored as null and not as an empty list, which is also how an event
    // without a choice of its own looks.
    EXPECT_EQ(info()["tiebreaks"], nullptr);
    EXPECT_EQ(Json::parse(on_disk())["tiebreaks"], nullptr);
    EXPECT_EQ(headers().mid(FIRST_TIEBREAK), QStringList({"BH/C1", "BH", "SB", "WIN", "Rtg+/-"}));
}

// A stored key that the tie-break table does not know is passed over, both in the headers and in
// the dialog, and the keys around it keep their order.
TEST_F(StandingsView, AKeyFromElsewhereGetsNoColumnAndNoItem) {
    Json data = Json::parse(test::read_file(test::data_file("spring_cup_2026.json")));
    data["tiebreaks"] = Json({"sonneborn_berger", "fide_performance", "wins"});
    open(data);
    EXPECT_EQ(headers().mid(FIRST_TIEBREAK), QStringList({"SB", "WIN", "Rtg+/-"}));
    const auto [in_use, available] = lists_of_the_dialog();
    EXPECT_EQ(in_use, std::vector<std::string>({"sonneborn_berger", "wins"}));
    // The two keys in use leave the list and the two codes without a key join it, so the sizes
    // come out equal.
    EXPECT_EQ(available.size(), available_tiebreaks().size() - 2 + 2);  // FB and GE besides the keys
}

TEST_F(StandingsView, TheExportButtonPreselectsTheStandings) {
    open_file("spring_cup_2026.json");
    QString suggested;
    auto answer = test::ModalWatch::on<QFileDialog>([&suggested](QFileDialog* dialog) {
        // This is the object name inside Qt's own file dialog; the lookup depends on that dialog
        // being used and not the system's.
        suggested = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->reject();
    });
    QTest::mouseClick(app->findChild<QPushButton*>("export_button"), Qt::LeftButton);
    // The ending shows that the export follows the view on screen.
    EXPECT_EQ(suggested, "Spring_Cup_2026-standings");
}

// ---- The dialog on its own ----------------------------------------------------

class TiebreakDialogTest : public ::testing::Test {
protected:
    void SetUp() override { i18n::install("en"); }
    test::SettingsSandbox sandbox;
    // Starts with three of the keys in use, in this order, and offers the rest under available.
    // Tests that need an untouched start several times build their own dialog.
    TiebreakDialog dialog{nullptr, {"buchholz_cut1", "sonneborn_berger", "wins"}};
};

TEST_F(TiebreakDialogTest, ItemsShowTheNameAndTheShortCodeWithAnExplanation) {
    EXPECT_EQ(dialog.windowTitle(), "Tie-breaks");
    EXPECT_EQ(dialog.height(), 420);
    EXPECT_GE(dialog.width(), 560);
    EXPECT_EQ(dialog.in_use->item(0)->text(), "Buchholz cut 1 (BH/C1)");
    EXPECT_EQ(dialog.in_use->item(0)->toolTip(), "Buchholz without the lowest opponent's score.");
    // The list of available entries is in key order, which puts aro first.
    EXPECT_EQ(dialog.available->item(0)->text(), "Average rating of opponents (ARO)");
    // Every key, and the two codes that have none (FB, GE).
    EXPECT_EQ(dialog.available->count() + dialog.in_use->count(), static_cast<int>(TIEBREAKS().size()) + 2);
    for (const char* arrow : {"add_button", "remove_button", "up_button", "down_button"})
        EXPECT_EQ(dialog.findChild<QPushButton*>(arrow)->width(), 42) << arrow;
}

TEST_F(TiebreakDialogTest, ModifiersMakeTheCodeAsFideWritesIt) {
    dialog.in_use->setCurrentRow(0);
    EXPECT_TRUE(dialog.cut->isEnabled());
    // The box starts from the entry itself: the key buchholz_cut1 already carries a cut of 1.
    EXPECT_EQ(dialog.cut->value(), 1);
    EXPECT_FALSE(dialog.limit->isEnabled());
    // Changing the box rewrites the current entry at once, without a further click, so the text
    // can be read on the next line.
    dialog.cut->setValue(2);
    EXPECT_EQ(dialog.in_use->item(0)->text(), "Buchholz cut 2 (BH/C2)");
    // The cut goes back to zero first, so that the median stands alone and the code becomes BH/M2.
    dialog.cut->setValue(0);
    dialog.median->setValue(2);
    EXPECT_EQ(dialog.in_use->item(0)->text(), "Buchholz (BH/M2)");
    // Wins take no modifier; an entry left as it was keeps its key.
    dialog.in_use->setCurrentRow(2);
    EXPECT_FALSE(dialog.cut->isEnabled());
    // The changed entry no longer corresponds to its original key and is returned as its code, so
    // a selection can mix codes and keys.
    EXPECT_EQ(dialog.selection(), (std::vector<std::string>{"BH/M2", "sonneborn_berger", "wins"}));
}

TEST_F(TiebreakDialogTest, TheArrowsActOnTheItemJustAddedAndAreEnabledWhereTheyAct) {
    dialog.show();
    // The clicks below aim at the rectangles of list items, which need a window that has been laid
    // out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The states come in the order add, remove, up, down, which is how the lists of four below are
    // to be read.
    const auto enabled = [this] {
        std::vector<bool> states;
        for (const char* arrow : {"add_button", "remove_button", "up_button", "down_button"})
            states.push_back(dialog.findChild<QPushButton*>(arrow)->isEnabled());
        return states;
    };
    // Clicks the entry itself where select_key() would set the row directly, so the buttons are
    // checked after the same events a user causes.
    const auto click_entry = [](QListWidget& list, const std::string& key) {
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->data(Qt::UserRole).toString().toStdString() == key)
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    };
    // Nothing in use is current: only → acts, on the catalogue's current item.
    EXPECT_EQ(dialog.in_use->currentRow(), -1);
    EXPECT_EQ(enabled(), std::vector<bool>({dialog.available->currentRow() >= 0, false, false, false}));

    click_entry(*dialog.available, "koya");
    press(dialog, "add_button");
    // The new item is current at the bottom: it can go up, not down.
    EXPECT_EQ(dialog.in_use->currentRow(), 3);
    EXPECT_EQ(enabled(), std::vector<bool>({true, true, true, false}));
    // From row 3 the entry goes to row 2 and then row 1, just behind buchholz_cut1.
    press(dialog, "up_button");
    press(dialog, "up_button");
    EXPECT_EQ(dialog.selection(), (std::vector<std::string>{"buchholz_cut1", "koya", "sonneborn_berger", "wins"}));
    press(dialog, "up_button");
    EXPECT_EQ(dialog.in_use->currentRow(), 0);
    EXPECT_EQ(enabled(), std::vector<bool>({true, true, false, true}));

    // The number of clicks is fixed before the first one, as the list shrinks meanwhile. Only one
    // entry was made current, so the list empties only if each removal makes a remaining entry
    // current.
    for (int left = dialog.in_use->count(); left > 0; --left) press(dialog, "remove_button");
    EXPECT_TRUE(dialog.selection().empty());
    EXPECT_EQ(enabled(), std::vector<bool>({true, false, false, false}));
}

TEST_F(TiebreakDialogTest, EveryKeyHasANameAndAnExplanationInEveryLanguage) {
    std::vector<std::string> keys;
    for (const auto& [key, code] : available_tiebreaks()) keys.push_back(key);
    // The rating tie-breaks are named before the engine offers them.
    for (const char* rating_key : {"performance_rating", "perfect_performance", "average_opponents_performance",
                                   "average_opponents_perfect_performance"})
        keys.push_back(rating_key);
    for (const char* language : {"en", "de", "fr", "hu", "ro", "sk", "sr"}) {
        i18n::install(language);
        for (const std::string& key : keys) {
            SCOPED_TRACE(std::string(language) + " " + key);
            const TiebreakText text = tiebreak_text(key);
            EXPECT_FALSE(text.explanation.isEmpty());
            // A key without a text comes back as its own name, so equality here would mean a
            // missing translation.
            EXPECT_NE(text.name, QString::fromStdString(key));
            // The label ends in a code only for keys the engine knows; the rating keys added above
            // need not be among them yet.
            if (find_tiebreak(key)) {
                EXPECT_TRUE(tiebreak_label(key).endsWith(QString(" (%1)").arg(QString::fromStdString(fide_code(key)))));
            }
        }
    }
    i18n::install("sr");
    EXPECT_EQ(tiebreak_label("buchholz_cut1"), "Buholc, odsečeno 1 (BH/C1)");
    // An unknown key is shown as it stands, without a code in brackets.
    EXPECT_EQ(tiebreak_label("no_such_key"), "no_such_key");
}

// Every label readable at the default size: no sideways scroll bar, no cut-off text.
TEST_F(TiebreakDialogTest, NothingIsClippedAtTheDefaultSizeInAnyLanguage) {
    std::vector<std::string> every_key;
    for (const auto& [key, code] : available_tiebreaks()) every_key.push_back(key);
    for (const char* language : {"en", "de", "fr", "hu", "ro", "sk", "sr"}) {
        i18n::install(language);
        // The two extremes: nothing in use fills the available list, and every key in use fills
        // the other one, so each list is measured with the long labels.
        for (const std::vector<std::string>& selected : {std::vector<std::string>{}, every_key}) {
            // Built after the language is installed, so that its labels are in that language.
            TiebreakDialog shown(nullptr, selected);
            shown.show();
            QApplication::processEvents();
            for (QListWidget* list : {shown.available, shown.in_use}) {
                EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << language;
                const QFontMetrics metrics = list->fontMetrics();
                for (int row = 0; row < list->count(); ++row) {
                    QListWidgetItem* item = list->item(row);
                    SCOPED_TRACE(std::string(language) + " " + item->text().toStdString());
                    const QRect rect = list->visualItemRect(item);
                    // Wraps the text into the row's width less 6 pixels, in a box tall enough
                    // never to limit it: a row 206 wide gives the text 200. Too great a width then
                    // means a word that cannot be wrapped, too great a height means lines cut off.
                    const QRect needed =
                        metrics.boundingRect(QRect(0, 0, rect.width() - 6, 10000), Qt::TextWordWrap, item->text());
                    EXPECT_LE(needed.width(), rect.width() - 6);
                    EXPECT_LE(needed.height(), rect.height());
                    EXPECT_LE(rect.right(), list->viewport()->width());
                }
            }
        }
    }
    // The loop ends on Serbian, and a fixture's dialog member is built before its SetUp() runs, so
    // English is put back here.
    i18n::install("en");
}

// Each move swaps neighbours and the current row goes with the entry: wins at row 2 moves up past
// sonneborn_berger and is current at row 1. At either end, or with nothing current, the click
// leaves both the order and the current row as they were.
TEST_F(TiebreakDialogTest, ArrowsMoveTheCurrentItem) {
    struct Case {
        const char* label;
        std::function<void(TiebreakDialog&)> prepare;
        const char* button;
        std::vector<std::string> in_use;
        int current;  // in "In use" afterwards; -1 for none
    };
    const Case cases[] = {
        {"→ without a current item", [](TiebreakDialog&) {}, "add_button",
         {"buchholz_cut1", "sonneborn_berger", "wins"}, -1},
        {"▲ without a current item", [](TiebreakDialog&) {}, "up_button",
         {"buchholz_cut1", "sonneborn_berger", "wins"}, -1},
        {"→ appends and makes it current", [](TiebreakDialog& d) { select_key(*d.available, "aro"); }, "add_button",
         {"buchholz_cut1", "sonneborn_berger", "wins", "aro"}, 3},
        {"▲ moves up and stays current", [](TiebreakDialog& d) { d.in_use->setCurrentRow(2); }, "up_button",
         {"buchholz_cut1", "wins", "sonneborn_berger"}, 1},
        {"▲ at the top", [](TiebreakDialog& d) { d.in_use->setCurrentRow(0); }, "up_button",
         {"buchholz_cut1", "sonneborn_berger", "wins"}, 0},
        {"▼ moves down and stays current", [](TiebreakDialog& d) { d.in_use->setCurrentRow(0); }, "down_button",
         {"sonneborn_berger", "buchholz_cut1", "wins"}, 1},
        {"▼ at the bottom", [](TiebreakDialog& d) { d.in_use->setCurrentRow(2); }, "down_button",
         {"buchholz_cut1", "sonneborn_berger", "wins"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new dialog for each case, so none depends on the moves made before it.
        TiebreakDialog fresh(nullptr, {"buchholz_cut1", "sonneborn_berger", "wins"});
        c.prepare(fresh);
        press(fresh, c.button);
        EXPECT_EQ(fresh.selection(), c.in_use);
        EXPECT_EQ(fresh.in_use->currentRow(), c.current);
    }
}

TEST_F(TiebreakDialogTest, AnItemTakenBackGoesToTheEndOfAvailable) {
    dialog.in_use->setCurrentRow(0);
    press(dialog, "remove_button");
    // While the dialog stays open the entry is appended and not sorted in; the order by key
    // returns when it is opened again.
    EXPECT_EQ(keys_in(*dialog.available).back(), "buchholz_cut1");
    EXPECT_EQ(dialog.selection(), std::vector<std::string>({"sonneborn_berger", "wins"}));
}

}  // namespace
}  // namespace quorvane
