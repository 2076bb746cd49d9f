// Players from the player database in the window: the search in the players view
// and the wizard, a pick as one undo step, the question before a player is
// entered twice, ratings brought up to date, an import under its progress dialog,
// and pictures of them in both themes and in Serbian and English (to the directory
// in QUORVANE_SCREENSHOTS, else to a scratch directory).
#include "app/i18n.h"
#include "app/main_window.h"
#include "modal_answers.h"
#include "app/pairing_systems.h"
#include "player_db/player_database.h"
#include "app/player_lookup.h"
#include "app/views/players_view.h"
#include "app/rating_list_import.h"
#include "app/dialogs/rating_update_dialog.h"
#include "support/rating_lists.h"
#include "app/theme/theme.h"
#include "app/tournament_editor.h"
#include "app/tournament_setup_window.h"
#include "view_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QProgressDialog>
#include <QTreeWidget>
#include <QUndoStack>

#include <filesystem>
#include <set>

namespace quorvane {
namespace {

// Drives the window's player search, rating update and list import against a small database built
// afresh for each test. The set-up points the database path into the scratch directory and imports
// a made-up list; the tests then type into the search field, take a match, and read the tournament
// back as JSON. Boxes and dialogs are answered by watchers set up before the action that opens
// them. The two players entered here have FIDE IDs that the database also holds, with other
// ratings, so both the question about duplicates and the rating update have something to find.
const char* const TOURNAMENT = R"json({
    "name": "Weekend Open", "location": "", "date": "05.03.2026", "rounds": 5, "path": null,
    "pairing_system": {"key": "swiss_dutch", "name": "Swiss System (Dutch)"},
    "first_table_color": "white", "bye_points": 1.0, "tiebreaks": null,
    "acceleration": {"mode": "none", "rounds": 2},
    "lop": [
        {"id": 1, "name": "Đorđević Ana", "title": "WGM", "club": "", "rating": "2380", "fide_id": "900001",
         "federation": "SRB"},
        {"id": 2, "name": "Stefanescu Ioana", "title": "", "club": "", "rating": "1800", "fide_id": "900003"}
    ],
    "rounds_played": []
})json";

class PlayerLookupTest : public test::ViewFixture {
protected:
    void SetUp() override {
        // The override has to be in place before database_path() is asked for below, so that the
        // import writes to the scratch directory and not to the user's own database.
        environment.set(players::DATABASE_OVERRIDE_VARIABLE, scratch.file("players.sqlite"));
        test::MadeUpList list;
        // The import test counts 64 players and 5 unreadable lines in this list, so a change to
        // either setting changes the numbers it expects.
        list.players = 60;
        list.awkward = true;
        test::write_file(scratch.file("list.txt"), test::rating_list_text(list));
        players::ImportOptions options;
        // The month comes back in the tournament as "FIDE 2026-12" once ratings are updated.
        options.month = "2026-12";
        players::import_into(players::database_path(), scratch.file("list.txt"), options);
    }

    void open_players_view(const Json& data = Json::parse(TOURNAMENT)) {
        // The view works on the window's editor, so the tournament has to be open before the view
        // is built.
        open_tournament(data);
        view = std::make_unique<Player>(*app->editor());
        view->setupGUI(host.get(), host_layout);
    }

    void type_search(const QString& text) {
        QLineEdit* search = child<QLineEdit>("player_search");
        // Clearing first keeps a search from being added to text left by the one before, as when a
        // pick was declined.
        search->clear();
        QTest::keyClicks(search, text);
    }

    QUndoStack* undo() { return app->editor()->undo_stack(); }
    const Json& entry_list() { return info()["lop"]; }

    test::EnvironmentGuard environment;
    std::unique_ptr<Player> view;
};

