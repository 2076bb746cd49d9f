// The rounds view: the list, corrections of results in any round, deleting the
// last round, and printing.
#include "choice_cells.h"
#include "app/i18n.h"
#include "modal_answers.h"
#include "pairing_engine/reports.h"
#include "qstring_printer.h"
#include "tools/pairing_check.h"
#include "app/views/rounds_view.h"
#include "support/histories.h"
#include "support/tournament_builder.h"
#include "formats/trf.h"
#include "view_fixture.h"

#include <QAction>
#include <QImage>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QtTest/QTest>

#include <map>

namespace quorvane {
namespace {

using test::bye;
using test::game;

// Drives the rounds view through its widgets and compares what it shows with what the tournament
// holds after each action. A test hands its data to show(), which opens the tournament and builds
// the view into the host; results are then picked in the table and buttons clicked, with any
// message box or dialog answered by a watcher set up beforehand. Table rows follow the order of
// the stored pairings, so one row number serves for both. Tests that show several tournaments drop
// the view and then the host at the end of each pass. The column numbers run from left to right as
// the table shows them.
enum Column { BOARD, WHITE, BLACK, RESULT, PLAYED };

// Five players, three rounds; round 3 has a forfeit and the bye.
Json three_rounds() {
    // The first 5 is the number of players and the last the number of rounds planned, which the
    // title shows as "3 of 5 played". Round 3 offers a draw, a win, a forfeit and a bye, one kind
    // to a row.
    return test::tournament("swiss_dutch", 5,
                            {Json::array({game(1, 4, "1-0"), game(5, 2, "0.5-0.5"), bye(3)}),
                             Json::array({game(3, 1, "0-1"), game(2, 4, "1-0"), bye(5)}),
                             Json::array({game(1, 2, "0.5-0.5"), game(4, 3, "1-0"), game(5, 1, "+:-"), bye(2)})},
                            5);
}

class RoundsView : public test::ViewFixture {
protected:
    // The tournament has to be opened before the view is made, because the view works on the
    // editor the main window holds for it.
    void show(const Json& data) {
        open_tournament(data);
        view = std::make_unique<Rounds>(*app->editor());
        view->setupGUI(host.get(), host_layout);
    }

    // The widgets are looked up afresh at each call, since every show() builds new ones and a kept
    // pointer would go stale.
    QListWidget* list() { return child<QListWidget>("list"); }
    QTableWidget* table() { return child<QTableWidget>("table"); }
    QString shown(int row) { return table()->item(row, RESULT)->text(); }
    bool can_change(int row) { return table()->item(row, RESULT)->flags() & Qt::ItemIsEditable; }
    QString cell(int row, int column) { return table()->item(row, column)->text(); }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    QString hint() { return child<QLabel>("hint")->text(); }

    // The value is the choice's stored form, not the text in the cell: "0-1", "half" for a
    // requested bye, or "" to take a result back.
    void choose(int row, const std::string& value) { test::pick(table(), row, RESULT, value); }

    // The watcher is set before the click because the box blocks inside it. The returned record
    // says whether a box came and what it showed.
    std::unique_ptr<test::SeenMessageBox> press(const char* name, QMessageBox::StandardButton answer) {
        auto seen = test::answer_next_message_box(answer);
        QTest::mouseClick(button(name), Qt::LeftButton);
        return seen;
    }

    // Rounds count from 1 here but from 0 in info()["rounds_played"], so stored_round(1) is
    // rounds_played[0]. The round must exist, as the result is dereferenced.
    const Json& stored_round(int round_no) { return *tournament().round(round_no); }

