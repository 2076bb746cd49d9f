// The one player form: the setup wizard and the players view refuse the same inputs
// with the same message and make the same record of the same player.
#include "app/i18n.h"
#include "app/main_window.h"
#include "app/pairing_systems.h"
#include "app/tournament_setup_window.h"
#include "app/views/players_view.h"
#include "modal_answers.h"
#include "qstring_printer.h"
#include "settings_sandbox.h"
#include "support/helpers.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quorvane {
namespace {

// Types the same details into the setup wizard's form and the players view's form and compares
// what comes of them. The fixture loads this empty event into a main window, builds a players view
// on that window's editor inside a bare host widget, and opens a separate wizard beside it. The
// helpers fill either form by object name and press its button. The wizard keeps a list of its own
// while the view writes to the tournament, so an input has to go through both forms before the two
// lists can be compared.
const char* const EMPTY_EVENT = R"({
    "name": "Club", "location": "", "date": "01.03.2026", "rounds": 5,
    "pairing_system": {"key": "swiss_dutch", "name": "Swiss System – Dutch / FIDE"},
    "first_table_color": "white", "bye_points": 1.0, "tiebreaks": null,
    "acceleration": {"mode": "none", "rounds": 2}, "lop": [], "rounds_played": []
})";

struct Typed {
    QString first, last, title, club, rating;
};

class PlayerFormPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        path = scratch.file("club.json");
        test::write_file(path, EMPTY_EVENT);
        Tournament loaded;
        ASSERT_EQ(loaded.load(path), std::nullopt);
        app = std::make_unique<Ui>(loaded);
        host = std::make_unique<QWidget>();
        view = std::make_unique<Player>(*app->editor());
        // The layout is given the host as its parent, so Qt deletes it with the host.
        view->setupGUI(host.get(), new QHBoxLayout(host.get()));
        host->show();
        wizard = std::make_unique<TournamentSetupWindow>(*system_by_key("swiss_dutch"));
        wizard->show();
    }

    // Types the player into the form of `place` and presses its button.
    static void submit(QWidget* place, const Typed& typed, const char* button) {
        const std::vector<std::pair<const char*, QString>> fields = {{"first_name_edit", typed.first},
                                                                     {"last_name_edit", typed.last},
                                                                     {"title_edit", typed.title},
                                                                     {"club_edit", typed.club},
                                                                     {"rating_edit", typed.rating}};
        for (const auto& [name, text] : fields) {
            auto* edit = place->findChild<QLineEdit*>(name);
            // A failed ASSERT leaves only this helper; the calling test runs on and its own checks
            // then fail as well.
            ASSERT_NE(edit, nullptr) << name;
            edit->setText(text);
        }
        QTest::mouseClick(place->findChild<QPushButton*>(button), Qt::LeftButton);
    }
    void add_in_wizard(const Typed& typed) { submit(wizard.get(), typed, "add_button"); }
    void add_in_view(const Typed& typed) { submit(host.get(), typed, "main_button"); }
    const Json& view_players() { return app->tournament()->get_info()["lop"]; }

    // Members are destroyed from the last to the first, so the wizard, the view, its host and the
    // window are gone before the scratch directory and the settings they may still use.
    test::SettingsSandbox settings;
    test::ScratchDir scratch;
    std::string path;
    std::unique_ptr<Ui> app;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<Player> view;
    std::unique_ptr<TournamentSetupWindow> wizard;
};

TEST_F(PlayerFormPlaces, BadInputsAreRefusedWithTheSameMessageInBothPlaces) {
    // A name of spaces or a tab counts as missing, and a title, club or rating does not make up
    // for one.
    const std::vector<Typed> bad = {
        {"Ana", "", "", "", "2100"}, {"", "Ilić", "", "", ""},         {"  ", "Ilić", "IM", "", ""},
        {"Ana", "\t ", "", "", ""},   {"", "", "", "Delft", "1800"},
    };
    for (const Typed& typed : bad) {
        SCOPED_TRACE(("first '" + typed.first + "' last '" + typed.last + "'").toStdString());
        // Each watcher is set up before the click, because a modal box holds up the click until it
        // is answered.
        auto in_wizard = test::answer_next_message_box();
        add_in_wizard(typed);
        auto in_view = test::answer_next_message_box();
        add_in_view(typed);
        for (const test::SeenMessageBox* seen : {in_wizard.get(), in_view.get()}) {
            EXPECT_TRUE(seen->shown);
            EXPECT_EQ(seen->title, i18n::tr("Missing fields"));
            EXPECT_EQ(seen->text, i18n::tr("First name and last name are both required."));
        }
        EXPECT_TRUE(wizard->players().empty());
        EXPECT_TRUE(view_players().empty());
    }
}

TEST_F(PlayerFormPlaces, APlayerAddedInEitherPlaceGivesTheSameRecord) {
    // The first player has blanks to trim and a title in small letters, while the spaces inside
    // "van der Berg" must stay. The second leaves the rating blank and the third types 0.
    const std::vector<Typed> players = {
        {" Jan ", "van der Berg", " wgm ", " Delft ", "2200"},
        {"Ana", "Ilić", "", "", ""},
        {"Bo", "Kern", "Candidate", "", "0"},
    };
    for (const Typed& typed : players) {
        add_in_wizard(typed);
        add_in_view(typed);
    }
    ASSERT_EQ(view_players().size(), players.size());
    // The arrays are compared whole, so numbers, order and every key must agree.
    EXPECT_EQ(wizard->players(), view_players());
    EXPECT_EQ(view_players()[0], Json::parse(R"({"id": 1, "name": "van der Berg Jan", "title": "WGM", "club": "Delft",
        "rating": "2200", "last_name": "van der Berg", "first_name": "Jan"})"));
    // A rating left blank is stored as the text "0", not as an empty string.
    EXPECT_EQ(text_or(view_players()[1], "rating", ""), "0");
}

}  // namespace
}  // namespace quorvane
