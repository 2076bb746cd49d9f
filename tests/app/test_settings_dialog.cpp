// The tournament settings dialog: what it shows, what OK writes, what Cancel keeps.
#include "app/dialogs/settings_dialog.h"

#include "app/i18n.h"
#include "app/main_window.h"
#include "modal_answers.h"
#include "pairing_engine/reports.h"
#include "settings_sandbox.h"
#include "support/helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

namespace quorvane {
namespace {

// Checks the tournament settings dialog in two ways. Most tests build it directly on a tournament,
// edit widgets found by object name, call apply() and read the tournament's data; no modal loop
// runs there. The two main window tests call Ui::settings(), which blocks, so a timer started
// beforehand works the dialog from inside, and the saved file is compared afterwards. The
// tournaments start from two players, the first having beaten the second in each round played,
// which makes points easy to predict: two rounds give two wins and two losses.
Tournament with_rounds_played(int played) {
    Tournament tournament;
    tournament.set_name("Spring Open");
    tournament.add_player("Ilić Ana");
    tournament.add_player("Kovač Marko");
    for (int round = 0; round < played; ++round)
        tournament.append_round(Json::array({{{"white_id", 1}, {"black_id", 2}, {"result", "1-0"}}}));
    return tournament;
}

template <typename T>
T* field(SettingsDialog& dialog, const char* name) {
    // The lookup needs both the class and the object name to match, so a widget of the right name
    // but another type is also reported as missing.
    T* widget = dialog.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST(SettingsDialog, ShowsTheStoredValuesWithinTheirRanges) {
    struct Case {
        const char* name;
        std::function<void(Tournament&)> prepare;
        int played;
        int minimum_rounds;
        int rounds;
        double bye;
        QString mode;
        int accelerated;
    };
    // Rounds played set the lower limit: with two played and one planned, minimum and value are
    // both 2; with none played the minimum is 1 and a missing plan shows 7. Unusable values fall
    // back one by one: the bye "lots" shows 1.0, and the mode "warp" shows none while its 4 rounds
    // stay.
    const Case cases[] = {
        {"defaults of a new tournament", [](Tournament&) {}, 0, 1, 7, 1.0, "none", 2},
        {"two rounds played, planned 1", [](Tournament& t) { t.set_rounds(1); }, 2, 2, 2, 1.0,
         "none", 2},
        {"a zero-point bye", [](Tournament& t) { t.set_bye_points(0.0); }, 0, 1, 7, 0.0, "none", 2},
        {"a bye that is no number", [](Tournament& t) { t.get_info()["bye_points"] = "lots"; }, 0, 1,
         7, 1.0, "none", 2},
        {"null acceleration", [](Tournament& t) { t.get_info()["acceleration"] = nullptr; }, 0, 1, 7,
         1.0, "none", 2},
        {"baku over three rounds", [](Tournament& t) { t.set_acceleration("baku", 3); }, 0, 1, 7,
         1.0, "baku", 3},
        {"an unknown mode", [](Tournament& t) { t.set_acceleration("warp", 4); }, 0, 1, 7, 1.0,
         "none", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament tournament = with_rounds_played(c.played);
        c.prepare(tournament);
        // Built only after prepare has run, so that the widgets are filled from the prepared
        // values.
        SettingsDialog dialog(nullptr, tournament);
        auto* rounds = field<QSpinBox>(dialog, "rounds");
        EXPECT_EQ(rounds->minimum(), c.minimum_rounds);
        EXPECT_EQ(rounds->maximum(), 40);
        EXPECT_EQ(rounds->value(), c.rounds);
        EXPECT_DOUBLE_EQ(field<QDoubleSpinBox>(dialog, "bye")->value(), c.bye);
        EXPECT_EQ(field<QComboBox>(dialog, "acceleration")->currentData().toString(), c.mode);
        EXPECT_EQ(field<QSpinBox>(dialog, "accelerated_rounds")->value(), c.accelerated);
        // No case stores a first colour, so this checks the default throughout.
        EXPECT_EQ(field<QComboBox>(dialog, "colour")->currentData().toString(), "white");
    }
}

TEST(SettingsDialog, ApplyWritesEveryField) {
    // The callbacks run in a fixed order: prepare changes the tournament before the dialog is
    // built, edit works the widgets before apply(), and check reads the result. Some edit
    // callbacks also check what the dialog shows before they change it.
    struct Case {
        const char* name;
        std::function<void(Tournament&)> prepare;
        std::function<void(SettingsDialog&)> edit;
        std::function<void(const Json&)> check;
    };
    const Case cases[] = {
        {"OK without changes keeps a zero-point bye",
         [](Tournament& t) { t.set_bye_points(0.0); }, [](SettingsDialog&) {},
         [](const Json& info) { EXPECT_EQ(info["bye_points"], 0.0); }},
        {"no rounds stored: OK stores 7", [](Tournament&) {}, [](SettingsDialog&) {},
         [](const Json& info) { EXPECT_EQ(info["rounds"], 7); }},
        {"a cleared date is stored empty", [](Tournament&) {},
         [](SettingsDialog& d) { field<QLineEdit>(d, "date")->clear(); },
         [](const Json& info) { EXPECT_EQ(info["date"], ""); }},
        {"blanks around texts are removed", [](Tournament&) {},
         [](SettingsDialog& d) {
             field<QLineEdit>(d, "location")->setText("  Novi Sad ");
             field<QLineEdit>(d, "date")->setText(" 05.03.2026  ");
         },
         [](const Json& info) {
             // Only the outer blanks go; the one inside "Novi Sad" must survive.
             EXPECT_EQ(info["location"], "Novi Sad");
             EXPECT_EQ(info["date"], "05.03.2026");
         }},
        {"an empty name keeps the old one", [](Tournament&) {},
         [](SettingsDialog& d) { field<QLineEdit>(d, "name")->setText("   "); },
         [](const Json& info) { EXPECT_EQ(info["name"], "Spring Open"); }},
        {"a new name leaves the date alone", [](Tournament& t) { t.set_date("01.01.2020"); },
         [](SettingsDialog& d) { field<QLineEdit>(d, "name")->setText(" Autumn Open "); },
         [](const Json& info) {
             EXPECT_EQ(info["name"], "Autumn Open");
             EXPECT_EQ(info["date"], "01.01.2020");
         }},
        {"a round robin may be given standard acceleration",
         [](Tournament& t) { t.set_pairing_system({{"key", "round_robin"}, {"name", "Round Robin"}}); },
         [](SettingsDialog& d) {
             auto* mode = field<QComboBox>(d, "acceleration");
             // Entries are found by their stored key, not by their label, so the choice does not
             // depend on the language of the interface.
             mode->setCurrentIndex(mode->findData("standard"));
         },
         [](const Json& info) {
             // The round count was not touched, so the default 2 is written along with the chosen
             // mode.
             EXPECT_EQ(info["acceleration"], Json({{"mode", "standard"}, {"rounds", 2}}));
         }},
        {"null acceleration becomes none over 2 rounds",
         [](Tournament& t) { t.get_info()["acceleration"] = nullptr; }, [](SettingsDialog&) {},
         [](const Json& info) {
             EXPECT_EQ(info["acceleration"], Json({{"mode", "none"}, {"rounds", 2}}));
         }},
        {"a Dutch file without an edition says how it was paired and keeps it",
         [](Tournament& t) { t.set_pairing_system({{"key", "swiss_dutch"}, {"name", "Dutch"}}); },
         [](SettingsDialog& d) {
             auto* rules = field<QComboBox>(d, "rules");
             // Three entries here against two when an edition is stored: the additional one stands
             // for the missing edition. Leaving it selected must write no dutch_rules key, or
             // merely pressing OK would change the rules of a running event.
             EXPECT_EQ(rules->count(), 3);
             EXPECT_EQ(rules->currentText(), i18n::tr("As paired so far"));
             EXPECT_EQ(rules->itemData(rules->currentIndex(), Qt::ToolTipRole).toString(),
                       i18n::tr("The rules until 30 June 2025, with a forfeited game counted as played"));
         },
         [](const Json& info) { EXPECT_FALSE(info.contains("dutch_rules")); }},
        {"a Dutch file without an edition given one",
         [](Tournament& t) { t.set_pairing_system({{"key", "swiss_dutch"}, {"name", "Dutch"}}); },
         [](SettingsDialog& d) {
             auto* rules = field<QComboBox>(d, "rules");
             rules->setCurrentIndex(rules->findData("2025"));
         },
         [](const Json& info) { EXPECT_EQ(info["dutch_rules"], "2025"); }},
        {"a Dutch file's 2025 edition shown and changed to 2017",
         [](Tournament& t) {
             t.set_pairing_system({{"key", "swiss_dutch"}, {"name", "Dutch"}});
             t.set_dutch_rules("2025");
         },
         [](SettingsDialog& d) {
             auto* rules = field<QComboBox>(d, "rules");
             // With an edition stored there is nothing to leave unnamed, so the list offers the
             // two editions only.
             EXPECT_EQ(rules->currentData().toString(), "2025");
             EXPECT_EQ(rules->count(), 2);
             rules->setCurrentIndex(rules->findData("2017"));
         },
         [](const Json& info) { EXPECT_EQ(info["dutch_rules"], "2017"); }},
        {"a round robin has no Dutch edition",
         [](Tournament& t) { t.set_pairing_system({{"key", "round_robin"}, {"name", "Round Robin"}}); },
         [](SettingsDialog& d) { EXPECT_EQ(d.findChild<QComboBox*>("rules"), nullptr); },
         [](const Json& info) { EXPECT_FALSE(info.contains("dutch_rules")); }},
        {"the tie-break rules in force on the date, left unnamed", [](Tournament& t) { t.set_date("05.03.2026"); },
         [](SettingsDialog& d) {
             // The edition shown is worked out from the event's date and is not a stored choice;
             // the check after apply() makes sure that showing it does not write it down.
             EXPECT_EQ(field<QComboBox>(d, "tiebreak_rules")->currentData().toString(), "2026");
         },
         [](const Json& info) { EXPECT_FALSE(info.contains("tiebreak_rules")); }},
        {"an event before March 2026 shows the 2024 edition and is given the 2026 one",
         [](Tournament& t) { t.set_date("20.02.2026"); },
         [](SettingsDialog& d) {
             auto* rules = field<QComboBox>(d, "tiebreak_rules");
             // 20.02.2026 falls before the change in March, so 2024 is derived from the date.
             // Picking 2026 by hand departs from that, and therefore has to be stored.
             EXPECT_EQ(rules->currentData().toString(), "2024");
             rules->setCurrentIndex(rules->findData("2026"));
         },
         [](const Json& info) { EXPECT_EQ(info["tiebreak_rules"], "2026"); }},
        {"a named edition of the tie-break rules is kept", [](Tournament& t) { t.set_tiebreak_rules("2024"); },
         [](SettingsDialog& d) {
             EXPECT_EQ(field<QComboBox>(d, "tiebreak_rules")->currentData().toString(), "2024");
         },
         [](const Json& info) { EXPECT_EQ(info["tiebreak_rules"], "2024"); }},
        {"black first and half a point for the bye", [](Tournament&) {},
         [](SettingsDialog& d) {
             auto* colour = field<QComboBox>(d, "colour");
             colour->setCurrentIndex(colour->findData("black"));
             field<QDoubleSpinBox>(d, "bye")->setValue(0.5);
         },
         [](const Json& info) {
             EXPECT_EQ(info["first_table_color"], "black");
             EXPECT_EQ(info["bye_points"], 0.5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tournament for each case, so nothing written by one apply() reaches the next.
        Tournament tournament = with_rounds_played(0);
        c.prepare(tournament);
        SettingsDialog dialog(nullptr, tournament);
        c.edit(dialog);
        dialog.apply();
        c.check(tournament.get_info());
    }
}

TEST(SettingsDialog, OfficialsAndRoundDatesAreShownAndWrittenBack) {
    Tournament tournament = with_rounds_played(0);
    tournament.set_rounds(3);
    // Two dates for three rounds: the table still gets a row for the third round, with an empty
    // text.
    tournament.get_info()["round_dates"] = Json::array({"2026-05-01", "2026-05-02"});
    tournament.get_info()["chief_arbiter"] = "Petrović Jana";
    tournament.get_info()["deputy_arbiters"] = Json::array({"Horvat Ivo", "Szabó Éva"});
    SettingsDialog dialog(nullptr, tournament);
    auto* dates = field<QTableWidget>(dialog, "round_dates");
    ASSERT_EQ(dates->rowCount(), 3);
    EXPECT_EQ(dates->item(1, 0)->text(), "2026-05-02");
    EXPECT_EQ(dates->item(2, 0)->text(), "");
    EXPECT_EQ(field<QLineEdit>(dialog, "chief_arbiter")->text(), "Petrović Jana");
    EXPECT_EQ(field<QPlainTextEdit>(dialog, "deputy_arbiters")->toPlainText(), "Horvat Ivo\nSzabó Éva");

    field<QLineEdit>(dialog, "federation")->setText(" SRB ");
    field<QLineEdit>(dialog, "chief_arbiter")->setText("");
    // One name per line: the empty lines are dropped and the blanks around "Kiss Bea" trimmed,
    // which leaves two names in the stored array.
    field<QPlainTextEdit>(dialog, "deputy_arbiters")->setPlainText("Horvat Ivo\n\n  Kiss Bea \n");
    field<QLineEdit>(dialog, "time_control")->setText("90 min + 30 s");
    field<QSpinBox>(dialog, "rounds")->setValue(4);
    // The table follows the rounds box at once, before apply(). Fatal if it did not, because the
    // next line needs an item in row 3.
    ASSERT_EQ(dates->rowCount(), 4);
    dates->item(3, 0)->setText("2026-05-04");
    dialog.apply();

    const Json& info = tournament.get_info();
    EXPECT_EQ(info["federation"], "SRB");
    EXPECT_FALSE(info.contains("chief_arbiter")) << "an emptied field removes its key";
    EXPECT_EQ(info["deputy_arbiters"], Json::array({"Horvat Ivo", "Kiss Bea"}));
    EXPECT_EQ(info["time_control"], "90 min + 30 s");
    // Round 3 has no date and is stored as an empty text. Position stands for the round, so
    // leaving the gap out would move the date of round 4 to round 3.
    EXPECT_EQ(info["round_dates"], Json::array({"2026-05-01", "2026-05-02", "", "2026-05-04"}));
    // The keys stand where a load puts them, so the file reads back as it was written.
    std::vector<std::string> keys;
    // round_dates was stored before the officials in this test, yet is expected last, so apply()
    // has to put the keys in their order and not just overwrite values where they stand.
    for (const auto& [key, value] : info.items()) keys.push_back(key);
    EXPECT_EQ(std::vector<std::string>(keys.end() - 4, keys.end()),
              (std::vector<std::string>{"federation", "deputy_arbiters", "time_control", "round_dates"}));
}

TEST(SettingsDialog, OkWaitsForRoundDatesItCanRead) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // A date must be written year-month-day and exist in the calendar: "2026-02-30" has the right
    // form but no such day. Blank means undated and is accepted, as are blanks around a good date.
    const Case cases[] = {
        {"2026-05-01", true}, {"", true}, {" 2026-05-01 ", true}, {"1.5.2026", false},
        {"2026-02-30", false}, {"tomorrow", false},
    };
    Tournament tournament = with_rounds_played(0);
    SettingsDialog dialog(nullptr, tournament);
    auto* dates = field<QTableWidget>(dialog, "round_dates");
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Changing the item's text is enough to trigger the check; the same dialog is used for all
        // the cases, so OK must also become available again after a bad date.
        dates->item(0, 0)->setText(c.text);
        EXPECT_EQ(ok->isEnabled(), c.accepted);
        // A refused date carries a tooltip and an accepted one has none, so the tooltip is empty
        // exactly when OK is enabled.
        EXPECT_EQ(dates->item(0, 0)->toolTip().isEmpty(), c.accepted);
    }
}

// The main window opens the dialog modally; OK applies and autosaves, Cancel keeps everything.
TEST(SettingsDialog, TheMainWindowAppliesOnlyWhatWasAccepted) {
    test::SettingsSandbox sandbox;
    i18n::install("en");
    test::ScratchDir dir;
    Tournament tournament = with_rounds_played(0);
    // Saved before the window opens, so there is a file for the later autosave to write and for
    // the Cancel pass to compare.
    tournament.save(dir.file("spring.json"));
    Ui ui(tournament);

    // Cancel goes first: after an accepted pass the tournament would already be called "Renamed
    // Open", and a Cancel that kept the edits could not be told apart.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        // Started before ui.settings(), which returns only once the dialog is closed. The callback
        // runs in the dialog's own event loop, where it is the active modal widget.
        QTimer::singleShot(50, [accept] {
            auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>("name")->setText("Renamed Open");
            dialog->findChild<QSpinBox*>("rounds")->setValue(9);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        ui.settings();
        const Json on_disk = Json::parse(test::read_file(dir.file("spring.json")));
        EXPECT_EQ(on_disk["name"], accept ? "Renamed Open" : "Spring Open");
        // No round count was ever stored, so after Cancel it must still be null and not the 7 that
        // the dialog shows by default.
        EXPECT_EQ(ui.tournament()->get_info()["rounds"], accept ? Json(9) : Json(nullptr));
        EXPECT_EQ(ui.windowTitle().startsWith("Renamed Open"), accept);
    }
}

// Once a round is played the event's points change only when the arbiter confirms a
// question that says what changes; the standings then count with the new points.
TEST(SettingsDialog, TheScoringChangesAfterARoundOnlyWhenConfirmed) {
    test::SettingsSandbox sandbox;
    i18n::install("en");
    test::ScratchDir dir;
    Tournament tournament = with_rounds_played(2);
    tournament.save(dir.file("spring.json"));
    Ui ui(tournament);
    const std::string before = test::read_file(dir.file("spring.json"));
    // Built from the same translatable texts as the question. The first set of points is the new
    // one, the second the old one: 3, 1, 0 with a bye of 1, instead of 1, 0.5, 0 with a bye of 1.
    const QString question = i18n::fill(
        i18n::tr("%s rounds have been played. The new scoring counts every round again, those played included: "
                 "%s instead of %s. The standings and the tie-breaks change with it; the pairings made stay as "
                 "they are.\n\nChange the scoring?"),
        {"2",
         i18n::fill(i18n::tr("a win %s, a draw %s, a loss %s and a pairing-allocated bye %s points"),
                    {"3", "1", "0", "1"}),
         i18n::fill(i18n::tr("a win %s, a draw %s, a loss %s and a pairing-allocated bye %s points"),
                    {"1", "0.5", "0", "1"})});

    // The refusal comes first, as it must leave both file and tournament unchanged for the
    // confirmed pass that follows.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "confirmed" : "refused");
        // Declared outside the callback because the answer is read after ui.settings() returns.
        // The callback may hold references to these locals, since that call does not return before
        // the dialog has closed.
        std::unique_ptr<test::SeenMessageBox> seen;
        bool open_after_refusal = false;
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // 3-1-0, and a pairing-allocated bye worth a draw.
            QTest::keyClick(dialog->findChild<QComboBox*>("scoring_preset"), Qt::Key_Down);
            auto* bye = dialog->findChild<QDoubleSpinBox*>("bye");
            // Selects the old number so that the typed one replaces it and is not inserted into
            // it.
            bye->selectAll();
            QTest::keyClicks(bye, "0.5");
            // Armed before OK is clicked: the question opens within that click, and click()
            // returns only after it has been answered.
            seen = test::answer_next_message_box(answer);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            open_after_refusal = dialog->isVisible();
            // A refusal leaves the settings dialog open, and ui.settings() would wait for it
            // without end, so it is cancelled here.
            if (open_after_refusal) dialog->reject();
        });
        ui.settings();
        // Still null if the timer's callback stopped before OK, in which case the lines below
        // would dereference nothing.
        ASSERT_TRUE(seen);
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, i18n::tr("Change the scoring"));
        EXPECT_EQ(seen->text, question);
        EXPECT_EQ(seen->default_button, QMessageBox::No);
        const std::string on_disk = test::read_file(dir.file("spring.json"));
        if (answer == QMessageBox::No) {
            EXPECT_TRUE(open_after_refusal) << "the arbiter may still change his mind or cancel";
            // Compares the whole text of the file, so a refusal may not even rewrite it in another
            // form.
            EXPECT_EQ(on_disk, before);
            continue;
        }
        const Json saved = Json::parse(on_disk);
        // bye_points names the bye on the standard scale, and P is what that result earns under
        // the new scoring: 0.5 is a draw, a draw now earns 1, so P is 1.0 while bye_points stays
        // 0.5.
        EXPECT_EQ(saved["scoring"], Json::parse(R"({"W": 3.0, "D": 1.0, "L": 0.0, "P": 1.0})"));
        EXPECT_EQ(saved["bye_points"], 0.5);
        // Counts the standings afresh from what was read back from the file, so the new points
        // must have reached the disk and must apply to the two rounds played earlier.
        const StateMap states = build_states(saved);
        const std::vector<StandingsRow> rows = rank_players(saved, {}, states);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].points, 6.0) << "two wins at three points";
        EXPECT_EQ(rows[1].points, 0.0);
    }
}

