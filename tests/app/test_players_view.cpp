// The players view: the list, the form in its two states, in-place edits,
// withdrawal and removal, each change written back by the main window.
#include "app/i18n.h"
#include "app/main_window.h"
#include "modal_answers.h"
#include "app/views/players_view.h"
#include "qstring_printer.h"
#include "settings_sandbox.h"
#include "support/helpers.h"
#include "app/theme/theme.h"
#include "app/widgets/drag_rows_table.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUndoStack>
#include <QValidator>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// Drives the players view through its widgets and compares what the table shows with the
// tournament record in memory and the JSON file on disk. The fixture loads a small tournament,
// builds the window object and attaches the view to its editor; its helpers then find widgets by
// object name and type, select and click. A modal question blocks the click that opens it, so a
// test arms the answer before clicking and reads what was asked afterwards. Helpers look a row up
// by the id it shows, because a row's position can differ from the record's place in the list. The
// enumerators number the table's columns from left to right, so they have to follow any change in
// column order.
enum Column { ID, NAME, RATING, TITLE, CLUB, FIDE_ID, FEDERATION, BIRTH_DATE, SEX, STATUS, REQUEST, REMOVE };

// Six players: 1-4 played round 1, 5 only had the bye, 6 never appeared.
// Player 3 is stored the way older files have it: numeric rating, no club.
const char* const TOURNAMENT = R"({
    "name": "Club Championship", "location": "", "date": "05.03.2026", "rounds": 5, "path": null,
    "pairing_system": {"key": "scheveningen", "name": "Scheveningen System"},
    "first_table_color": "white", "bye_points": 1.0, "tiebreaks": null,
    "acceleration": {"mode": "none", "rounds": 2},
    "lop": [
        {"id": 1, "name": "Ilić Ana", "title": "IM", "club": "ŠK Novi Sad", "rating": "2105", "fide_id": "931"},
        {"id": 2, "name": "Morvath Pel", "title": "", "club": "", "rating": "1980"},
        {"id": 3, "name": "Tisane", "title": "", "rating": 1500},
        {"id": 4, "name": "Van der Berg Jan", "title": "FM", "club": "Delft", "rating": "2200", "withdrawn": true},
        {"id": 5, "name": "Byeonly Bo", "title": "", "club": "", "rating": "0"},
        {"id": 6, "name": "Never Played", "title": "", "club": "", "rating": "1200"}
    ],
    "rounds_played": [{"round": 1, "pairings": [
        {"white_id": 1, "black_id": 2, "result": "1-0"},
        {"white_id": 3, "black_id": 4, "result": "0.5-0.5"},
        {"bye": 5, "type": "pab"}]}]
})";

// GoogleTest builds a new fixture object for each test, so a record changed or a row moved in one
// test does not reach the next.
class PlayersView : public ::testing::Test {
protected:
    // The order matters: the file must exist before it is loaded, the window object is built from
    // the loaded tournament, and the view needs both that object's editor and a host widget with a
    // layout.
    void SetUp() override {
        path = scratch.file("club.json");
        test::write_file(path, TOURNAMENT);
        Tournament loaded;
        // A failed load ends SetUp here, and GoogleTest then skips the test body, so no test runs
        // against a view that was never built.
        ASSERT_EQ(loaded.load(path), std::nullopt);
        loaded.save();  // as the program writes it, so that memory and disk agree from the start
        app = std::make_unique<Ui>(loaded);
        host = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(host.get());
        view = std::make_unique<Player>(*app->editor());
        view->setupGUI(host.get(), layout);
        host->resize(1000, 600);
        // Showing the host gives the table real geometry, which the tests need to click at a
        // cell's position and to measure columns.
        host->show();
    }

