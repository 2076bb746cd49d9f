// The cross-table view: the round cells with their tints, text colours and
// tool tips, the colour account, the text helpers, and the rank and name
// columns that stay in place while the rounds scroll.
#include "app/views/crosstable_view.h"
#include "app/i18n.h"
#include "app/main_window.h"
#include "modal_answers.h"
#include "pairing_engine/reports.h"
#include "qstring_printer.h"
#include "app/views/report_table.h"
#include "settings_sandbox.h"
#include "support/histories.h"
#include "app/theme/theme.h"
#include "app/widgets/frozen_columns_view.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorvane {
namespace {

using test::bye;
using test::game;

// Plain enums, so that the names convert to the int columns the model takes. FIRST_ROUND is 4, and
// round r stands in column 4 + r - 1.
enum Column { RANK, NAME, TITLE, RATING, FIRST_ROUND };
enum ColourColumn { NUMBER, PLAYER, WHITES, BLACKS, DIFF, HISTORY, STREAK, DUE, BYES };

// Six players, five of nine rounds. P3 wins round 1 by forfeit with White;
// P4 (withdrawn) is not paired in round 2; P5 has a half-point bye in round 2
// and the pairing bye in round 5; P6 has Black three times and then no games;
// P1 has four Whites and one Black, P3 one White and three Blacks.
Json six_players(const Json& planned = 9) {
    // The planned number is passed as Json so that a test can hand in null, for a tournament
    // without a plan.
    Json info = test::history(6,
                              {
                                  {game(1, 2, "1-0"), game(3, 4, "+:-"), game(5, 6, "0.5-0.5")},
                                  {game(1, 6, "1-0"), game(2, 3, "0-1"), bye(5, "half")},
                                  {game(2, 6, "0.5-0.5"), game(1, 3, "1-0"), game(4, 5, "0-1")},
                                  {game(3, 1, "0-1"), game(5, 2, "1-0")},
                                  {game(1, 4, "1-0"), game(2, 3, "0.5-0.5"), bye(5, "pab")},
                              },
                              planned);
    // The player list counts from zero, so index 3 is P4.
    info["lop"][3]["withdrawn"] = true;
    info["lop"][3]["title"] = "FM";
    // The rating is stored as text, not as a number.
    info["lop"][3]["rating"] = "1850";
    return info;
}

// Each test builds a whole window with open() and then reads the two table models behind the view.
// Language and theme are process-wide, so SetUp fixes both; a test that wants others switches them
// before open(), so that the window is built with them.
class CrosstableView : public ::testing::Test {
protected:
    void SetUp() override {
        i18n::install("en");
        theme::apply("light");
    }
    // Runs after a failed test too, so a language or theme chosen in a test body does not leak
    // into the tests that follow.
    void TearDown() override {
        i18n::install("en");
        theme::apply("dark");
    }

    // Reaches the view as a user would, by clicking the button found by its object name. A second
    // call in one test replaces the window, and view then points into the new one.
    void open(const Json& info) {
        Tournament tournament;
        tournament.get_info() = info;
        app = std::make_unique<Ui>(tournament);
        QTest::mouseClick(app->findChild<QPushButton*>("Crosstable"), Qt::LeftButton);
        view = dynamic_cast<Crosstable*>(app->view());
        // The cast gives null when the click led to some other view. The assertion ends open()
        // alone, not the test that called it.
        ASSERT_NE(view, nullptr);
    }

    // The rows are in the model's order, not by player number, so tests look players up by name.
    // An unknown name records a failure and gives row 0, which keeps the test running with a
    // usable index.
    int row_of(const ReportTableModel& model, int column, const QString& name) const {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.cell(row, column).text == name) return row;
        ADD_FAILURE() << "no row for " << name.toStdString();
        return 0;
    }

    // Rounds count from 1 as on screen: round 1 is column 4 and round 9 column 12.
    const ReportCell& round_cell(const char* player, int round) const {
        const ReportTableModel& model = *view->crosstable_model;
        return model.cell(row_of(model, NAME, player), FIRST_ROUND + round - 1);
    }

    // Asks through data() with the tool tip role, the way Qt does, so the model's role handling is
    // covered and not just the stored cell.
    QString round_tip(const char* player, int round) const {
        const ReportTableModel& model = *view->crosstable_model;
        return model.data(model.index(row_of(model, NAME, player), FIRST_ROUND + round - 1), Qt::ToolTipRole)
            .toString();
    }