TEST_F(PlayerLookupTest, ThePlayerPickedComesWithHisFieldsAsOneUndoStep) {
    open_players_view();
    // Typed without the apostrophe and in small letters, the name must still find exactly one
    // player.
    type_search("osullivan");
    auto* matches = child<QListWidget>("player_matches");
    ASSERT_EQ(matches->count(), 1);
    EXPECT_EQ(matches->item(0)->text(), QString::fromUtf8("O'Sullivan, Seán Éamonn\nIRL · FM · 2105 · 1988"));

    const int steps = undo()->count();
    // Return takes the match although no row was selected.
    QTest::keyClick(child<QLineEdit>("player_search"), Qt::Key_Return);
    ASSERT_EQ(entry_list().size(), 3u);
    // The entry drops the comma from the name, takes the next free number, 3, and keeps the birth
    // year as its birth date.
    EXPECT_EQ(entry_list()[2], Json::parse(R"({"id": 3, "name": "O'Sullivan Seán Éamonn", "title": "FM", "club": "",
        "rating": "2105", "fide_id": "900002", "federation": "IRL", "sex": "m", "birth_date": "1988"})"));
    // All the fields arrive in a single step, so the one undo below removes the whole player.
    EXPECT_EQ(undo()->count(), steps + 1);
    EXPECT_TRUE(child<QLineEdit>("player_search")->text().isEmpty());
    expect_saved();
    undo()->undo();
    EXPECT_EQ(entry_list().size(), 2u);
}

TEST_F(PlayerLookupTest, APlayerAlreadyEnteredIsAddedOnlyWhenTheArbiterSaysSo) {
    open_players_view();
    // No has to come first: it leaves two players, and Yes then makes three. The other way round,
    // No would find three where two are expected.
    for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
        type_search("djordjevic");
        auto seen = test::answer_next_message_box(button);
        QListWidget* matches = child<QListWidget>("player_matches");
        // The signal stands in for a real double click, the other way of taking a match besides
        // Return.
        emit matches->itemDoubleClicked(matches->item(0));
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->text, QString::fromUtf8(
                                  "Đorđević Ana (FIDE ID 900001) is already in the entry list as number 1. Add the "
                                  "player again?"));
        EXPECT_EQ(entry_list().size(), button == QMessageBox::Yes ? 3u : 2u);
    }
}

