// quorvane-cli players: import, find and update against a scratch database.
#include "support/helpers.h"
#include "support/paths.h"
#include "support/rating_lists.h"
#include "document/tournament.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace quorvane;

namespace {

// The commands find their database through the environment variable set here, so each test works
// on its own file. SetUp only names the path and creates nothing: a test that needs players must
// import them first.
class PlayersCli : public ::testing::Test {
protected:
    // The final 1 overwrites a value already set in the environment, so a developer's own database
    // is not the one these tests fill.
    void SetUp() override { setenv("QUORVANE_PLAYERS_DB", database_.c_str(), 1); }
    // Later tests in the same process must not inherit this test's path.
    void TearDown() override { unsetenv("QUORVANE_PLAYERS_DB"); }

    // Writes the list again on each call and returns its path, so it can stand directly in an
    // argument list.
    std::string awkward_list_file() {
        test::MadeUpList list;
        list.players = 50;
        list.awkward = true;
        test::write_file(scratch_.file("list.txt"), test::rating_list_text(list));
        return scratch_.file("list.txt");
    }

    test::ScratchDir scratch_;
    // Members are initialised in the order they are declared, so this one has to stay below
    // scratch_, whose path it uses.
    std::string database_ = scratch_.file("players.sqlite");
};

TEST_F(PlayersCli, ImportsAListAndReportsWhatItDid) {
    const test::CliRun run = test::run_cli({"players", "import", awkward_list_file(), "--month", "2026-12"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Json report = Json::parse(run.out);
    // The list is made with 50 players and the awkward entries switched on, and 54 are expected in
    // the database. This number and the line number 6 below are written out, so they must follow
    // any change to the generated list; the count of refused lines comes from its header.
    EXPECT_EQ(report["added"], 54);
    EXPECT_EQ(report["refused"], test::REFUSED_LINES);
    EXPECT_EQ(report["refused_lines"][0], Json::parse(R"({"line": 6, "reason": "FIDE ID is not a number: \"12AB34\""})"));
    EXPECT_EQ(report["list"], "FIDE 2026-12");
    EXPECT_EQ(report["columns"][0], "ID");
    // Progress goes to standard error, which is why standard output could be parsed as JSON above.
    EXPECT_NE(run.err.find("import: 100%"), std::string::npos);
}

TEST_F(PlayersCli, RefusesWhatItCannotReadInOneSentence) {
    test::write_file(scratch_.file("notes.txt"), "just some notes\nnothing more\n");
    // An empty message, as for the unknown subcommand, leaves the wording unchecked; the exit code
    // and the empty output are still tested.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"players", "import", scratch_.file("notes.txt")},
         "The file is no FIDE rating list: its first line names no ID, name and rating columns.\n"},
        {{"players", "import", awkward_list_file(), "--list", "weekly"},
         "--list takes standard, rapid, blitz or combined, not weekly.\n"},
        {{"players", "import", awkward_list_file(), "--month", "2026-13"},
         "--month takes a month as YYYY-MM, not 2026-13.\n"},
        {{"players", "find", "ana", "--limit", "0"}, "--limit takes a whole number from 1 to 1000, not 0.\n"},
        {{"players", "update", test::data_file("city_open_2026.json")},
         "There is no player database yet: import a rating list with quorvane-cli players import FILE.\n"},
        {{"players", "rename"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const test::CliRun run = test::run_cli(c.arguments);
        EXPECT_EQ(run.exit_code, 2);
        if (!c.message.empty()) {
            EXPECT_EQ(run.err, c.message);
        }
        EXPECT_TRUE(run.out.empty());
        // The cases share one database path, so this also protects the later ones: update gets the
        // "no player database yet" answer only while no earlier refused import has left a file
        // behind.
        EXPECT_FALSE(std::filesystem::exists(database_));
    }
}

TEST_F(PlayersCli, FindsPlayersAndBringsAFileUpToDate) {
    ASSERT_EQ(test::run_cli({"players", "import", awkward_list_file(), "--month", "2026-12"}).exit_code, 0);
    const test::CliRun found = test::run_cli({"players", "find", "djordjevic", "ana", "--limit", "3"});
    ASSERT_EQ(found.exit_code, 0) << found.err;
    const Json players = Json::parse(found.out);
    // The search is typed in lower case, without diacritics and without the comma, and still has
    // to find the name below. The limit of 3 leaves room for more, so a single result means that
    // nobody else matched.
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]["name"], "Đorđević, Ana");
    EXPECT_EQ(players[0]["standard"]["rating"], 2412);
    EXPECT_EQ(players[0]["standard"]["list"], "FIDE 2026-12");

    Tournament tournament;
    // The stored name, title and rating all differ from the list, while the FIDE ID is that of the
    // listed player. It is set on the entry add_player returns, as text.
    tournament.add_player("Djordjevic Ana", "WGM", "", "2300")["fide_id"] = std::to_string(test::DJORDJEVIC_ID);
    // Her blitz rating is 2455 and her standard one 2412, so the new value below shows that update
    // follows the tournament's rating type.
    tournament.set_rating_type("blitz");
    tournament.save(scratch_.file("event.json"));
    const test::CliRun update = test::run_cli({"players", "update", scratch_.file("event.json")});
    ASSERT_EQ(update.exit_code, 0) << update.err;
    // Each change is reported as the old and the new value, both as strings, the way the file
    // stores ratings.
    EXPECT_EQ(Json::parse(update.out)[0]["rating"], Json::parse(R"(["2300", "2455"])"));
    Tournament saved;
    // A false result is the success case for load.
    ASSERT_FALSE(saved.load(scratch_.file("event.json")));
    EXPECT_EQ(saved.player_by_id(1)->at("rating"), "2455");
    EXPECT_EQ(saved.player_by_id(1)->at("title"), "IM");
    EXPECT_EQ(saved.get_info()["rating_list"], "FIDE 2026-12");
    EXPECT_EQ(saved.get_info()["rating_type"], "blitz");
}

}  // namespace