    std::unique_ptr<Rounds> view;
};

TEST_F(RoundsView, OpensOnTheMostRecentRoundReadyForCorrections) {
    show(three_rounds());
    EXPECT_EQ(child<QLabel>("title")->text(), i18n::fill(i18n::tr("Rounds — %s of %s played"), {"3", "5"}));
    ASSERT_EQ(list()->count(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list()->item(row)->text(), i18n::fill(i18n::tr("Round %s"), {QString::number(row + 1)}));
        EXPECT_EQ(list()->item(row)->data(Qt::UserRole).toInt(), row + 1);
    }
    // Rows count from 0, so row 2 is round 3, the last one played.
    EXPECT_EQ(list()->currentRow(), 2);
    EXPECT_EQ(view->current_round, 3);
    EXPECT_EQ(list()->minimumWidth(), 110);
    EXPECT_EQ(list()->maximumWidth(), 220);

    const QStringList headings = {i18n::tr("Board"), i18n::tr("White"), i18n::tr("Black"), i18n::tr("Result"),
                                  i18n::tr("Played")};
    for (int column = BOARD; column <= PLAYED; ++column)
        EXPECT_EQ(table()->horizontalHeaderItem(column)->text(), headings[column]);
    EXPECT_EQ(table()->horizontalHeader()->sectionResizeMode(WHITE), QHeaderView::Stretch);

    struct Row {
        QString board, white, black, choice, played;
    };
    const QString unplayed_tip = i18n::tr("Unplayed games leave no trace in the colour history (FIDE C.04.2 D.3).");
    // Players are numbered in the order of their names: 1 is Adler, 2 Brandt, 3 Cruz, 4 Dahl and 5
    // Eske. So game(4, 3, "1-0") reads Dahl against Cruz. The forfeit has a board number and both
    // names but counts as not played; the bye has a dash for its board.
    const std::vector<Row> rows = {
        {"1", "Adler Ana", "Brandt Bo", "½ – ½", i18n::tr("yes")},
        {"2", "Dahl Dan", "Cruz Cleo", "1 – 0", i18n::tr("yes")},
        {"3", "Eske Eva", "Adler Ana", i18n::tr("+ / −  (Black forfeits)"), i18n::tr("no")},
        {"—", "Brandt Bo", i18n::tr("— bye —"), i18n::tr("Pairing-allocated bye (full point)"), i18n::tr("no")},
    };
    ASSERT_EQ(table()->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const Row& expected = rows[static_cast<std::size_t>(row)];
        EXPECT_EQ(cell(row, BOARD), expected.board);
        EXPECT_EQ(cell(row, WHITE), expected.white);
        EXPECT_EQ(cell(row, BLACK), expected.black);
        EXPECT_EQ(shown(row), expected.choice);
        EXPECT_TRUE(can_change(row));
        EXPECT_EQ(cell(row, PLAYED), expected.played);
        // The tip stands on each game, played or not; only the bye in row 3 goes without.
        EXPECT_EQ(table()->item(row, PLAYED)->toolTip(), row < 3 ? unplayed_tip : QString());
        EXPECT_EQ(table()->item(row, BOARD)->textAlignment(), Qt::AlignCenter);
    }
    EXPECT_EQ(hint(), i18n::tr("Correcting a result updates every standing and tie-break immediately."));
    EXPECT_TRUE(button("delete_button")->isEnabled());
}

// A result of an earlier round is corrected in place; its pairings and the later rounds stay as played.
TEST_F(RoundsView, AnEarlierRoundTakesCorrectionsOfItsResults) {
    show(three_rounds());
    list()->setCurrentRow(0);
    EXPECT_EQ(view->current_round, 1);
    ASSERT_EQ(table()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(can_change(row)) << row;
    EXPECT_TRUE(button("delete_button")->isEnabled());
    EXPECT_EQ(hint(), i18n::fill(i18n::tr("Correcting a result of round %s updates every standing and tie-break "
                                          "immediately. Its pairings stay as played: the rounds after it were "
                                          "paired from them."),
                                 {"1"}));
    // A copy taken before the correction, so that the comparison below would notice a change in
    // round 2.
    const Json later = info()["rounds_played"][1];
    choose(0, "0-1");
    EXPECT_EQ(stored_round(1)["pairings"][0], game(1, 4, "0-1"));
    EXPECT_EQ(info()["rounds_played"][1], later);
    expect_saved();
}

// Every choice is stored and written at once, without a button or a box.
TEST_F(RoundsView, CorrectionsOfTheLastRound) {
    // The choice picked and the entry stored are kept apart because they can differ: "1-0 unrated"
    // is stored as the result "1-0" with a separate unrated mark.
    struct Case {
        const char* name;
        int row;
        std::string choice;
        Json stored;
        QString played;
    };
    // Results made over the board count as played, even 0-0 and the draws given to one side alone.
    // An empty result, a forfeit and a bye do not.
    const std::vector<Case> cases = {
        {"a win turned round", 1, "0-1", game(4, 3, "0-1"), i18n::tr("yes")},
        {"a result taken back", 0, "", game(1, 2, ""), i18n::tr("no")},
        {"a forfeit", 1, "-:+", game(4, 3, "-:+"), i18n::tr("no")},
        {"a requested bye", 3, "half", bye(2, "half"), i18n::tr("no")},
        {"both lost over the board", 1, "0-0", game(4, 3, "0-0"), i18n::tr("yes")},
        {"a draw for White alone", 1, "0.5-0", game(4, 3, "0.5-0"), i18n::tr("yes")},
        {"a draw for Black alone", 1, "0-0.5", game(4, 3, "0-0.5"), i18n::tr("yes")},
        {"a win not rated", 1, "1-0 unrated", [] { Json g = game(4, 3, "1-0"); g["unrated"] = true; return g; }(),
         i18n::tr("yes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh tournament, so no correction builds on the one before.
        show(three_rounds());
        const Json before = stored_round(3)["pairings"];
        // No box is expected. The watcher is there to record one if it comes and to answer it, so
        // that the test fails instead of hanging.
        const auto box = test::answer_next_message_box();
        choose(c.row, c.choice);
        // Gives a box that was only queued the chance to appear before the check that none did.
        QCoreApplication::processEvents();
        EXPECT_FALSE(box->shown);
        // The whole round is compared with just one entry replaced, so a change to any other board
        // fails too.
        Json expected = before;
        expected[static_cast<std::size_t>(c.row)] = c.stored;
        EXPECT_EQ(stored_round(3)["pairings"], expected);
        EXPECT_EQ(cell(c.row, PLAYED), c.played);
        expect_saved();
        // The view goes first, because its widgets were built inside the host.
        view.reset();
        host.reset();
    }
}

// A result of round 1 corrected after round 3 moves the standings at once; Undo moves them back.
TEST_F(RoundsView, ACorrectionMovesTheStandings) {
    show(three_rounds());
    // Computes the standings anew from the document at each call, so it shows the effect of a
    // correction without any refresh. A player who is not found gives -1, which no real score can
    // be mistaken for.
    const auto points_of = [this](int id) {
        for (const Json& row : compute_standings(info()))
            if (int_or(row, "id", 0) == id) return number_or(row, "score", -1);
        return -1.0;
    };
    const double winner = points_of(1);
    const double loser = points_of(4);
    list()->setCurrentRow(0);
    choose(0, "0-1");
    // Player 1 had beaten player 4 on this board. Turning 1-0 into 0-1 takes one whole point from
    // the first and gives one to the second.
    EXPECT_EQ(points_of(1), winner - 1);
    EXPECT_EQ(points_of(4), loser + 1);
    expect_saved();
    app->undo_action->trigger();
    EXPECT_EQ(points_of(1), winner);
    EXPECT_EQ(points_of(4), loser);
    expect_saved();
}

TEST_F(RoundsView, DeletingTheLastRound) {
    Json data = three_rounds();
    // Round 4 is paired but not played. It rests on the results of round 3, so it cannot outlive
    // that round.
    data["pending_round"] = {{"round", 4}, {"pairings", Json::array({game(1, 3)})}};
    show(data);
    // Round 1 is selected on purpose: the button deletes the last round whichever one is on show,
    // and the question names round 3.
    list()->setCurrentRow(0);
    const auto refused = press("delete_button", QMessageBox::No);
    EXPECT_TRUE(refused->shown);
    EXPECT_EQ(refused->title, i18n::tr("Delete round"));
    EXPECT_EQ(refused->default_button, QMessageBox::No);
    // Round 4 stands paired from round 3: the question says that it goes too.
    EXPECT_EQ(refused->text, i18n::fill(i18n::tr("Delete round %s? Its pairings and results are removed and the round "
                                                 "can be paired again."),
                                        {"3"}) +
                                 "\n\n" + i18n::fill(i18n::tr("Round %s, already paired from it, is discarded too."), {"4"}));
    EXPECT_EQ(tournament().played_rounds(), 3);

    const auto accepted = press("delete_button", QMessageBox::Yes);
    EXPECT_TRUE(accepted->shown);
    EXPECT_EQ(tournament().played_rounds(), 2);
    expect_saved();
    EXPECT_EQ(list()->count(), 2);
    // The view leaves round 1, which was selected, and goes to the new last round.
    EXPECT_EQ(view->current_round, 2);
    EXPECT_EQ(hint(), i18n::tr("Correcting a result updates every standing and tie-break immediately."))
        << "round 2 is the most recent again";
    EXPECT_FALSE(info().contains("pending_round")) << "the round kept for pairing was made from round 3";
    EXPECT_EQ(child<QLabel>("title")->text(), i18n::fill(i18n::tr("Rounds — %s of %s played"), {"2", "5"}));
}

TEST_F(RoundsView, WithoutRoundsOnlyThePlaceholder) {
    struct Case {
        const char* name;
        Json data;
    };
    // One case reaches the empty state by deleting its only round, the other starts in it; both
    // must look the same. The final 0 plans no number of rounds, which the title shows as "?".
    const std::vector<Case> cases = {
        {"the only round deleted", test::tournament("swiss_dutch", 2, {Json::array({game(1, 2, "1-0")})}, 0)},
        {"nothing played yet", test::tournament("swiss_dutch", 2, {}, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.data);
        if (tournament().played_rounds() > 0) press("delete_button", QMessageBox::Yes);
        EXPECT_EQ(tournament().played_rounds(), 0);
        ASSERT_EQ(list()->count(), 1);
        EXPECT_EQ(list()->item(0)->text(), i18n::tr("(no rounds played yet)"));
        // Without flags the placeholder cannot be selected as if it were a round.
        EXPECT_EQ(list()->item(0)->flags(), Qt::NoItemFlags);
        EXPECT_EQ(table()->rowCount(), 0);
        EXPECT_FALSE(view->current_round);
        EXPECT_FALSE(button("delete_button")->isEnabled());
        EXPECT_EQ(child<QLabel>("title")->text(), i18n::fill(i18n::tr("Rounds — %s of %s played"), {"0", "?"}));
        expect_saved();
        view.reset();
        host.reset();
    }
}

TEST_F(RoundsView, PrintingTitlesTheRounds) {
    Json unnamed = three_rounds();
    unnamed["name"] = "";
    // An empty name falls back to the general word for a tournament, so the printed title never
    // starts with a bare dash.
    for (const auto& [data, name] : {std::pair{three_rounds(), QString("Test")}, std::pair{unnamed, i18n::tr("Tournament")}}) {
        SCOPED_TRACE(name.toStdString());
        show(data);
        QString preview_title;
        // The preview blocks inside the click, so the watcher notes its title and closes it
        // without printing. For the named tournament the title reads "Print — Test — Rounds" in
        // English.
        auto watch = test::ModalWatch::on<QPrintPreviewDialog>([&preview_title](QPrintPreviewDialog* preview) {
            preview_title = preview->windowTitle();
            preview->reject();
        });
        QTest::mouseClick(button("print_button"), Qt::LeftButton);
        EXPECT_EQ(preview_title, i18n::fill("%s — %s", {i18n::tr("Print"), name + " — " + i18n::tr("Rounds")}));
        view.reset();
        host.reset();
    }
}

// A tournament imported from a FIDE report and checked on a worker thread: the
// button waits while the check runs, then one row per round says what it found.
TEST_F(RoundsView, CheckPairingsShowsARowPerRound) {
    const std::string folder = "dutch_absences/2025/";
    const Json manifest = Json::parse(test::read_file(test::data_file(folder + "manifest.json")));
    ASSERT_FALSE(manifest.empty());
    Json imported = read_trf(test::read_file(test::data_file(folder + "trf/" + text_or(manifest[0], "file", ""))));
    imported["dutch_rules"] = "2025";
    const int rounds = static_cast<int>(list_or_empty(imported, "rounds_played").size());
    // The round before the last is opened further down, so the report must have several rounds.
    ASSERT_GT(rounds, 2);
    Json tampered = imported;
    // Refers into the tampered copy; the imported data stays as it was for the first case.
    Json& last_round = tampered["rounds_played"][rounds - 1]["pairings"];
    // Boards 1-2 and 3-4, for example, become 1-4 and 3-2: every player still has one game, but
    // the boards are no longer those the rules give.
    std::swap(last_round[0]["black_id"], last_round[1]["black_id"]);

    struct Case {
        const char* name;
        Json data;
        int tampered_round;  // 0: none
    };
    const std::vector<Case> cases = {{"as imported", imported, 0},
                                     {"two Black players exchanged in the last round", tampered, rounds}};
    const std::map<RoundVerdict, QString> verdicts = {{RoundVerdict::Agrees, i18n::tr("agrees")},
                                                      {RoundVerdict::Differs, i18n::tr("differs")},
                                                      {RoundVerdict::Unchecked, i18n::tr("cannot be checked")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.data);
        auto* check_table = child<QTableWidget>("check_table");
        EXPECT_FALSE(check_table->isVisible());
        QTest::mouseClick(button("check_button"), Qt::LeftButton);
        // Read straight after the click, before wait_until() lets the check come to its end.
        EXPECT_FALSE(button("check_button")->isEnabled()) << "one check at a time";
        EXPECT_EQ(child<QLabel>("check_summary")->text(),
                  i18n::fill(i18n::tr("Checking the pairings of %s rounds…"), {QString::number(rounds)}));
        // The button coming back is the sign that the findings are in the table, so nothing below
        // may read the rows earlier.
        ASSERT_TRUE(test::wait_until([this] { return button("check_button")->isEnabled(); }));

        ASSERT_EQ(check_table->rowCount(), rounds + 1);
        EXPECT_TRUE(check_table->isVisible());
        // The same check run here gives the texts and verdicts the table should show. Whether the
        // verdicts are right is tested separately in the loop, against the round that was tampered
        // with.
        const std::vector<RoundCheck> expected = check_rounds(info());
        // Indexed by the verdict's own number, and read below as agrees, differs, cannot be
        // checked. A new verdict, or another order of them, has to be carried over here.
        int counts[3] = {0, 0, 0};
        for (int row = 0; row < rounds; ++row) {
            SCOPED_TRACE(row);
            const RoundCheck& check = expected[static_cast<std::size_t>(row)];
            ++counts[static_cast<int>(check.verdict)];
            // Exactly the tampered round must disagree. For the untouched import tampered_round is
            // 0, which no row + 1 equals, so every round must agree.
            EXPECT_EQ(check.verdict == RoundVerdict::Agrees, row + 1 != c.tampered_round) << check_line(check);
            EXPECT_EQ(check_table->item(row, 0)->text(), i18n::fill(i18n::tr("Round %s"), {QString::number(row + 1)}));
            EXPECT_EQ(check_table->item(row, 1)->text(), verdicts.at(check.verdict));
            EXPECT_EQ(check_table->item(row, 2)->text().toStdString(), check.reason);
        }
        // One more row: the standings against the tie-break list, which our own standings follow.
        EXPECT_EQ(check_table->item(rounds, 0)->text(), i18n::tr("Standings"));
        EXPECT_EQ(check_table->item(rounds, 1)->text(), i18n::tr("agrees"));
        // The cell leaves out the word the line starts with, since the first column already names
        // the standings; it is put back for the comparison.
        EXPECT_EQ("standings: " + check_table->item(rounds, 2)->text().toStdString(),
                  standings_line(check_standings(info())));
        EXPECT_EQ(child<QLabel>("check_summary")->text(),
                  i18n::fill(i18n::tr("%s rounds checked: %s agree with the rules, %s differ, %s cannot be checked."),
                             {QString::number(rounds), QString::number(counts[0]), QString::number(counts[1]),
                              QString::number(counts[2])}));
        if (c.tampered_round) {
            // Chooses the round before the tampered one: with nine rounds, row 9 - 2 = 7 is round
            // 8. Another round than the last shows that the click really moved the view.
            emit check_table->cellClicked(c.tampered_round - 2, 1);
            EXPECT_EQ(view->current_round, c.tampered_round - 1) << "a checked round's row shows its boards";
            choose(0, "");
            EXPECT_FALSE(check_table->isVisible()) << "a correction leaves the findings behind";
        }
        view.reset();
        host.reset();
    }
}

// Whether the cell is drawn with something on it once its row is scrolled to the top:
// pixels of more than one colour where the cell shows on screen.
bool shows_text(QTableWidget& table, int row, int column) {
    // Scrolling moves the cell, so it comes before measuring, and the pending events are handled
    // so that the layout is settled.
    table.scrollToItem(table.item(row, column), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    // A row can be taller than the table. Cutting the cell to the visible part keeps the pixels
    // read below inside the picture.
    const QRect cell = table.visualItemRect(table.item(row, column)).intersected(table.viewport()->rect());
    if (cell.isEmpty()) return false;
    const QImage picture = table.viewport()->grab().toImage();
    // The corner pixel stands for the background; one pixel of another colour is enough to count
    // as text.
    const QRgb ground = picture.pixel(cell.topLeft());
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (picture.pixel(x, y) != ground) return true;
    return false;
}

// Findings of any length, in any language: each row shows its round, its verdict and
// the start of its sentence where the row begins, and the sentence wraps in the table's width.
TEST_F(RoundsView, EveryCheckedRoundIsDrawnWhateverItsSentence) {
    std::vector<RoundCheck> checks;
    // These are least lengths: the sentence of 48 characters is repeated until the length is
    // reached. So 10 and 20 both give one copy, 60 gives two (96) and 3000 gives 63 (3024).
    const int lengths[] = {20, 400, 3000, 60, 1200, 10};
    int round_no = 0;
    for (int length : lengths) {
        RoundCheck check;
        check.round_no = ++round_no;
        // Odd rounds differ and even ones agree, so both verdicts are drawn beside short and long
        // sentences.
        check.verdict = round_no % 2 ? RoundVerdict::Differs : RoundVerdict::Agrees;
        while (static_cast<int>(check.reason.size()) < length) check.reason += "board 2 the rules give 7-12, the file has 7-14; ";
        checks.push_back(check);
    }
    for (const char* language : {"en", "sr"}) {
        SCOPED_TRACE(language);
        i18n::install(language);
        show(three_rounds());
        auto* check_table = child<QTableWidget>("check_table");
        // The findings are handed over directly, without a worker or an engine, so their length is
        // entirely the test's choice. The empty standings check still has to fill the last row.
        view->_show_checks(checks, StandingsCheck{});
        QCoreApplication::processEvents();
        ASSERT_EQ(check_table->rowCount(), static_cast<int>(checks.size()) + 1) << "the rounds and the standings line";
        // The header's length is the sum of the column widths. Kept within the visible width, a
        // long sentence has to wrap into a taller row.
        EXPECT_LE(check_table->horizontalHeader()->length(), check_table->viewport()->width())
            << "nothing to scroll sideways for";
        for (int row = 0; row < check_table->rowCount(); ++row)
            for (int column = 0; column < check_table->columnCount(); ++column) {
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
                EXPECT_TRUE(shows_text(*check_table, row, column));
            }
        view.reset();
        host.reset();
    }
    i18n::install("en");
}

}  // namespace
}  // namespace quorvane
