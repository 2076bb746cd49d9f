// The setup wizard: rounds hint, Start rule, the entry list and the tournament it builds.
#include "app/i18n.h"
#include "modal_answers.h"
#include "qstring_printer.h"
#include "app/pairing_systems.h"
#include "settings_sandbox.h"
#include "app/tournament_setup_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// Drives the tournament setup window through its widgets, with typed keys, clicks and answered
// message boxes, and checks what it shows, stores and emits. A fixture holds one window at a time;
// its helpers find widgets by object name, so the tests depend on those names and not on the
// window's internals. A test opens a window for a pairing system, enters details and players, then
// reads the labels, the player records or the JSON of the tournament sent by the signal. Many
// tests loop over a table of cases and open a fresh window for each one.
const PairingSystem& entry(const std::string& key) {
    for (const PairingSystem& system : PAIRING_SYSTEMS)
        if (system.key == key) return system;
    throw std::invalid_argument(key);
}

// What is typed into the form for one player, before any trimming or defaults. The last three
// members have defaults, so a test names only what matters to it; a field left out is cleared in
// the form, not skipped.
struct NewPlayer {
    QString first;
    QString last;
    QString rating = {};
    QString title = {};
    QString club = {};
};

// The window under test plus helpers that act on it. Nothing is open until a test calls open(),
// and every other helper needs that call first.
class SetupWizard : public ::testing::Test {
protected:
    void open(const std::string& key) {
        // Opening again replaces the previous window and destroys it, so widget pointers taken
        // from the earlier one must not be used afterwards. Loops over cases rely on this to start
        // with an empty player list each time.
        wizard = std::make_unique<TournamentSetupWindow>(entry(key));
        // The window has to be on screen for the later isVisible() checks to tell an open window
        // from a closed one.
        wizard->show();
    }