    // Searches the host's whole widget tree for an object of type T with this name. A missing
    // widget is recorded as a failure under its name, and null is returned.
    template <typename T>
    T* child(const char* name) {
        T* found = host->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Returns a reference to the live record, so a test that writes through it or through
    // players() changes the data without the view or the undo stack taking part. A test that wants
    // to compare later has to take a copy.
    Json& info() { return app->tournament()->get_info(); }
    Json& players() { return info()["lop"]; }
    Json on_disk() const { return Json::parse(test::read_file(path)); }
    QTableWidget* table() { return child<QTableWidget>("table"); }
    QString text(const char* field) { return child<QLineEdit>(field)->text(); }

    // Uses insert() rather than setText() because insert() is subject to the field's validator, as
    // typing is. Text the validator refuses does not get in.
    void type(const char* field, const QString& text) {
        QLineEdit* edit = child<QLineEdit>(field);
        edit->clear();
        edit->insert(text);
    }

    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    // Adds the player in the form; round 1 is recorded, so he is a late entry
    // whose missed round counts as a zero-point bye.
    void add_late_entry() {
        // The watch is set up before the click, because the click does not return until the
        // question is closed. It must stay in scope until then, hence the named variable.
        auto answer = test::ModalWatch::on<QMessageBox>([](QMessageBox* box) {
            if (auto* zero = box->findChild<QPushButton*>("zero_byes_button")) zero->click();
        });
        click("main_button");
    }

    // Compares the id as displayed, so it still finds the player after rows were dragged. Gives -1
    // when no row shows the id; click_remove() turns that into a failure.
    int row_of(int id) {
        for (int row = 0; row < table()->rowCount(); ++row)
            if (table()->item(row, ID)->text() == QString::number(id)) return row;
        return -1;
    }

    void select(int id) { table()->setCurrentCell(row_of(id), NAME); }

    // A click on the row's remove button, drawn in its cell.
    void press_remove(int id) { click_remove(row_of(id)); }

    // Works on a row position rather than an id, so that a test can press the button of whatever
    // row now stands there. A failed assertion leaves only this helper; the calling test goes on.
    void click_remove(int row) {
        ASSERT_GE(row, 0);
        QTableWidgetItem* remove = table()->item(row, REMOVE);
        ASSERT_NE(remove, nullptr);
        // The click below goes to a point in the viewport, so the cell must be scrolled into view
        // first; the remove column is the last one and can lie beyond the right edge.
        table()->scrollToItem(remove);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualItemRect(remove).center());
        // Lets work that the click has queued finish before the caller looks at the result.
        QCoreApplication::processEvents();
    }

    // Removes a player who never played, answering Yes to the question.
    void delete_player(int id) {
        auto seen = test::answer_next_message_box(QMessageBox::Yes);
        press_remove(id);
        EXPECT_TRUE(seen->shown);
    }

    // Ids in displayed order, leaving out rows that are hidden. A search hides rows and leaves
    // them in the table, so rowCount() alone would not show its effect.
    std::vector<int> shown_ids() {
        std::vector<int> shown;
        for (int row = 0; row < table()->rowCount(); ++row)
            if (!table()->isRowHidden(row)) shown.push_back(table()->item(row, ID)->text().toInt());
        return shown;
    }

    // Ids in the order of the stored list, whatever the table shows. A record without a usable id
    // appears as -1 and so cannot pass for a real player.
    std::vector<long long> ids() {
        std::vector<long long> found;
        for (const Json& player : players()) found.push_back(int_or(player, "id", -1));
        return found;
    }

    // Compares the whole tournament, not just the changed player. This holds only because SetUp
    // saved once after loading; otherwise differences in how the file was first written could show
    // up here.
    void expect_saved() { EXPECT_EQ(on_disk(), info()) << "every change is written at once"; }

    // Members are destroyed in reverse order, so the view goes before the host and before the
    // window object whose editor it was given, and the scratch directory outlives them all.
    test::SettingsSandbox settings;
    test::ScratchDir scratch;
    std::string path;
    std::unique_ptr<Ui> app;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<Player> view;
};