// Before any round is played the scoring is simply chosen; OK without a change keeps the
// map a report brought, whatever codes it holds.
TEST(SettingsDialog, TheScoringIsShownAndKept) {
    // A null in stored means the tournament has no scoring map, and a null in written means that
    // apply() must not add one. The preset is the index in the list: 0 the standard points, 1 for
    // 3-1-0, 2 custom.
    struct Case {
        const char* name;
        Json stored;
        int preset;
        double win, draw, loss;
        std::function<void(SettingsDialog&)> edit;
        Json written;
    };
    // Holds codes the dialog has no box for, and no P. The preset is recognised from W, D and L
    // alone, so this map still shows as 3-1-0.
    const Json report_map = Json::parse(R"({"W": 3.0, "D": 1.0, "L": 0.0, "A": 0.0, "X": 0.0})");
    const auto pick = [](int index) {
        return [index](SettingsDialog& d) { d.findChild<QComboBox*>("scoring_preset")->setCurrentIndex(index); };
    };
    // P is written only when the scoring changes. Under custom points the bye is still worth a
    // win, so raising the win to 2.0 gives P 2.0 as well; the report's map gains P 1.0 when it
    // goes back to the standard points, and its A and X remain.
    const Case cases[] = {
        {"none stored, none written", nullptr, 0, 1.0, 0.5, 0.0, [](SettingsDialog&) {}, nullptr},
        {"a report's map kept as it is", report_map, 1, 3.0, 1.0, 0.0, [](SettingsDialog&) {}, report_map},
        {"back to the standard points: the map's other codes stay", report_map, 1, 3.0, 1.0, 0.0, pick(0),
         Json::parse(R"({"W": 1.0, "D": 0.5, "L": 0.0, "A": 0.0, "X": 0.0, "P": 1.0})")},
        {"custom points", nullptr, 0, 1.0, 0.5, 0.0,
         [pick](SettingsDialog& d) {
             // Custom is chosen first, because the boxes for the points are enabled under that
             // entry only.
             pick(2)(d);
             d.findChild<QDoubleSpinBox*>("win_points")->setValue(2.0);
         },
         Json::parse(R"({"W": 2.0, "D": 0.5, "L": 0.0, "P": 2.0})")},
        {"a custom map", Json::parse(R"({"W": 2.0, "D": 1.0, "L": 0.5})"), 2, 2.0, 1.0, 0.5,
         [](SettingsDialog&) {}, Json::parse(R"({"W": 2.0, "D": 1.0, "L": 0.5})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tournament tournament = with_rounds_played(0);
        if (!c.stored.is_null()) tournament.set_scoring(c.stored);
        SettingsDialog dialog(nullptr, tournament);
        EXPECT_EQ(field<QComboBox>(dialog, "scoring_preset")->currentIndex(), c.preset);
        EXPECT_EQ(field<QDoubleSpinBox>(dialog, "win_points")->value(), c.win);
        EXPECT_EQ(field<QDoubleSpinBox>(dialog, "draw_points")->value(), c.draw);
        EXPECT_EQ(field<QDoubleSpinBox>(dialog, "loss_points")->value(), c.loss);
        // The presets lock the points they show; only the custom entry lets them be edited.
        EXPECT_EQ(field<QDoubleSpinBox>(dialog, "win_points")->isEnabled(), c.preset == 2);
        c.edit(dialog);
        dialog.apply();
        EXPECT_EQ(member(tournament.get_info(), "scoring"), c.written);
    }
}

}  // namespace
}  // namespace quorvane