    template <typename T>
    T* child(const char* name) {
        T* found = wizard->findChild<T*>(name);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // Use this helper for widgets that must exist; where absence is a valid result, the tests
        // call findChild directly, as this would record a failure.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Replaces the field's content with the text, as user input and not through setText(), so that
    // input restrictions on the field take part. An empty text sends no keys and just leaves the
    // field cleared.
    void type(const char* field, const QString& text) {
        QLineEdit* edit = child<QLineEdit>(field);
        edit->clear();
        // QTest types ASCII keys only; other letters arrive as one input.
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }

    // Overwrites all five text fields, so nothing from an earlier entry survives. It leaves the
    // team box alone: tests for team systems set that one themselves.
    void fill_form(const NewPlayer& player) {
        type("first_name_edit", player.first);
        type("last_name_edit", player.last);
        type("rating_edit", player.rating);
        type("title_edit", player.title);
        type("club_edit", player.club);
    }

    // Goes through the real button, so an entry the window refuses is not added and brings up its
    // message box. Nothing here checks that the player was accepted.
    void add(const NewPlayer& player) {
        fill_form(player);
        QTest::mouseClick(child<QPushButton>("add_button"), Qt::LeftButton);
    }

    void add_players(int count) {
        // Numbering restarts at 1 on each call, so two calls on one window enter Player1 twice.
        // The tests that count 1 + 8 = 9 players therefore also rely on equal names being
        // accepted.
        for (int i = 1; i <= count; ++i) add({"First", QString("Player%1").arg(i)});
    }

    void remove_row(int row) {
        auto* table = child<QTableWidget>("table");
        // The remove button sits in the last column, whose index depends on the system: 5 in a
        // table of six columns, 6 when there is a team column. Counting from the end works for
        // both.
        auto* button = qobject_cast<QPushButton*>(table->cellWidget(row, table->columnCount() - 1));
        // ASSERT leaves only this helper, not the calling test, which goes on with the row still
        // there.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Collects one key from every player record, in list order and as text, so the numeric id 1
    // compares as "1". A record without the key gives "?", which keeps a missing key apart from an
    // empty value.
    std::vector<std::string> field(const char* key) const {
        std::vector<std::string> values;
        for (const Json& player : wizard->players()) values.push_back(text_or(player, key, "?"));
        return values;
    }

    QString hint() { return child<QLabel>("rounds_hint")->text(); }
    int rounds() { return child<QSpinBox>("rounds_spin")->value(); }
    bool can_start() { return child<QPushButton>("start_button")->isEnabled(); }

    // Presses Start and returns the tournament it emitted, if any.
    std::optional<Json> start() {
        // Stays empty when Start emits nothing, for example because the entries were refused. The
        // connection lasts as long as the window and writes to the locals of this call, so call
        // start() once per opened window.
        std::optional<Json> built;
        bool visible_at_emit = false;
        QObject::connect(wizard.get(), &TournamentSetupWindow::tournament_ready, wizard.get(),
                         [&](const Tournament& tournament) {
                             // Takes the tournament's data while the signal is being delivered;
                             // the reference is not kept beyond the slot.
                             built = tournament.get_info();
                             visible_at_emit = wizard->isVisible();
                         });
        QTest::mouseClick(child<QPushButton>("start_button"), Qt::LeftButton);
        // Without an emission there is no visibility to judge, and the flag's initial false would
        // be reported as a failure.
        if (built) {
            EXPECT_TRUE(visible_at_emit) << "the signal goes out before the screen closes";
        }
        return built;
    }

    // Declared before the window because members are destroyed in reverse order: the sandbox is in
    // place before any window opens and is still there when the last one is destroyed.
    test::SettingsSandbox settings;
    std::unique_ptr<TournamentSetupWindow> wizard;
};

// Expected hint, built with the same translation and fill calls for whatever language is active.
// The round count is passed in and not computed, so a wrong suggestion cannot confirm itself.
QString swiss_hint(int players, int rounds) {
    return i18n::fill(i18n::tr("A Swiss event usually needs about log₂(players) rounds; %s players suggest %s."),
                      {QString::number(players), QString::number(rounds)});
}

// Counterpart for systems whose round count follows from the number of players. The number is the
// schedule's real length, even where the spin box cannot hold it.
QString fixed_hint(int players, int rounds) {
    return i18n::fill(i18n::tr("This system's schedule is fixed: %s players means %s rounds."),
                      {QString::number(players), QString::number(rounds)});
}

TEST_F(SetupWizard, SwissHintSuggestsRoundsAndLeavesTheSpinBoxAlone) {
    open("swiss_dutch");
    EXPECT_EQ(hint(), QString());
    EXPECT_EQ(rounds(), 7);
    add_players(1);
    EXPECT_EQ(hint(), swiss_hint(1, 1));
    // Nine players in total: 2^3 = 8 is too few and 2^4 = 16 is enough, so the hint says 4. The
    // box must keep its starting 7, since a Swiss hint is only advice.
    add_players(8);
    EXPECT_EQ(hint(), swiss_hint(9, 4));
    EXPECT_EQ(rounds(), 7);
}

TEST_F(SetupWizard, FixedSchedulesEnterTheirRoundCount) {
    struct Case {
        const char* system;
        int players;
        QString expected_hint;
        int expected_rounds;
    };
    // Round robin takes n-1 rounds for an even field and n for an odd one, so 5 and 6 players both
    // give 5. With 42 the hint says 41 while the box stops at 40. Double round robin gives 2 × 5 =
    // 10, Scheveningen 8 / 2 = 4 per team, and a knockout of 5 needs 3 rounds because 2^3 is the
    // first power that holds them. One player, or double elimination, gives no hint and leaves the
    // box at 7.
    const std::vector<Case> cases = {
        {"round_robin", 1, QString(), 7},
        {"round_robin", 5, fixed_hint(5, 5), 5},
        {"round_robin", 6, fixed_hint(6, 5), 5},
        {"round_robin", 42, fixed_hint(42, 41), 40},
        {"double_round_robin", 6, fixed_hint(6, 10), 10},
        {"scheveningen", 8, fixed_hint(8, 4), 4},
        {"single_elimination", 2, fixed_hint(2, 1), 1},
        {"single_elimination", 5, fixed_hint(5, 3), 3},
        {"double_elimination", 6, QString(), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " with " + std::to_string(c.players));
        open(c.system);
        add_players(c.players);
        EXPECT_EQ(hint(), c.expected_hint);
        EXPECT_EQ(rounds(), c.expected_rounds);
    }
}

TEST_F(SetupWizard, ATypedRoundCountLastsUntilTheNextChangeForFixedSchedules) {
    open("round_robin");
    add_players(4);
    // Four players have put 3 in the box. The typed 12 stands only until the next edit, here the
    // event's name, which makes the window enter the fixed count again.
    child<QSpinBox>("rounds_spin")->setValue(12);
    type("name_edit", "Club Championship");
    EXPECT_EQ(rounds(), 3);
}

TEST_F(SetupWizard, StartNeedsANameAndTwoPlayers) {
    open("swiss_dutch");
    EXPECT_FALSE(can_start());
    add_players(2);
    EXPECT_FALSE(can_start()) << "no name yet";
    // Two players are already entered, so only the name can hold the button back here; blanks must
    // count as empty.
    type("name_edit", "   ");
    EXPECT_FALSE(can_start()) << "blanks are no name";
    type("name_edit", "City Open");
    EXPECT_TRUE(can_start());
    // Dropping to one player must disable the button again, which shows that the rule is checked
    // on removal as well as on adding.
    remove_row(0);
    EXPECT_FALSE(can_start()) << "one player left";
    add_players(1);
    EXPECT_TRUE(can_start());
    child<QLineEdit>("name_edit")->clear();
    EXPECT_FALSE(can_start());
}

TEST_F(SetupWizard, AddingMakesTheRecordAndClearsTheForm) {
    open("swiss_dutch");
    // The blanks around the values must be trimmed before the record is made, and the empty rating
    // must be stored as "0".
    add({" Ana ", " Ilić ", "", " IM ", " ŠK Novi Sad "});
    ASSERT_EQ(wizard->players().size(), 1u);
    // The id is a number while the rating is a string, and the display name is put together as
    // last name, then first name.
    EXPECT_EQ(wizard->players()[0].dump(),
              Json::parse(R"({"id":1,"name":"Ilić Ana","title":"IM","club":"ŠK Novi Sad","rating":"0",
                              "last_name":"Ilić","first_name":"Ana"})").dump());
    for (const char* field : {"first_name_edit", "last_name_edit", "title_edit", "club_edit", "rating_edit"})
        EXPECT_TRUE(child<QLineEdit>(field)->text().isEmpty()) << field;
    EXPECT_EQ(child<QLabel>("count_label")->text(), i18n::fill(i18n::tr("%s players entered"), {"1"}));
    auto* table = child<QTableWidget>("table");
    ASSERT_EQ(table->rowCount(), 1);
    // Column 0 holds the number, column 1 the name and column 2 the rating; other tests rely on
    // the same positions.
    EXPECT_EQ(table->item(0, 1)->text(), "Ilić Ana");
    EXPECT_EQ(table->item(0, 2)->text(), "0");
}

TEST_F(SetupWizard, MissingNameWarnsAndKeepsTheForm) {
    struct Case {
        QString first;
        QString last;
    };
    // The third case has only blanks as a first name: it is refused like an empty one, yet the
    // form must keep the blanks as typed.
    for (const Case& c : std::vector<Case>{{"Ana", ""}, {"", "Ilić"}, {"  ", "Ilić"}}) {
        SCOPED_TRACE(("first '" + c.first + "' last '" + c.last + "'").toStdString());
        open("swiss_dutch");
        // The answer has to be arranged before the click, because a modal box holds up the click
        // until somebody closes it.
        auto seen = test::answer_next_message_box();
        add({c.first, c.last, "2100"});
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, i18n::tr("Missing fields"));
        EXPECT_EQ(seen->text, i18n::tr("First name and last name are both required."));
        EXPECT_TRUE(wizard->players().empty());
        EXPECT_EQ(child<QLineEdit>("first_name_edit")->text(), c.first);
        // The rating shows that a refused entry keeps the whole form, not only the name fields.
        EXPECT_EQ(child<QLineEdit>("rating_edit")->text(), "2100");
    }
}

TEST_F(SetupWizard, EnterAddsFromTheNameFieldsAndFromAnAcceptableRating) {
    open("swiss_dutch");
    fill_form({"Ana", "Ilić"});
    QTest::keyClick(child<QLineEdit>("first_name_edit"), Qt::Key_Return);
    EXPECT_EQ(wizard->players().size(), 1u);

    // The names are complete, so the missing add below can only come from the field in which Enter
    // is pressed.
    fill_form({"Bo", "Kern"});
    QTest::keyClick(child<QLineEdit>("title_edit"), Qt::Key_Return);
    QTest::keyClick(child<QLineEdit>("club_edit"), Qt::Key_Return);
    QTest::keyClick(child<QLineEdit>("rating_edit"), Qt::Key_Return);
    EXPECT_EQ(wizard->players().size(), 1u) << "title, club and an empty rating ignore Enter";

    // The same form adds the player once the rating is filled in. QLineEdit reports Return only
    // when its content is acceptable, so a number passes where the empty field did not.
    type("rating_edit", "1950");
    QTest::keyClick(child<QLineEdit>("rating_edit"), Qt::Key_Return);
    ASSERT_EQ(wizard->players().size(), 2u);
    EXPECT_EQ(field("rating"), (std::vector<std::string>{"0", "1950"}));
}

TEST_F(SetupWizard, RatingFieldTakesOnlyWholeNumbersUpTo4000) {
    open("swiss_dutch");
    type("rating_edit", "abc");
    EXPECT_EQ(child<QLineEdit>("rating_edit")->text(), "");
    // The first four digits make 4000, the upper limit; the fifth would make 40001 and is refused
    // as it is typed, leaving the earlier digits in place.
    type("rating_edit", "40001");
    EXPECT_EQ(child<QLineEdit>("rating_edit")->text(), "4000");
}

TEST_F(SetupWizard, SortingOrdersByRatingTitleThenName) {
    // One list to sort. The players are entered in an order that differs from the expected one,
    // except in the last case, where keeping the order is the point.
    struct Case {
        const char* name;
        std::vector<NewPlayer> entered;
        const char* shown;  // the record key compared
        std::vector<std::string> sorted;
    };
    // Titles on equal ratings rank GM, IM, WGM, FM, whatever their letter case. A comparison by
    // character code would put "Charlie" before "alpha", which the third case rules out. AGM
    // counts as no title, so First comes before Second by name although Second was entered
    // earlier. In the last case rating, title and name are equal, so only the club can show that
    // the sort is stable.
    const std::vector<Case> cases = {
        {"rating, empty last", {{"A", "Mid", "1800"}, {"B", "Top", "2100"}, {"C", "None", ""}}, "name",
         {"Top B", "Mid A", "None C"}},
        {"title on equal rating",
         {{"A", "Fm", "2300", "FM"}, {"B", "Wgm", "2300", "WGM"}, {"C", "Im", "2300", "IM"}, {"D", "Gm", "2300", "gm"}},
         "name", {"Gm D", "Im C", "Wgm B", "Fm A"}},
        {"name ignoring case on equal rating and title",
         {{"x", "bravo", "2000"}, {"x", "Charlie", "2000"}, {"x", "alpha", "2000"}}, "name",
         {"alpha x", "bravo x", "Charlie x"}},
        {"unknown title ranks with no title",
         {{"x", "Second", "2000", "AGM"}, {"x", "First", "2000"}, {"x", "Cm", "2000", "CM"}}, "name",
         {"Cm x", "First x", "Second x"}},
        {"equal in all three keep their order",
         {{"x", "Same", "2000", "gm", "Second"}, {"x", "Same", "2000", "GM", "First"}}, "club",
         {"Second", "First"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("swiss_dutch");
        for (const NewPlayer& player : c.entered) add(player);
        QTest::mouseClick(child<QPushButton>("sort_button"), Qt::LeftButton);
        EXPECT_EQ(field(c.shown), c.sorted);
        std::vector<std::string> ids;
        // Sorting also renumbers: ids must run 1, 2, 3 in the new order and not travel with the
        // players.
        for (std::size_t i = 1; i <= c.sorted.size(); ++i) ids.push_back(std::to_string(i));
        EXPECT_EQ(field("id"), ids);
        auto* table = child<QTableWidget>("table");
        for (int row = 0; row < table->rowCount(); ++row)
            EXPECT_EQ(table->item(row, 1)->text().toStdString(), field("name")[static_cast<std::size_t>(row)]);
    }
}

TEST_F(SetupWizard, RemovingRenumbersTheRest) {
    open("swiss_dutch");
    type("name_edit", "City Open");
    add({"A", "One"});
    add({"B", "Two"});
    add({"C", "Three"});
    remove_row(0);
    EXPECT_EQ(field("name"), (std::vector<std::string>{"Two B", "Three C"}));
    EXPECT_EQ(field("id"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(child<QTableWidget>("table")->item(1, 0)->text(), "2");
    EXPECT_TRUE(can_start());
    // Three was entered as the third player but now sits in row 1. Its button must remove that
    // row; an index kept from before the first removal would miss it.
    remove_row(1);
    EXPECT_EQ(field("name"), (std::vector<std::string>{"Two B"}));
    EXPECT_FALSE(can_start());
    EXPECT_EQ(child<QLabel>("count_label")->text(), i18n::fill(i18n::tr("%s players entered"), {"1"}));
}

TEST_F(SetupWizard, StartBuildsTheTournamentAndCloses) {
    open("swiss_dutch");
    type("name_edit", "  City Open  ");
    type("location_edit", " Novi Sad ");
    child<QDateEdit>("date_edit")->setDate(QDate(2026, 3, 5));
    child<QSpinBox>("rounds_spin")->setValue(9);
    // The combo boxes are set by position, so reordering their items changes what this test
    // chooses: here index 1 is black, and index 2 of the acceleration box is Baku.
    child<QComboBox>("colour_combo")->setCurrentIndex(1);
    child<QDoubleSpinBox>("bye_spin")->setValue(0.5);
    child<QComboBox>("acceleration_combo")->setCurrentIndex(2);
    add({"Ana", "Ilić", "1800"});
    add({"Bo", "Kern", "2100", "FM", "Šahovski klub"});
    // Puts Kern (2100) ahead of Ilić (1800), so the ids in the result are the reverse of the order
    // of entry.
    QTest::mouseClick(child<QPushButton>("sort_button"), Qt::LeftButton);

    const std::optional<Json> info = start();
    ASSERT_TRUE(info);
    EXPECT_FALSE(wizard->isVisible());
    // There is no "scoring" key because the standard points were left as they are, even with a
    // half-point bye. The date is written day first, and 5 March 2026 selects the 2026 tie-break
    // rules.
    const Json expected = Json::parse(R"({
        "name": "City Open", "location": "Novi Sad", "date": "05.03.2026", "rounds": 9, "path": null,
        "pairing_system": {"key": "swiss_dutch", "name": "Swiss System – Dutch / FIDE"},
        "first_table_color": "black", "bye_points": 0.5, "tiebreaks": null, "dutch_rules": "2025",
        "acceleration": {"mode": "baku", "rounds": 2},
        "lop": [
            {"id": 1, "name": "Kern Bo", "title": "FM", "club": "Šahovski klub", "rating": "2100",
             "last_name": "Kern", "first_name": "Bo"},
            {"id": 2, "name": "Ilić Ana", "title": "", "club": "", "rating": "1800",
             "last_name": "Ilić", "first_name": "Ana"}],
        "rounds_played": [], "tiebreak_rules": "2026"})");
    // Comparing the whole dump also catches keys that were not expected. The indentation puts each
    // value on its own line, which makes a failure easier to read.
    EXPECT_EQ(info->dump(2), expected.dump(2));
}

// The scoring chosen in the wizard is the event's: no map for the standard points, else the
// points for a win, a draw and a loss, and the pairing-allocated bye as the result it counts as.
TEST_F(SetupWizard, StartStoresTheScoringChosen) {
    struct Case {
        const char* name;
        int presses_down;  // on the scoring choice: 1-½-0, 3-1-0, custom
        QString custom_win;
        double bye;
        // Null means the tournament carries no scoring map.
        Json scoring;
    };
    // The bye is entered on the 1-½-0 scale and stored as the result it equals. Under 3-1-0 a bye
    // of 1.0 is a win, so P is 3.0, while 0.5 is a draw, so P is 1.0. With a custom win of 2, a
    // full-point bye gives P = 2.0.
    const Case cases[] = {
        {"standard", 0, "", 1.0, nullptr},
        {"standard, a bye worth a draw", 0, "", 0.5, nullptr},
        {"3-1-0", 1, "", 1.0, Json::parse(R"({"W": 3.0, "D": 1.0, "L": 0.0, "P": 3.0})")},
        {"3-1-0, a bye worth a draw", 1, "", 0.5, Json::parse(R"({"W": 3.0, "D": 1.0, "L": 0.0, "P": 1.0})")},
        {"3-1-0, no points for a bye", 1, "", 0.0, Json::parse(R"({"W": 3.0, "D": 1.0, "L": 0.0, "P": 0.0})")},
        // A custom scoring starts from the points shown last, 3-1-0 on the way.
        {"custom", 2, "2", 1.0, Json::parse(R"({"W": 2.0, "D": 1.0, "L": 0.0, "P": 2.0})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("swiss_dutch");
        type("name_edit", "Open");
        add_players(2);
        auto* preset = child<QComboBox>("scoring_preset");
        // Each press moves the choice down by one, so reaching custom passes through 3-1-0 and
        // picks up its points. Jumping straight to the last item would not take that path.
        for (int press = 0; press < c.presses_down; ++press) QTest::keyClick(preset, Qt::Key_Down);
        auto* win = child<QDoubleSpinBox>("win_points");
        EXPECT_EQ(win->isEnabled(), c.presses_down == 2) << "only a custom scoring is typed";
        if (!c.custom_win.isEmpty()) {
            // Selecting first makes the typed digit replace the number shown; otherwise it would
            // be inserted into it.
            win->selectAll();
            QTest::keyClicks(win, c.custom_win);
        }
        child<QDoubleSpinBox>("bye_spin")->setValue(c.bye);
        const std::optional<Json> info = start();
        ASSERT_TRUE(info);
        EXPECT_EQ(member(*info, "scoring"), c.scoring);
        // This key keeps the value from the bye box, 0.5 for a draw, even when P in the scoring
        // map says 1.0.
        EXPECT_EQ((*info)["bye_points"], c.bye);
    }
}

// A Swiss event starts numbered in initial order whatever the list's order; a
// round robin or a knockout keeps the order the arbiter gave.
TEST_F(SetupWizard, StartNumbersASwissEventInInitialOrder) {
    struct Case {
        const char* system;
        std::vector<std::string> names;
    };
    // Kern and Vuk share 2100, so the GM title puts Vuk first, and Ilić with 1800 comes last. They
    // are entered in exactly the opposite order, which makes a list left alone easy to tell from a
    // renumbered one.
    const std::vector<Case> cases = {
        {"swiss_dutch", {"Vuk Ema", "Kern Bo", "Ilić Ana"}},
        {"swiss_monrad", {"Vuk Ema", "Kern Bo", "Ilić Ana"}},
        {"round_robin", {"Ilić Ana", "Kern Bo", "Vuk Ema"}},
        {"single_elimination", {"Ilić Ana", "Kern Bo", "Vuk Ema"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        open(c.system);
        type("name_edit", "Open");
        add({"Ana", "Ilić", "1800"});
        add({"Bo", "Kern", "2100", "FM"});
        add({"Ema", "Vuk", "2100", "GM"});
        const std::optional<Json> info = start();
        ASSERT_TRUE(info);
        std::vector<std::string> names;
        std::vector<long long> ids;
        for (const Json& player : info->at("lop")) {
            names.push_back(text_or(player, "name", ""));
            ids.push_back(int_or(player, "id", 0));
        }
        EXPECT_EQ(names, c.names);
        // The ids follow the final order in both kinds of event, so they run 1 to 3 either way.
        EXPECT_EQ(ids, (std::vector<long long>{1, 2, 3}));
    }
}

TEST_F(SetupWizard, AccelerationFollowsTheSystem) {
    struct Case {
        const char* system;
        // Position in the acceleration box, or -1 when the system must not offer the box at all.
        int choice;
        const char* mode;
    };
    const std::vector<Case> cases = {
        {"swiss_dutch", 0, "none"},       {"swiss_monrad", 1, "standard"}, {"swiss_danish", 2, "baku"},
        {"round_robin", -1, "none"},      {"double_round_robin", -1, "none"},
        {"single_elimination", -1, "none"}, {"double_elimination", -1, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        open(c.system);
        auto* selector = wizard->findChild<QComboBox*>("acceleration_combo");
        // Checks both directions: the box must exist when there is a choice and must be absent
        // when there is none. Stopping here keeps the rest of the case from running on a wrong
        // layout.
        ASSERT_EQ(selector != nullptr, c.choice >= 0);
        if (selector) selector->setCurrentIndex(c.choice);
        type("name_edit", "Open");
        add_players(2);
        const std::optional<Json> info = start();
        ASSERT_TRUE(info);
        // The key is written even for systems without the box, as mode "none", and the round count
        // is 2 in every case.
        EXPECT_EQ(member(*info, "acceleration"), (Json{{"mode", c.mode}, {"rounds", 2}}));
    }
}

TEST_F(SetupWizard, DutchTournamentsChooseTheirRules) {
    struct Case {
        const char* system;
        int choice;  // -1: no choice offered
        Json rules;  // null: no key written
    };
    const std::vector<Case> cases = {
        {"swiss_dutch", 0, "2025"},
        {"swiss_dutch", 1, "2017"},
        {"swiss_monrad", -1, nullptr},
        {"round_robin", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " " + std::to_string(c.choice));
        open(c.system);
        auto* selector = wizard->findChild<QComboBox*>("rules_combo");
        ASSERT_EQ(selector != nullptr, c.choice >= 0);
        if (selector) {
            // The 2025 rules must be preselected; this has to be read before the index is changed.
            EXPECT_EQ(selector->currentData().toString(), "2025");
            selector->setCurrentIndex(c.choice);
        }
        type("name_edit", "Open");
        add_players(2);
        const std::optional<Json> info = start();
        ASSERT_TRUE(info);
        EXPECT_EQ(member(*info, "dutch_rules"), c.rules);
    }
}

// A new event names the edition of the tie-break regulations in force on its date.
TEST_F(SetupWizard, NewEventsNameTheTiebreakRulesInForceOnTheirDate) {
    // 28 February and 1 March 2026 are the two sides of the switch: the day before still gets
    // 2024, and the first day already gets 2026.
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2026, 2, 28), "2024"}, {QDate(2026, 3, 1), "2026"}, {QDate(2027, 1, 10), "2026"}};
    for (const auto& [date, edition] : cases) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        open("swiss_dutch");
        type("name_edit", "Open");
        child<QDateEdit>("date_edit")->setDate(date);
        add_players(2);
        const std::optional<Json> info = start();
        ASSERT_TRUE(info);
        EXPECT_EQ(member(*info, "tiebreak_rules"), edition);
    }
}

TEST_F(SetupWizard, ScheveningenNeedsExactlyTwoTeamNames) {
    struct Case {
        const char* name;
        // A null string skips the box, whereas " " is typed into it. The two must stay distinct,
        // because an untouched box already shows a team name.
        std::vector<QString> teams;  // empty entry: the box left as it shows
        bool starts;
    };
    // In the last case the box keeps its preset Team A, so all four players end up in one team and
    // Start is refused. Blanks do not count as a team, which is why the second case fails although
    // only one player lacks a name.
    const std::vector<Case> cases = {
        {"two teams", {"Team A", "Team A", "Team B", "Team B"}, true},
        {"one team left empty", {"Team A", "Team A", "Team B", " "}, false},
        {"a third name", {"Team A", "Team B", "Team B", "Team C"}, false},
        {"nobody changed the box", {QString(), QString(), QString(), QString()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("scheveningen");
        type("name_edit", "Match");
        auto* team = child<QComboBox>("team_combo");
        int number = 0;
        for (const QString& name : c.teams) {
            if (!name.isNull()) team->setEditText(name);
            add({"P", QString("Player%1").arg(++number)});
        }
        EXPECT_EQ(team->currentText(), c.teams.back().isNull() ? i18n::tr("Team A") : c.teams.back())
            << "clearing the form leaves the team box alone";
        // Arranged even for the case that should start, so that an unexpected box is recorded as
        // shown.
        auto seen = test::answer_next_message_box();
        const std::optional<Json> info = start();
        EXPECT_EQ(info.has_value(), c.starts);
        EXPECT_EQ(seen->shown, !c.starts);
        if (c.starts) {
            EXPECT_EQ(member(member(*info, "lop")[0], "team"), "Team A");
            // The remaining checks concern the refusal message and a window that stays open,
            // neither of which applies after a successful start.
            continue;
        }
        EXPECT_EQ(seen->title, i18n::tr("Two teams needed"));
        EXPECT_EQ(seen->text, i18n::tr("The Scheveningen system pairs two teams against each other. Give every "
                                       "player one of exactly two team names."));
        EXPECT_TRUE(wizard->isVisible());
    }
}

TEST_F(SetupWizard, TeamColumnOnlyForTeamSystems) {
    open("scheveningen");
    // The team column is inserted at index 5, before the remove buttons, which stay in the last
    // column.
    EXPECT_EQ(child<QTableWidget>("table")->columnCount(), 7);
    EXPECT_EQ(child<QTableWidget>("table")->horizontalHeaderItem(5)->text(), i18n::tr("Team"));
    open("swiss_dutch");
    EXPECT_EQ(child<QTableWidget>("table")->columnCount(), 6);
    EXPECT_EQ(wizard->findChild<QComboBox*>("team_combo"), nullptr);
}

TEST_F(SetupWizard, BackEmitsThenCloses) {
    open("round_robin");
    add_players(3);
    bool visible_at_emit = false;
    int emitted = 0;
    QObject::connect(wizard.get(), &TournamentSetupWindow::back_requested, wizard.get(), [&] {
        ++emitted;
        visible_at_emit = wizard->isVisible();
    });
    // Three players have been entered, so Back asks first; without a Yes the signal would not go
    // out.
    auto discard = test::answer_next_message_box(QMessageBox::Yes);
    QTest::mouseClick(child<QPushButton>("back_button"), Qt::LeftButton);
    EXPECT_EQ(emitted, 1);
    EXPECT_TRUE(visible_at_emit);
    EXPECT_FALSE(wizard->isVisible());
}

// Back throws away whatever was typed, so it asks first; with nothing typed it just goes.
TEST_F(SetupWizard, BackAsksBeforeDiscardingWhatWasTyped) {
    struct Case {
        const char* name;
        // Run after each open(). The lambdas capture the fixture and not a window, so the same
        // case can act on the new window for the second answer.
        std::function<void()> typing;
        QString question;  // empty: Back goes without asking
    };
    const QString details_only = i18n::tr("Going back discards what you typed for this tournament.\n\nGo back anyway?");
    const std::vector<Case> cases = {
        {"nothing typed", [] {}, QString()},
        {"a name", [this] { type("name_edit", "City Open"); }, details_only},
        {"a half-filled form", [this] { type("last_name_edit", "Ilić"); }, details_only},
        {"players", [this] { add_players(21); },
         i18n::fill(i18n::tr("Going back discards the %s players entered and everything else you typed for this "
                             "tournament.\n\nGo back anyway?"),
                    {"21"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both answers are tried, each on a fresh window, because a Yes closes the one it was
        // given to.
        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            open("swiss_dutch");
            c.typing();
            const Json typed = wizard->players();
            int emitted = 0;
            QObject::connect(wizard.get(), &TournamentSetupWindow::back_requested, wizard.get(), [&] { ++emitted; });
            auto seen = test::answer_next_message_box(answer);
            QTest::mouseClick(child<QPushButton>("back_button"), Qt::LeftButton);
            EXPECT_EQ(seen->shown, !c.question.isEmpty());
            if (!seen->shown) {
                EXPECT_EQ(emitted, 1);
                // No question came up, so a second round with the other answer would repeat the
                // same check.
                break;
            }
            EXPECT_EQ(seen->title, i18n::tr("Discard the new tournament?"));
            EXPECT_EQ(seen->text, c.question);
            // No is the default, so pressing Enter without reading keeps the entries.
            EXPECT_EQ(seen->default_button, QMessageBox::No);
            const bool kept = answer == QMessageBox::No;
            EXPECT_EQ(emitted, kept ? 0 : 1);
            EXPECT_EQ(wizard->isVisible(), kept);
            // Neither answer may alter the player list: a No keeps it for further work, and a Yes
            // only leaves the screen.
            EXPECT_EQ(wizard->players(), typed);
        }
    }
}

// A double-click or F2 on a row loads the player into the form; the form's button stores
// him back in his place, checked as when adding, and keeps what the form does not show.
TEST_F(SetupWizard, APlayerIsEditedInPlaceFromTheList) {
    open("swiss_dutch");
    add({"Ana", "Ilić", "1800", "IM", "ŠK Novi Sad"});
    add({"Jan", "Berg", "", "", ""});
    add({"Bo", "Kern", "2100"});
    auto* table = child<QTableWidget>("table");
    auto* save = child<QPushButton>("add_button");

    // As a mouse does it: the press of the first click, then the double click.
    const auto double_click = [table](int row) {
        // The item's rectangle is in viewport coordinates, so the clicks go to the viewport and
        // not to the table itself. It is looked up on each call because rows move after removals.
        const QPoint at = table->visualItemRect(table->item(row, 1)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    };
    // Row 1 holds Berg, whose id is 2, the number the form title must show.
    double_click(1);
    EXPECT_EQ(child<QLabel>("form_title")->text(), i18n::fill(i18n::tr("Edit player #%s"), {"2"}));
    EXPECT_EQ(save->text(), i18n::tr("Save changes"));
    EXPECT_EQ(child<QLineEdit>("first_name_edit")->text(), "Jan");
    EXPECT_EQ(child<QLineEdit>("last_name_edit")->text(), "Berg");
    EXPECT_EQ(child<QLineEdit>("rating_edit")->text(), "") << "an unrated player's 0 is an empty field";
    type("last_name_edit", "van der Berg");
    type("title_edit", "fm");
    type("rating_edit", "1950");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(field("name"), (std::vector<std::string>{"Ilić Ana", "van der Berg Jan", "Kern Bo"}));
    // The title typed as "fm" is stored in capitals.
    EXPECT_EQ(field("title"), (std::vector<std::string>{"IM", "FM", ""}));
    EXPECT_EQ(field("rating"), (std::vector<std::string>{"1800", "1950", "2100"}));
    // The record is replaced in its place: id and position stay, although the new rating of 1950
    // is above Ilić's 1800, so saving must not sort the list.
    EXPECT_EQ(wizard->players()[1]["id"], 2);
    EXPECT_EQ(table->item(1, 1)->text(), "van der Berg Jan");
    EXPECT_EQ(save->text(), i18n::tr("Add player"));
    EXPECT_EQ(child<QLineEdit>("last_name_edit")->text(), "");

    // F2 on the row the keyboard is on; a name emptied is refused as when adding.
    QApplication::setActiveWindow(wizard.get());
    // F2 is handled for the current row, so the table gets the focus and a current cell before the
    // key is sent.
    table->setFocus();
    table->setCurrentCell(0, 1);
    QTest::keyClick(table, Qt::Key_F2);
    EXPECT_EQ(child<QLineEdit>("last_name_edit")->text(), "Ilić");
    EXPECT_EQ(child<QLineEdit>("club_edit")->text(), "ŠK Novi Sad");
    type("first_name_edit", "");
    {
        auto seen = test::answer_next_message_box();
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_EQ(seen->text, i18n::tr("First name and last name are both required."));
    }
    // The refused save must leave the stored record untouched, while the form stays in editing
    // mode so that the name can be put back.
    EXPECT_EQ(field("name")[0], "Ilić Ana");
    EXPECT_EQ(save->text(), i18n::tr("Save changes")) << "the form still holds the player";

    // Clear lets go of him: the form adds again.
    QTest::mouseClick(child<QPushButton>("clear_button"), Qt::LeftButton);
    // After clearing, the same button must append a fourth player instead of overwriting Ilić, who
    // was loaded just before.
    add({"Eva", "Tot"});
    EXPECT_EQ(field("name"), (std::vector<std::string>{"Ilić Ana", "van der Berg Jan", "Kern Bo", "Tot Eva"}));

    // Removing a row while a player is loaded lets go of him too, so no other row is overwritten.
    double_click(3);
    // Tot Eva was loaded from row 3, and removing row 0 moves her to row 2. A form still tied to
    // row 3 would point past the end of the list, so the removal has to end the editing.
    remove_row(0);
    EXPECT_EQ(save->text(), i18n::tr("Add player"));
    EXPECT_EQ(field("name"), (std::vector<std::string>{"van der Berg Jan", "Kern Bo", "Tot Eva"}));
}

TEST_F(SetupWizard, DetailsKeepTheirHeightOnAShortScreen) {
    // At 1280×800 the details are taller than the window: they scroll instead of being squeezed.
    open("swiss_dutch");
    wizard->resize(1280, 800);
    // Lets the resize and the layout that follows take effect before any heights are read.
    QApplication::processEvents();
    auto* details = child<QWidget>("details_scroll");
    ASSERT_NE(details, nullptr);
    // Looks at the visible input fields and labels only. The limit is three quarters of each
    // widget's minimum height hint, so a hint of 24 pixels demands at least 18.
    for (QWidget* field : details->findChildren<QWidget*>()) {
        if (!field->isVisibleTo(wizard.get()) || qobject_cast<QScrollBar*>(field)) continue;
        if (!qobject_cast<QLineEdit*>(field) && !qobject_cast<QAbstractSpinBox*>(field) &&
            !qobject_cast<QComboBox*>(field) && !qobject_cast<QLabel*>(field))
            continue;
        // Squeezed fields were a few pixels tall; a style may draw a field a little under its hint.
        EXPECT_GE(field->height(), field->minimumSizeHint().height() * 3 / 4) << field->objectName().toStdString();
    }
}

TEST_F(SetupWizard, ClosingEmitsNothing) {
    open("swiss_dutch");
    type("name_edit", "Open");
    // With a name and two players Start would be enabled, so silence here comes from the way the
    // window was closed and not from incomplete entries.
    add_players(2);
    int emitted = 0;
    QObject::connect(wizard.get(), &TournamentSetupWindow::back_requested, wizard.get(), [&] { ++emitted; });
    QObject::connect(wizard.get(), &TournamentSetupWindow::tournament_ready, wizard.get(),
                     [&](const Tournament&) { ++emitted; });
    // Closing the window directly is neither Start nor Back, so one counter serves both signals
    // and must stay at 0.
    wizard->close();
    EXPECT_EQ(emitted, 0);
}

// The round count is the base-2 logarithm rounded up, with a minimum of 1. The pairs on either
// side of a power of two matter most: 8 players need 3 rounds and 9 need 4, 16 need 4 and 17 need
// 5. Fields of 0 and 1 have no useful logarithm and must still give 1.
TEST(RoundsForAField, Log2Rounds) {
    struct Case {
        int players;
        int rounds;
    };
    for (const Case& c : std::vector<Case>{{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {16, 4},
                                           {17, 5}}) {
        SCOPED_TRACE(c.players);
        EXPECT_EQ(_log2_rounds(c.players), c.rounds);
    }
}

}  // namespace
}  // namespace quorvane