TEST_F(PlayersView, ListShowsTheEntryList) {
    EXPECT_EQ(child<QLabel>("list_title")->text(),
              i18n::fill(i18n::tr("Players — %s entered, %s active"), {"6", "5"}));
    ASSERT_EQ(table()->rowCount(), 6);
    ASSERT_EQ(table()->columnCount(), 12);
    EXPECT_EQ(table()->horizontalHeaderItem(REMOVE)->text(), QString());

    struct Case {
        int row;
        std::vector<QString> cells;
    };
    const std::vector<Case> cases = {
        {0, {"1", "Ilić Ana", "2105", "IM", "ŠK Novi Sad", "931", "", "", "", i18n::tr("active")}},
        {2, {"3", "Tisane", "1500", "", "", "", "", "", "", i18n::tr("active")}},
        {3, {"4", "Van der Berg Jan", "2200", "FM", "Delft", "", "", "", "", i18n::tr("withdrawn")}},
    };
    // Each list of cells must have ten entries, from ID to STATUS, as the column is used directly
    // as its index. Row 2 shows that a rating stored as the number 1500 appears as text and that a
    // missing club gives an empty cell.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        for (int column = ID; column <= STATUS; ++column)
            EXPECT_EQ(table()->item(c.row, column)->text(), c.cells[static_cast<std::size_t>(column)]) << column;
    }
    // The id and the status cannot be edited in place; the columns between them can. Name and club
    // are the two columns that are not centred.
    for (int column = ID; column <= STATUS; ++column) {
        SCOPED_TRACE(column);
        const QTableWidgetItem* item = table()->item(0, column);
        EXPECT_EQ(bool(item->flags() & Qt::ItemIsEditable), column != ID && column != STATUS);
        EXPECT_EQ(item->textAlignment() == Qt::AlignCenter, column != NAME && column != CLUB);
    }
    const QTableWidgetItem* remove = table()->item(0, REMOVE);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "✕");
    EXPECT_EQ(remove->toolTip(), i18n::tr("Remove, or withdraw if they have already played."));
    EXPECT_FALSE(remove->flags() & Qt::ItemIsEditable);
}

// The name column takes the free width, but a narrow window scrolls the list
// sideways rather than cut a name; widened again, the column stretches again.
TEST_F(PlayersView, NamesAreNeverCut) {
    QHeaderView* header = table()->horizontalHeader();
    // The cast is needed because QTableView makes sizeHintForColumn() protected, while it is
    // public in QAbstractItemView. The hint is the width the widest name asks for.
    const int longest = static_cast<QAbstractItemView*>(table())->sizeHintForColumn(NAME);
    struct Case {
        int width;
        QHeaderView::ResizeMode mode;
    };
    // Narrow comes first and wide second, so the second pass also proves that the column returns
    // to stretching after it was sized to its contents.
    for (const Case& c : {Case{700, QHeaderView::ResizeToContents}, Case{1800, QHeaderView::Stretch}}) {
        SCOPED_TRACE(c.width);
        host->resize(c.width, 600);
        // The new size reaches the header through events, so they have to be handled before its
        // mode and width are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(header->sectionResizeMode(NAME), c.mode);
        EXPECT_GE(header->sectionSize(NAME), longest);
    }
}

// Row 3 holds player 4, the one stored as withdrawn, and row 0 an active player. An active row has
// no brush of its own and so takes its text colour from the palette.
TEST_F(PlayersView, WithdrawnRowsAreFaded) {
    const int level = theme::is_dark() ? 150 : 130;
    for (int column = ID; column <= STATUS; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(table()->item(3, column)->foreground().color(), QColor(level, level, level));
        EXPECT_EQ(table()->item(0, column)->foreground().style(), Qt::NoBrush);
    }
}