    const ReportCell& colour_cell(const char* player, ColourColumn column) const {
        const ReportTableModel& model = *view->colour_model;
        return model.cell(row_of(model, PLAYER, player), column);
    }

    QStringList headers(const ReportTableModel& model) const {
        QStringList found;
        for (int column = 0; column < model.columnCount(); ++column)
            found << model.headerData(column, Qt::Horizontal).toString();
        return found;
    }

    // Declared before the window and so destroyed after it: the window never outlives the settings
    // it runs on.
    test::SettingsSandbox sandbox;
    std::unique_ptr<Ui> app;
    // Not owned here; it belongs to the window in app and is valid only until the next open().
    Crosstable* view = nullptr;
};

// Five rounds are played in both cases. With nine planned there are columns up to R9; with no plan
// both the title and the columns fall back to the five played.
TEST_F(CrosstableView, TitleAndRoundColumnsFollowThePlan) {
    struct Case {
        const char* label;
        Json planned;
        QString total;
        int columns;
    };
    const Case cases[] = {
        {"nine planned", 9, "9", 9},
        {"none planned: the rounds played", nullptr, "5", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        open(six_players(c.planned));
        EXPECT_EQ(view->title->text(), i18n::fill(i18n::tr("Cross-table — after round %s of %s"), {"5", c.total}));
        QStringList expected = {"#", "Name", "Ttl", "Rtg"};
        for (int round = 1; round <= c.columns; ++round) expected << "R" + QString::number(round);
        expected << "Pts" << "BH/C1" << "BH" << "SB" << "WIN";
        EXPECT_EQ(headers(*view->crosstable_model), expected);
        // Rounds 6 to 9 are planned but not played, so their cells carry no text, tip or colour.
        // With five columns the loop does not run at all.
        for (int round = 6; round <= c.columns; ++round) {
            const ReportCell& pending = round_cell("P1", round);
            EXPECT_TRUE(pending.text.isEmpty() && round_tip("P1", round).isEmpty()) << round;
            EXPECT_FALSE(pending.background.isValid() || pending.foreground.isValid()) << round;
        }
    }
}

TEST_F(CrosstableView, GameCellsAreTintedByColourAndColouredByResult) {
    open(six_players());
    const ReportCell& won = round_cell("P1", 1);
    // Only the last two characters are compared: the colour letter, in lower case for a game
    // really played, and the result. What stands before them depends on the opponent.
    EXPECT_EQ(won.text.right(2), "w1");
    EXPECT_EQ(won.background, LIGHT_COLOURS.white_tint);
    // Fully transparent is still a valid colour, unlike the background of an unpaired round, which
    // is not valid at all.
    EXPECT_EQ(won.background.alpha(), 0) << "White cells have no tint in the light theme";
    EXPECT_EQ(won.foreground, LIGHT_COLOURS.win);
    EXPECT_EQ(round_tip("P1", 1), "Round 1 — played with White against P2 (1-0)");

    const ReportCell& lost = round_cell("P2", 1);
    EXPECT_EQ(lost.background, LIGHT_COLOURS.black_tint);
    // A literal next to the named constant, so that a change to the theme table itself is noticed
    // as well.
    EXPECT_EQ(lost.background, QColor(0, 0, 0, 30));
    EXPECT_EQ(lost.foreground, LIGHT_COLOURS.loss);

    EXPECT_EQ(round_cell("P5", 1).foreground, LIGHT_COLOURS.draw);
}

// A forfeit keeps its letter but in upper case, W for w, and its own tint replaces that of the
// colour. The text still takes the colour of the result, here a win.
TEST_F(CrosstableView, AForfeitWinShowsTheUpperCaseLetterOnTheForfeitTint) {
    open(six_players());
    const ReportCell& forfeit = round_cell("P3", 1);
    EXPECT_EQ(forfeit.text.right(2), "W1");
    EXPECT_EQ(forfeit.background, LIGHT_COLOURS.forfeit_tint);
    EXPECT_EQ(forfeit.foreground, LIGHT_COLOURS.win);
    EXPECT_EQ(round_tip("P3", 1), "Round 1 — forfeit with White against P4 (+:-)");
}

TEST_F(CrosstableView, ByesShowTheTranslatedWordAndTheirWorth) {
    // Installed before open() so that the cells are built with Serbian words.
    i18n::install("sr");
    open(six_players());
    const ReportCell& half = round_cell("P5", 2);
    EXPECT_EQ(half.text, i18n::tr("bye") + " 0.5");
    // Guards the comparison above: if the translation were missing, tr() and the English word
    // would agree and the test would prove nothing.
    EXPECT_NE(i18n::tr("bye"), "bye");
    EXPECT_EQ(half.background, LIGHT_COLOURS.bye_tint);
    EXPECT_EQ(round_tip("P5", 2), i18n::fill(i18n::tr("Round %s — bye worth %s"), {"2", "0.5"}));
    // The pairing bye is worth a full point and is written "1", without a decimal part.
    EXPECT_EQ(round_cell("P5", 5).text, i18n::tr("bye") + " 1");
}

// P4 has no entry at all in round 2. That differs from a round still to come: it shows a dash in
// the muted colour and has a tip, but no background.
TEST_F(CrosstableView, ARoundWithoutAPairingIsMuted) {
    open(six_players());
    const ReportCell& absent = round_cell("P4", 2);
    EXPECT_EQ(absent.text, "-");
    EXPECT_EQ(absent.foreground, LIGHT_COLOURS.muted);
    EXPECT_FALSE(absent.background.isValid());
    EXPECT_EQ(round_tip("P4", 2), "Round 2 — not paired");
}

TEST_F(CrosstableView, AWithdrawnPlayersFirstFourCellsAreFaded) {
    theme::apply("dark");
    open(six_players());
    const ReportTableModel& model = *view->crosstable_model;
    const int row = row_of(model, NAME, "P4");
    for (int column : {RANK, NAME, TITLE, RATING}) EXPECT_EQ(model.cell(row, column).foreground, DARK_COLOURS.faded);
    EXPECT_EQ(model.cell(row, TITLE).text, "FM");
    EXPECT_EQ(model.cell(row, RATING).text, "1850");
    // P4 lost round 1 by forfeit, so the loss colour is expected. Fading stops at the rating
    // column.
    EXPECT_EQ(model.cell(row, FIRST_ROUND).foreground, DARK_COLOURS.loss) << "results keep their colours";
    EXPECT_EQ(model.cell(row_of(model, NAME, "P1"), RATING).text, "") << "unrated";
}

// Forfeits do not count as colours. P3 had White in rounds 1 and 4 and Black in 2, 3 and 5, but
// round 1 was a forfeit, so the difference is 1 - 3 = -2. P4 likewise drops its forfeited Black
// and is left with one of each, shown as "+0".
TEST_F(CrosstableView, ColourDetailsTellStreaksDifferencesAndByes) {
    i18n::install("sr");
    open(six_players());
    EXPECT_EQ(headers(*view->colour_model),
              QStringList({i18n::tr("No."), i18n::tr("Name"), i18n::tr("White"), i18n::tr("Black"), i18n::tr("Diff"),
                           i18n::tr("Colour history"), i18n::tr("Streak"), i18n::tr("Due next"), i18n::tr("Byes")}));
    EXPECT_EQ(colour_cell("P6", STREAK).text, "3 × " + i18n::tr("Black"));
    EXPECT_EQ(colour_cell("P6", STREAK).foreground, LIGHT_COLOURS.draw);
    EXPECT_EQ(colour_cell("P6", HISTORY).text, "BBB");
    // P1 had Black in round 4 and White in round 5, so the current run is one game long and is
    // shown as a dash.
    EXPECT_EQ(colour_cell("P1", STREAK).text, "—") << "a streak of one";
    EXPECT_EQ(colour_cell("P1", DIFF).text, "+3");
    // The colour goes by the size of the difference, not its sign: +3 and -2 are marked alike, and
    // 0 is left unmarked.
    EXPECT_EQ(colour_cell("P1", DIFF).foreground, LIGHT_COLOURS.loss);
    EXPECT_EQ(colour_cell("P3", DIFF).text, "-2");
    EXPECT_EQ(colour_cell("P3", DIFF).foreground, LIGHT_COLOURS.loss);
    EXPECT_EQ(colour_cell("P4", DIFF).text, "+0");
    EXPECT_FALSE(colour_cell("P4", DIFF).foreground.isValid());
    EXPECT_EQ(colour_cell("P5", BYES).text,
              i18n::tr("R") + "2 " + i18n::tr("half point") + ", " + i18n::tr("R") + "5 " + i18n::tr("full point"));
    EXPECT_EQ(colour_cell("P1", BYES).text, "—");
    const ReportTableModel& colours = *view->colour_model;
    EXPECT_EQ(colours.data(colours.index(0, NUMBER), Qt::ToolTipRole).toString(),
              i18n::tr("Tournament pairing number"));
    EXPECT_FALSE(colours.data(colours.index(0, PLAYER), Qt::ToolTipRole).isValid());
    // A fixed-width font keeps the letters of different players' histories under each other.
    EXPECT_EQ(view->colour_model->data(view->colour_model->index(0, HISTORY), Qt::FontRole).value<QFont>().family(),
              "Monospace");
}

TEST_F(CrosstableView, ColourDetailsFollowTheColourReportOrder) {
    open(six_players());
    const Json report = colour_balance_report(app->tournament()->get_info());
    // Fatal, because the loop below indexes the report by the model's row numbers.
    ASSERT_EQ(view->colour_model->rowCount(), static_cast<int>(report.size()));
    // Compares pairing numbers row by row, so the view may not sort or drop rows on its own.
    for (int row = 0; row < view->colour_model->rowCount(); ++row)
        EXPECT_EQ(view->colour_model->cell(row, NUMBER).text,
                  QString::number(int_or(report[static_cast<std::size_t>(row)], "id", 0)));
}

TEST_F(CrosstableView, ThemeChoosesTheColourTable) {
    for (const char* colours : {"dark", "light"}) {
        SCOPED_TRACE(colours);
        theme::apply(colours);
        // Compares addresses, not values: colours() has to return the very table the theme stands
        // for, not a copy.
        EXPECT_EQ(&quorvane::colours(), std::string(colours) == "dark" ? &DARK_COLOURS : &LIGHT_COLOURS);
    }
}

// Runs without the fixture, so it sets the language itself. A strength of "none" drops the
// brackets, and a colour other than W or B gives a dash whatever the strength.
TEST(CrosstableTexts, PreferenceByeAndByeKind) {
    i18n::install("en");
    struct Preference {
        const char* preference;
        const char* strength;
        const char* text;
    };
    const Preference preferences[] = {
        {"W", "absolute", "White (absolute)"}, {"B", "strong", "Black (strong)"}, {"B", "mild", "Black (mild)"},
        {"W", "none", "White"},                {"", "none", "—"},              {"X", "strong", "—"},
    };
    for (const Preference& c : preferences) {
        SCOPED_TRACE(std::string(c.preference) + " " + c.strength);
        EXPECT_EQ(preference_text(c.preference, c.strength), c.text);
    }
    EXPECT_EQ(bye_text(0.5), "bye 0.5");
    EXPECT_EQ(bye_text(1.0), "bye 1");
    const std::pair<const char*, const char*> kinds[] = {
        {"pab", "full point"}, {"half", "half point"}, {"zero", "zero"}, {"requested", "requested"}};
    for (const auto& [kind, name] : kinds) EXPECT_EQ(bye_name(kind), name) << kind;
}

TEST_F(CrosstableView, RankAndNameStayWhileTheRoundsScroll) {
    Json info = six_players(30);  // thirty round columns: wider than the window
    const QString long_name = "Stojanović-Petrović Aleksandar";
    // Renames P1, so row_of() could no longer find that player under the old name in this test.
    info["lop"][0]["name"] = long_name.toStdString();
    open(info);
    FrozenColumnsView& table = *view->crosstable_table;
    app->showNormal();
    app->resize(700, 400);
    // The new size reaches the layout through events; widths and scroll ranges read before this
    // could still be the old ones.
    QCoreApplication::processEvents();
    QTableView& frozen = *table.frozen_part();
    ASSERT_TRUE(frozen.isVisible());
    EXPECT_EQ(frozen.width(), table.columnWidth(RANK) + table.columnWidth(NAME));
    // The frozen part runs over the same columns as the table and hides those from FROZEN_COLUMNS
    // on, so both use the same column numbers.
    for (int column = 0; column < view->crosstable_model->columnCount(); ++column)
        EXPECT_EQ(frozen.isColumnHidden(column), column >= Crosstable::FROZEN_COLUMNS) << column;

    QScrollBar& sideways = *table.horizontalScrollBar();
    // Without room to scroll, the checks below would pass without testing anything.
    ASSERT_GT(sideways.maximum(), 0);
    const QPoint before = frozen.pos();
    sideways.setValue(sideways.maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(frozen.pos(), before);
    // The frozen part must not scroll inside itself either; an unmoved frame alone would not show
    // that.
    EXPECT_EQ(frozen.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen.columnWidth(NAME), table.columnWidth(NAME));
    EXPECT_GT(table.columnWidth(NAME), table.fontMetrics().horizontalAdvance(long_name))
        << "the name keeps its width when the rounds need more room than there is";
    EXPECT_FALSE(table.isSortingEnabled());
}

// The frozen part covers the left edge of the table. Scrolling just far enough to bring a cell
// into the viewport could leave it underneath, so after each key press the cell's left edge must
// lie at or beyond the frozen width.
TEST_F(CrosstableView, KeysLeftwardsNeverHideAColumnUnderTheFrozenOnes) {
    open(six_players(30));
    app->showNormal();
    app->resize(700, 400);
    QCoreApplication::processEvents();
    FrozenColumnsView& table = *view->crosstable_table;
    const int last = view->crosstable_model->columnCount() - 1;
    table.setFocus();
    // Starts at the far right with the view scrolled to its end, so the walk to the left has to
    // scroll back over the whole range of rounds.
    table.setCurrentIndex(view->crosstable_model->index(0, last));
    table.horizontalScrollBar()->setValue(table.horizontalScrollBar()->maximum());
    const int frozen_width = table.frozen_part()->width();
    for (int column = last - 1; column >= Crosstable::FROZEN_COLUMNS; --column) {
        QTest::keyClick(&table, Qt::Key_Left);
        // Fatal, since one press that did not move by exactly one column would put all later steps
        // out of line.
        ASSERT_EQ(table.currentIndex().column(), column);
        EXPECT_GE(table.visualRect(table.currentIndex()).left(), frozen_width) << column;
    }
}

TEST_F(CrosstableView, TheExportButtonPreselectsTheCrossTable) {
    open(six_players());
    QString suggested;
    // Has to be in place before the click, because the dialog is modal and the click does not
    // return until it is closed. The text it fills in is declared earlier and so outlives the
    // watch.
    auto answer = test::ModalWatch::on<QFileDialog>([&suggested](QFileDialog* dialog) {
        suggested = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        dialog->reject();
    });
    QTest::mouseClick(app->findChild<QPushButton*>("export_button"), Qt::LeftButton);
    EXPECT_EQ(suggested, "Test-crosstable");
}

TEST_F(CrosstableView, TheColourDetailsFillTheWidthWhenTheirTabIsShown) {
    open(six_players());
    app->showNormal();
    app->resize(1280, 800);
    QCoreApplication::processEvents();
    app->grab();  // the first tab painted before the second is shown, as an arbiter would
    app->findChild<QTabWidget*>("tabs")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    FrozenColumnsView& table = *view->colour_table;
    // Equal lengths mean that the columns neither leave a gap at the right nor run past the edge.
    EXPECT_EQ(table.horizontalHeader()->length(), table.viewport()->width());
}

TEST_F(CrosstableView, TheFrozenPartScrollsUpAndDownWithTheTable) {
    Json info = six_players();
    // Adds 54 players without any games, sixty rows in all, so that the table is taller than the
    // window.
    for (int id = 7; id <= 60; ++id)
        info["lop"].push_back({{"id", id}, {"name", "P" + std::to_string(id)}, {"title", ""}, {"club", ""},
                               {"rating", "0"}});
    open(info);
    app->showNormal();
    app->resize(900, 400);
    QCoreApplication::processEvents();
    FrozenColumnsView& table = *view->crosstable_table;
    // Ensures there is something to scroll; with a maximum of 0 both comparisons below would hold
    // trivially.
    ASSERT_GT(table.verticalScrollBar()->maximum(), 0);
    table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
    EXPECT_EQ(table.frozen_part()->verticalScrollBar()->value(), table.verticalScrollBar()->value());
    // The link works both ways: moving the frozen part has to move the table too.
    table.frozen_part()->verticalScrollBar()->setValue(0);
    EXPECT_EQ(table.verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace quorvane