TEST_F(PlayerLookupTest, ARapidEventTakesTheRapidRatingOrTheStandardOneInItsPlace) {
    Json data = Json::parse(TOURNAMENT);
    // The list is emptied because picking a player already entered would raise the question about
    // duplicates.
    data["lop"] = Json::array();
    data["rating_type"] = "rapid";
    open_players_view(data);
    // The first player has a rapid rating, 2390, which differs from the 2412 the update test gets.
    // The second has none, so the standard 1876 is used: the match marks it as standard, but the
    // entry stores the bare number.
    const struct {
        const char* typed;
        QString details;
        const char* rating;
    } cases[] = {
        {"djordjevic", QString::fromUtf8("SRB · IM · 2390 · 1994"), "2390"},
        {"stefanescu", QString::fromUtf8("ROU · 1876 (standard) · 2009"), "1876"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type_search(c.typed);
        auto* matches = child<QListWidget>("player_matches");
        ASSERT_EQ(matches->count(), 1);
        EXPECT_TRUE(matches->item(0)->text().endsWith(c.details)) << matches->item(0)->text().toStdString();
        QTest::keyClick(child<QLineEdit>("player_search"), Qt::Key_Return);
        EXPECT_EQ(entry_list().back()["rating"], c.rating);
    }
}

TEST_F(PlayerLookupTest, RatingsAreBroughtUpToDateAfterTheArbiterConfirms) {
    open_players_view();
    const int steps = undo()->count();
    // This stays false if the dialog does not open or its table is not found, so the check after
    // the click catches both.
    bool listed = false;
    auto confirm = test::ModalWatch::on<RatingUpdateDialog>([&](RatingUpdateDialog* dialog) {
        auto* changes = dialog->findChild<QTreeWidget*>("rating_changes");
        // The changes are read while the dialog is open. The order of the conditions matters: the
        // count is tested before the first row is used. There are two rows because 2380 becomes
        // 2412 and 1800 becomes 1876.
        listed = changes && changes->topLevelItemCount() == 2 &&
                 changes->topLevelItem(0)->text(2) == QString::fromUtf8("2380 → 2412") &&
                 changes->topLevelItem(0)->text(3) == QString::fromUtf8("WGM → IM");
        dialog->accept();
    });
    child<QPushButton>("update_ratings_button")->click();
    EXPECT_TRUE(listed);
    EXPECT_EQ(entry_list()[0]["rating"], "2412");
    EXPECT_EQ(entry_list()[1]["rating"], "1876");
    // The second player was entered without a federation, so the update fills gaps as well as
    // changing ratings.
    EXPECT_EQ(entry_list()[1]["federation"], "ROU");
    EXPECT_EQ(info()["rating_list"], "FIDE 2026-12");
    // Both players and the name of the rating list change in one step.
    EXPECT_EQ(undo()->count(), steps + 1);
    expect_saved();

    // With nothing left to change, a second press gives a message in place of the dialog.
    auto up_to_date = test::answer_next_message_box();
    child<QPushButton>("update_ratings_button")->click();
    EXPECT_EQ(up_to_date->text, "Every player with a FIDE ID is up to date with the database.");
}

TEST_F(PlayerLookupTest, AfterTheFirstRoundTheUpdateAsksFirst) {
    Json data = Json::parse(TOURNAMENT);
    // A single played round is enough to bring up the question.
    data["rounds_played"] = Json::parse(R"([{"round": 1, "pairings": [{"white_id": 1, "black_id": 2, "result": "1-0"}]}])");
    open_players_view(data);
    auto refused = test::answer_next_message_box(QMessageBox::No);
    child<QPushButton>("update_ratings_button")->click();
    EXPECT_TRUE(refused->shown);
    EXPECT_EQ(refused->default_button, QMessageBox::No);
    EXPECT_EQ(entry_list()[0]["rating"], "2380");
}

TEST_F(PlayerLookupTest, TheWizardFillsItsListAndKeepsTheRatingType) {
    TournamentSetupWindow wizard(*system_by_key("swiss_dutch"));
    wizard.show();
    auto* rating_type = wizard.findChild<QComboBox*>("rating_type_combo");
    // The type is chosen before any pick, since a pick takes its rating from it: the second player
    // comes in with 2455 here, against 2390 for rapid. Looking the entry up by its data keeps this
    // independent of language and order.
    rating_type->setCurrentIndex(rating_type->findData("blitz"));
    QLineEdit* search = wizard.findChild<QLineEdit*>("player_search");
    QTest::keyClicks(search, "sean");
    QTest::keyClick(search, Qt::Key_Return);
    // The given name may come first and the surname may be cut short. Nothing clears the field
    // here, so this also relies on the first pick having emptied it.
    QTest::keyClicks(search, "ana djor");
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(wizard.players().size(), 2u);
    EXPECT_EQ(wizard.players()[0], Json::parse(R"({"id": 1, "name": "O'Sullivan Seán Éamonn", "title": "FM",
        "club": "", "rating": "2105", "fide_id": "900002", "federation": "IRL", "sex": "m", "birth_date": "1988"})"));
    EXPECT_EQ(wizard.players()[1]["rating"], "2455");

    // Stays empty unless the signal arrives. The data is copied because the tournament is only
    // lent to the handler.
    std::optional<Json> started;
    QObject::connect(&wizard, &TournamentSetupWindow::tournament_ready,
                     [&](const Tournament& tournament) { started = tournament.get_info(); });
    wizard.findChild<QLineEdit*>("name_edit")->setText("Blitz Night");
    wizard.findChild<QPushButton*>("start_button")->click();
    ASSERT_TRUE(started);
    EXPECT_EQ((*started)["rating_type"], "blitz");
    // A set leaves open the order in which the started tournament lists its players.
    std::set<std::string> entered;
    for (const Json& player : (*started)["lop"]) entered.insert(player["fide_id"].get<std::string>());
    EXPECT_EQ(entered, (std::set<std::string>{"900001", "900002"}));
}

TEST_F(PlayerLookupTest, AnImportFromTheWindowReportsWhatItDidOrLeavesTheDatabaseAlone) {
    const std::string database = players::database_path();
    // The database file is kept byte for byte, so a failed import may not leave even a small write
    // behind.
    const std::string before = test::read_file(database);
    const std::string list = test::read_file(scratch.file("list.txt"));
    // Only the first 900 bytes are kept, which loses the directory that a ZIP archive has at its
    // end.
    test::write_file(scratch.file("cut.zip"), test::zip_archive("list.txt", list).substr(0, 900));
    auto failed = test::answer_next_message_box();
    EXPECT_FALSE(run_import(nullptr, scratch.file("cut.zip"), {}));
    EXPECT_EQ(failed->text, "The list could not be imported; the player database is as it was.");
    EXPECT_EQ(test::read_file(database), before);

    auto done = test::answer_next_message_box();
    players::ImportOptions options;
    // The same list under a later month adds and updates nobody: players are counted by whether
    // their data changed, not by the month.
    options.month = "2027-01";
    EXPECT_TRUE(run_import(nullptr, scratch.file("list.txt"), options));
    EXPECT_TRUE(done->text.startsWith("FIDE 2027-01: 0 players added, 0 updated, 64 unchanged.\n\n5 lines could not be"))
        << done->text.toStdString();
    EXPECT_TRUE(done->text.contains("line 6: FIDE ID is not a number: \"12AB34\""));
}

TEST_F(PlayerLookupTest, Pictures) {
    const QString directory = [&] {
        const char* chosen = std::getenv("QUORVANE_SCREENSHOTS");
        // A variable that is set but empty counts as not set.
        const QString path = chosen && *chosen ? QString(chosen) : QString::fromStdString(scratch.path());
        QDir().mkpath(path);
        return path;
    }();
    const auto save = [&](QWidget& window, const QString& name) {
        // Handling events can post new ones, such as layout and repaint requests, so several
        // passes let the window settle before it is grabbed.
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
        const QString path = directory + "/" + name + ".png";
        ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
    };
    for (const char* language : {"sr", "en"}) {
        for (const char* colours : {"light", "dark"}) {
            SCOPED_TRACE(std::string(language) + " " + colours);
            // Language and theme are set before the windows are built, so texts and colours are
            // right from the start. Two languages, two themes and three windows give twelve
            // pictures, with names such as player-search-wizard-sr-light.png.
            i18n::install(language);
            theme::apply(colours);
            const QString suffix = QString("-%1-%2").arg(language, colours);

            TournamentSetupWindow wizard(*system_by_key("swiss_dutch"));
            wizard.resize(1280, 800);
            wizard.show();
            QTest::keyClicks(wizard.findChild<QLineEdit*>("player_search"), "ana");
            save(wizard, "player-search-wizard" + suffix);

            open_tournament(Json::parse(TOURNAMENT));
            app->resize(1280, 800);
            app->show();
            QLineEdit* search = widget<QLineEdit>("player_search");
            QTest::keyClicks(search, "no");
            save(*app, "player-search-players" + suffix);

            std::unique_ptr<QProgressDialog> progress(make_import_progress(app.get(), "players_list_foa.zip"));
            // A fixed value gives a bar to draw without an import running.
            progress->setValue(420);
            progress->show();
            save(*progress, "player-import-progress" + suffix);
        }
    }
    // Language and theme hold for the whole process, so they are put back for the tests that
    // follow.
    i18n::install("en");
    theme::apply("light");
}

}  // namespace
}  // namespace quorvane