// A name not typed in the form is split at a report's comma, else before its last word.
TEST_F(PlayersView, EditSelectedSplitsANameBeforeItsFirstName) {
    // The name is changed directly in the record, which the table does not notice, so the list has
    // to be filled again before the row is used.
    players()[1]["name"] = "Morvath Szabo, Pel Ede";
    view->fill_list_with_players();
    struct Case {
        int id;
        QString last;
        QString first;
        QString rating;
    };
    // A name of one word goes whole into the last name and leaves the first name empty. With
    // several words and no comma, only the last word is the first name: "Van der Berg Jan" gives
    // "Van der Berg" and "Jan".
    const std::vector<Case> cases = {
        {1, "Ilić", "Ana", "2105"},
        {2, "Morvath Szabo", "Pel Ede", "1980"},
        {3, "Tisane", "", "1500"},
        {4, "Van der Berg", "Jan", "2200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        select(c.id);
        click("edit_button");
        EXPECT_EQ(text("last_name_edit"), c.last);
        EXPECT_EQ(text("first_name_edit"), c.first);
        EXPECT_EQ(text("rating_edit"), c.rating);
        EXPECT_EQ(view->editing_id, c.id);
        EXPECT_EQ(child<QPushButton>("main_button")->text(), i18n::tr("Save changes"));
        EXPECT_EQ(child<QLabel>("form_title")->text(), i18n::fill(i18n::tr("Edit player #%s"), {QString::number(c.id)}));
    }
    // The form still holds the last case, player 4, so title and club are checked against that
    // record.
    EXPECT_EQ(text("title_edit"), "FM");
    EXPECT_EQ(text("club_edit"), "Delft");
}

// What was typed in the form's two fields comes back into them, however many words each has.
TEST_F(PlayersView, EditSelectedLoadsTheNameAsTyped) {
    // Both first names have two words, so splitting the joined name would go wrong: "Ilić Ana
    // Marija" would come back as "Ilić Ana" and "Marija". The test passes only if the two parts
    // are kept separately.
    const std::pair<QString, QString> names[] = {{"van der Berg", "Jan Willem"}, {"Ilić", "Ana Marija"}};
    for (const auto& [last, first] : names) {
        SCOPED_TRACE(last.toStdString());
        type("first_name_edit", first);
        type("last_name_edit", last);
        add_late_entry();
        // A new player is appended, so the last record is the one just added, whatever id it
        // received.
        select(static_cast<int>(int_or(players().back(), "id", 0)));
        click("edit_button");
        EXPECT_EQ(text("last_name_edit"), last);
        EXPECT_EQ(text("first_name_edit"), first);
        click("main_button");
        EXPECT_EQ(players().back()["name"], (last + " " + first).toStdString());
        select(static_cast<int>(int_or(players().back(), "id", 0)));
        click("edit_button");
        EXPECT_EQ(text("last_name_edit"), last) << "saved unchanged, loaded the same";
        // The next pass adds another player, and the main button adds only when no player is being
        // edited, so the form must first leave the edit state.
        click("clear_button");
    }
}

// The FIDE ID is not touched here and must survive the save. Spaces around the first name are
// trimmed, an emptied club is stored as an empty string rather than removed, and the two name
// parts are added next to the joined name.
TEST_F(PlayersView, SavingAnEditKeepsTheRecordsOtherKeys) {
    select(1);
    click("edit_button");
    type("first_name_edit", " Ana Marija ");
    type("rating_edit", "2111");
    type("club_edit", "");
    click("main_button");
    EXPECT_EQ(players()[0], Json::parse(R"({"id": 1, "name": "Ilić Ana Marija", "title": "IM", "club": "",
                                            "rating": "2111", "fide_id": "931",
                                            "last_name": "Ilić", "first_name": "Ana Marija"})"));
    // Still six records: the edit replaced player 1's data in place and did not append a second
    // entry.
    EXPECT_EQ(players().size(), 6u);
    EXPECT_FALSE(view->editing_id);
    EXPECT_EQ(child<QPushButton>("main_button")->text(), i18n::tr("Add player"));
    EXPECT_EQ(child<QLabel>("form_title")->text(), i18n::tr("Add player"));
    EXPECT_EQ(text("first_name_edit"), "");
    EXPECT_EQ(table()->item(0, NAME)->text(), "Ilić Ana Marija");
    expect_saved();
}

TEST_F(PlayersView, AddingTakesTheNextIdAndNoTeam) {
    // With player 6 gone the highest id is 5, so the first addition receives 6 again and the
    // second 7.
    delete_player(6);
    type("first_name_edit", "Ana");
    type("last_name_edit", "Ilić");
    // The title is stored trimmed and in capitals, and a rating left blank is stored as the text
    // "0".
    type("title_edit", " wgm ");
    add_late_entry();
    EXPECT_EQ(players().back(),
              Json::parse(R"({"id": 6, "name": "Ilić Ana", "title": "WGM", "club": "", "rating": "0",
                              "last_name": "Ilić", "first_name": "Ana"})"));
    type("first_name_edit", "Bo");
    type("last_name_edit", "Kern");
    type("rating_edit", "1800");
    add_late_entry();
    EXPECT_EQ(ids(), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(text_or(players().back(), "rating", ""), "1800");
    EXPECT_FALSE(has_member(players().back(), "team")) << "the players view knows no teams";
    EXPECT_EQ(table()->rowCount(), 7);
    // Five players were left after the deletion and two were added, which makes seven; player 4 is
    // withdrawn, so six are active.
    EXPECT_EQ(child<QLabel>("list_title")->text(),
              i18n::fill(i18n::tr("Players — %s entered, %s active"), {"7", "6"}));
    expect_saved();
}

TEST_F(PlayersView, MissingNameWarnsAndKeepsTheFormAndItsState) {
    select(2);
    click("edit_button");
    // Two spaces count as no name at all, so the check has to look at the trimmed text.
    type("first_name_edit", "  ");
    // A copy, not a reference; a reference would follow the live record and the later comparison
    // could not fail.
    const Json before = info();
    auto seen = test::answer_next_message_box();
    click("main_button");
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, i18n::tr("Missing fields"));
    EXPECT_EQ(seen->text, i18n::tr("First name and last name are both required."));
    EXPECT_EQ(info(), before);
    EXPECT_EQ(view->editing_id, 2);
    EXPECT_EQ(text("last_name_edit"), "Morvath");
    EXPECT_EQ(text("rating_edit"), "1980");
}

TEST_F(PlayersView, WithoutASelectionEditAndWithdrawAskForOne) {
    struct Case {
        const char* button;
        QString title;
    };
    for (const Case& c : std::vector<Case>{{"edit_button", i18n::tr("Edit player")},
                                           {"withdraw_button", i18n::tr("Withdraw")}}) {
        SCOPED_TRACE(c.button);
        // A cell of -1, -1 clears the current cell. It is done in each pass so that both buttons
        // start without a selection.
        table()->setCurrentCell(-1, -1);
        const Json before = info();
        auto seen = test::answer_next_message_box();
        click(c.button);
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, c.title);
        EXPECT_EQ(seen->text, i18n::tr("Select a player first."));
        EXPECT_EQ(info(), before);
        EXPECT_FALSE(view->editing_id);
    }
}

TEST_F(PlayersView, WithdrawAndReinstateToggle) {
    select(2);
    // Only withdrawing is given a dialog answer; the second click below, which reinstates the
    // player, is made without one.
    auto confirmed = test::answer_next_dialog({});
    click("withdraw_button");
    EXPECT_TRUE(confirmed->shown);
    EXPECT_TRUE(app->tournament()->is_withdrawn(2));
    // The row is looked up again after the change, and the item is fetched anew rather than kept,
    // because a refill of the list may replace the items.
    EXPECT_EQ(table()->item(row_of(2), STATUS)->text(), i18n::tr("withdrawn"));
    EXPECT_NE(table()->item(row_of(2), NAME)->foreground().style(), Qt::NoBrush);
    EXPECT_EQ(child<QLabel>("list_title")->text(),
              i18n::fill(i18n::tr("Players — %s entered, %s active"), {"6", "4"}));
    expect_saved();

    select(2);
    click("withdraw_button");
    EXPECT_FALSE(app->tournament()->is_withdrawn(2));
    EXPECT_EQ(table()->item(row_of(2), STATUS)->text(), i18n::tr("active"));
    expect_saved();
}

// Deleting asks first, keeps the others' ids, and can be undone.
TEST_F(PlayersView, RemovingAPlayerWhoNeverPlayedAsksAndCanBeUndone) {
    // The refusal comes first, while player 6 still exists, and shows that No, also the default
    // button, leaves the list at six.
    auto refused = test::answer_next_message_box(QMessageBox::No);
    press_remove(6);
    EXPECT_TRUE(refused->shown);
    EXPECT_EQ(refused->title, i18n::tr("Delete player"));
    EXPECT_EQ(refused->text, i18n::fill(i18n::tr("Delete %s from the entry list?"), {"Never Played"}));
    EXPECT_EQ(refused->default_button, QMessageBox::No);
    EXPECT_EQ(players().size(), 6u);

    delete_player(6);
    EXPECT_EQ(ids(), (std::vector<long long>{1, 2, 3, 4, 5}));
    EXPECT_EQ(table()->rowCount(), 5);
    expect_saved();

    // One undo step brings the whole record back at its old place, index 5, and the undo itself is
    // written to disk too.
    app->undo_action->trigger();
    EXPECT_EQ(ids(), (std::vector<long long>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(text_or(players()[5], "name", ""), "Never Played");
    expect_saved();
}

TEST_F(PlayersView, RemovingAPlayerWithGamesOffersWithdrawal) {
    struct Case {
        const char* name;
        int id;
        QMessageBox::StandardButton answer;
        bool withdrawn;
    };
    // The order counts, as the cases share one tournament: player 5 must still be active after No
    // for the following Yes to mean anything. A bye alone is enough to count as having played.
    const std::vector<Case> cases = {
        {"only a bye, No", 5, QMessageBox::No, false},
        {"only a bye, Yes", 5, QMessageBox::Yes, true},
        {"played a game, Yes", 2, QMessageBox::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto seen = test::answer_next_message_box(c.answer);
        press_remove(c.id);
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, i18n::tr("This player has games"));
        const QString name = QString::fromStdString(text_or(*app->tournament()->player_by_id(c.id), "name", ""));
        EXPECT_EQ(seen->text, i18n::fill(i18n::tr("%s has already played. Deleting them would invalidate the "
                                                  "rounds already recorded.\n\nWithdraw them instead?"),
                                         {name}));
        // Yes is the default here, unlike in the question about deleting, where it is No.
        EXPECT_EQ(seen->default_button, QMessageBox::Yes);
        EXPECT_EQ(players().size(), 6u) << "a player with a recorded round is never deleted";
        EXPECT_EQ(app->tournament()->is_withdrawn(c.id), c.withdrawn);
        expect_saved();
    }
}

// Setting an item's text raises the same change signal as finishing an edit in the cell. Nothing
// is trimmed or checked in these four columns: "abc" is kept as a rating, and the club keeps its
// outer spaces.
TEST_F(PlayersView, CellEditsAreStoredAsTyped) {
    struct Case {
        int column;
        const char* key;
        QString typed;
    };
    const std::vector<Case> cases = {
        {NAME, "name", "Ilić-Kovač Ana"},
        {RATING, "rating", "abc"},
        {TITLE, "title", "WGM"},
        {CLUB, "club", " ŠK Bačka "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        table()->item(0, c.column)->setText(c.typed);
        EXPECT_EQ(member(players()[0], c.key), c.typed.toStdString());
        expect_saved();
    }
    // Player 3's rating must still be the number 1500; had the record been rewritten from the
    // table's text, it would be the string "1500" and the comparison would fail.
    EXPECT_EQ(member(players()[2], "rating"), 1500) << "other records untouched";
}

// FIDE fields typed into the list are checked: a value is kept in its stored form,
// empty text removes the key, anything else is refused with its reason.
TEST_F(PlayersView, FideFieldsAreCheckedBeforeTheyAreStored) {
    struct Case {
        int column;
        const char* key;
        QString typed;
        Json stored;  // null: the key is absent
        QString refusal;
    };
    // The cases run in order on player 2, so a refused value leaves what an earlier case stored:
    // "SR" leaves "SRB", and 1997-02-29 leaves 1996-02-29, which is a leap day. A date with
    // slashes is accepted and stored with dashes, while day-first order is refused.
    const std::vector<Case> cases = {
        {FIDE_ID, "fide_id", "14109603", "14109603", {}},
        {FIDE_ID, "fide_id", "", Json(), {}},
        {FIDE_ID, "fide_id", "123456789012", Json(), i18n::tr("A FIDE ID is a number of up to 11 digits.")},
        {FEDERATION, "federation", "srb", "SRB", {}},
        {FEDERATION, "federation", "SR", "SRB", i18n::tr("A federation is three letters, such as SRB.")},
        {BIRTH_DATE, "birth_date", "1996-02-29", "1996-02-29", {}},
        {BIRTH_DATE, "birth_date", "1997-02-29", "1996-02-29",
         i18n::fill(i18n::tr("%s is no day of the calendar."), {"1997-02-29"})},
        {BIRTH_DATE, "birth_date", "1997/03/01", "1997-03-01", {}},
        {BIRTH_DATE, "birth_date", "01.03.1997", "1997-03-01",
         i18n::tr("A birth date is written YYYY-MM-DD, such as 1990-05-21.")},
        {SEX, "sex", "F", "f", {}},
        {SEX, "sex", "x", "f", i18n::tr("Sex is m or f.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const std::size_t undo_steps = app->editor()->undo_stack()->count();
        // An answer is armed even when none should be needed, so that an unexpected message is
        // noticed through shown instead of blocking the test.
        auto seen = test::answer_next_message_box();
        table()->item(1, c.column)->setText(c.typed);
        QCoreApplication::processEvents();  // the check runs once the cell's change is over
        EXPECT_EQ(seen->shown, !c.refusal.isEmpty());
        if (seen->shown) {
            EXPECT_EQ(seen->title, i18n::tr("Check the entry"));
            EXPECT_EQ(seen->text, c.refusal);
        }
        EXPECT_EQ(member(players()[1], c.key), c.stored);
        // After a refusal the cell must go back to the stored value and not keep the rejected
        // text; for an absent key it is empty.
        EXPECT_EQ(table()->item(1, c.column)->text().toStdString(), text_or(c.stored, ""));
        // An accepted value, removal of a key included, adds exactly one undo step; a refused one
        // adds none.
        EXPECT_EQ(app->editor()->undo_stack()->count(), undo_steps + (c.refusal.isEmpty() ? 1 : 0));
        expect_saved();
    }
    // The column's delegate is asked for an editor directly, so its validator can be tested
    // without opening a cell. Invalid, unlike Intermediate, means that the line edit does not
    // accept the keystroke.
    const QWidget* editor = table()->itemDelegateForColumn(FEDERATION)->createEditor(table(), {}, {});
    const auto* federation = qobject_cast<const QLineEdit*>(editor);
    ASSERT_NE(federation, nullptr);
    QString typed = "SRB1";
    int at = 0;
    EXPECT_EQ(federation->validator()->validate(typed, at), QValidator::Invalid) << "the cell takes letters only";
    // The test asked for this editor itself, outside the view's own editing, so it also deletes
    // it.
    delete editor;
}

TEST_F(PlayersView, CellsThatChangeNothingWriteNothing) {
    const std::string before = test::read_file(path);
    // Replacing the item raises a change even though the text is the same. The stored number 1500
    // must not become the string "1500", so the text has to be compared with the stored value
    // before anything is written.
    table()->setItem(2, RATING, new QTableWidgetItem("1500"));  // what a dragged row brings along
    EXPECT_EQ(member(players()[2], "rating"), 1500);
    // The status is derived from the record, so text put into its cell is not stored.
    table()->item(2, STATUS)->setText("whatever");
    EXPECT_EQ(test::read_file(path), before);
}

TEST_F(PlayersView, DraggedRowsChangeOnlyWhatIsShown) {
    const std::string before = test::read_file(path);
    auto* rows = qobject_cast<TableWidgetDragRows*>(table());
    ASSERT_NE(rows, nullptr);
    rows->setCurrentCell(2, NAME);
    rows->selectRow(2);
    // Row 2, player 3, moves to the top of the table, while the stored list keeps its order from 1
    // to 6.
    rows->move_selected_rows(0);
    EXPECT_EQ(rows->item(0, NAME)->text(), "Tisane");
    EXPECT_EQ(ids(), (std::vector<long long>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(test::read_file(path), before) << "moving a row is no edit";

    // The moved row keeps its button and still names its own player.
    auto seen = test::answer_next_message_box(QMessageBox::No);
    click_remove(0);
    EXPECT_TRUE(seen->shown);
    EXPECT_TRUE(seen->text.startsWith("Tisane "));
    // Player 3 now stands in row 0, yet the edit must reach the record at index 2. This fails if a
    // row number is used as an index into the stored list.
    rows->item(row_of(3), CLUB)->setText("Delft");
    EXPECT_EQ(member(players()[2], "club"), "Delft");
    EXPECT_EQ(table()->item(0, NAME)->text(), "Ilić Ana") << "the refill shows the list order again";
}

TEST_F(PlayersView, EditingARowWhosePlayerIsGoneIsIgnored) {
    // Index 5 is player 6. Erasing the record behind the view's back leaves its row in the table,
    // so the edit below names a player who no longer exists; it must neither be stored elsewhere
    // nor create a record.
    players().erase(players().begin() + 5);
    const Json before = info();
    table()->item(5, NAME)->setText("Somebody Else");
    EXPECT_EQ(info(), before);
}

TEST_F(PlayersView, SavingAnEditOfADeletedPlayerChangesNothing) {
    select(6);
    click("edit_button");
    // The form still has player 6 under edit when the record disappears. Saving must then not
    // bring the player back, and the form must return to its adding state.
    delete_player(6);
    type("first_name_edit", "Returned");
    click("main_button");
    EXPECT_EQ(ids(), (std::vector<long long>{1, 2, 3, 4, 5}));
    for (const Json& player : players()) EXPECT_NE(text_or(player, "name", ""), "Played Returned");
    EXPECT_FALSE(view->editing_id);
    EXPECT_EQ(child<QPushButton>("main_button")->text(), i18n::tr("Add player"));
    EXPECT_EQ(text("last_name_edit"), "");
}

// Letters typed in the list search for a player; no record changes.
TEST_F(PlayersView, TypingInTheListSearchesAndChangesNoRecord) {
    struct Case {
        const char* typed;
        std::vector<int> shown;
    };
    // "3" must not find player 1, whose FIDE ID 931 merely contains that digit. "a" leaves out
    // player 5, whose name has none, although the status reads "active", so the status is not
    // searched.
    const Case cases[] = {
        {"van", {4}},        // a name, in any case
        {"delft", {4}},      // a club
        {"3", {3}},          // a number is matched whole
        {"a", {1, 2, 3, 4, 6}},
        {"Stone47", {}},
    };
    const std::string before = test::read_file(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Typed letters are added to what the search field holds, so the field is emptied before
        // each case.
        child<QLineEdit>("search_edit")->clear();
        table()->setFocus();
        select(2);
        QTest::keyClicks(table(), c.typed);
        EXPECT_EQ(text("search_edit"), c.typed);
        EXPECT_EQ(shown_ids(), c.shown);
        // While a cell is being edited, indexWidget() returns its editor, so null means that the
        // keys did not open one.
        EXPECT_EQ(table()->indexWidget(table()->currentIndex()), nullptr) << "no cell opened for editing";
    }
    // QApplication::focusWidget() reports a widget only while its window is active, so the host is
    // made active first.
    QApplication::setActiveWindow(host.get());
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, child<QLineEdit>("search_edit"));
    EXPECT_EQ(test::read_file(path), before);
    EXPECT_EQ(text_or(players()[1], "name", ""), "Morvath Pel") << "the selected player keeps their name";

    // A player added while a search is in force is filtered like the others.
    type("first_name_edit", "Stone");
    type("last_name_edit", "Stone47");
    add_late_entry();
    EXPECT_EQ(shown_ids(), (std::vector<int>{7}));
    // Emptying the search shows all seven rows again, which proves that the filter had hidden them
    // and not removed them.
    child<QLineEdit>("search_edit")->clear();
    EXPECT_EQ(shown_ids().size(), 7u);
}

TEST_F(PlayersView, EditingStartsOnPurposeOnly) {
    struct Case {
        const char* name;
        std::function<void(QTableWidget*)> act;
        bool edits;
    };
    const std::vector<Case> cases = {
        {"F2", [](QTableWidget* t) { QTest::keyClick(t, Qt::Key_F2); }, true},
        {"Enter", [](QTableWidget* t) { QTest::keyClick(t, Qt::Key_Return); }, true},
        {"a letter", [](QTableWidget* t) { QTest::keyClick(t, Qt::Key_S); }, false},
        {"Ctrl+F", [](QTableWidget* t) { QTest::keyClick(t, Qt::Key_F, Qt::ControlModifier); }, false},
    };
    // AnyKeyPressed is not among the triggers, which leaves letters free for the search.
    EXPECT_EQ(table()->editTriggers(), QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    QApplication::setActiveWindow(host.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table()->setFocus();
        table()->setCurrentCell(row_of(2), NAME);
        c.act(table());
        EXPECT_EQ(table()->indexWidget(table()->currentIndex()) != nullptr, c.edits);
        if (c.edits) {
            // Escape goes to the open cell editor, which has the focus, and closes it without
            // storing anything, so the next case starts with no cell open.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>("search_edit"));
        }
        // The letter case leaves "s" in the search, which "Morvath Pel" does not contain; without
        // this the row of player 2 would stay hidden in the next case.
        child<QLineEdit>("search_edit")->clear();
    }
}

TEST_F(PlayersView, HintAppearsFromTheFirstClearing) {
    // The label is there from the start but empty, and clearing the form fills it.
    EXPECT_EQ(child<QLabel>("hint")->text(), QString());
    click("clear_button");
    EXPECT_EQ(child<QLabel>("hint")->text(), i18n::tr("Double-click a cell in the list to correct it."));
}

// Keys are sent one at a time, so the validator judges each of them. In "12a.5" the letter and the
// point are refused and 125 remains; in "40001" the last digit would exceed the limit, so 4000
// stays.
TEST_F(PlayersView, RatingFieldTakesOnlyWholeNumbersUpTo4000) {
    QLineEdit* rating = child<QLineEdit>("rating_edit");
    QTest::keyClicks(rating, "12a.5");
    EXPECT_EQ(rating->text(), "125");
    rating->clear();
    QTest::keyClicks(rating, "40001");
    EXPECT_EQ(rating->text(), "4000");
}

}  // namespace
}  // namespace quorvane
