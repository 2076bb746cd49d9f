// The rule-check commands of quorvane-cli.
#include "support/helpers.h"
#include "support/tournament_builder.h"

#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

struct CheckCliTest : ::testing::Test {
    ScratchDir scratch;

    std::string round_file(const Json& round) {
        const std::string path = scratch.file("round.json");
        write_file(path, round.dump());
        return path;
    }
};

TEST_F(CheckCliTest, ValidatePrintsTheProblemsAsAList) {
    struct Case {
        const char* name;
        Json round;
        Json expected;
    };
    const std::vector<Case> cases = {
        {"a sound round", Json::array({game(3, 1), bye(2)}), Json::array()},
        {"a repeat and a second bye",
         Json::array({game(1, 2), bye(3)}),
         Json::array({"Board 1: Draveni\u0107 Ilka and Morvath Pel have already met (C.04.1 art. 2).",
                      "Tisane Oru already scored a full point without playing and may not receive another "
                      "bye (C.04.1 art. 4)."})},
        {"a round record", Json{{"round", 2}, {"pairings", Json::array({game(3, 1)})}},
         Json::array({"Not paired: Morvath Pel", "An odd number of players but nobody received a bye."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = run_cli({"validate", data_file("city_open_2026.json"), round_file(c.round)});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(Json::parse(run.out), c.expected);
    }
}

TEST_F(CheckCliTest, ExplainPrintsTheSentenceOrNothing) {
    const std::string all_met = scratch.file("all_met.json");
    write_file(all_met, tournament("swiss_dutch", 2, {Json::array({game(1, 2, "1-0")})}).dump());
    struct Case {
        const char* name;
        std::string file;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a round that can be paired", data_file("city_open_2026.json"), ""},
        {"two players who have met", all_met,
         "No legal pairing exists for this round -- Adler Ana (already played 1 of them); Brandt Bo (already "
         "played 1 of them) cannot be given a board. Under FIDE C.04.3 art. 1.9.3 that is the Chief Arbiter's "
         "decision: correct a result, withdraw a player, or pair the round by hand.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = run_cli({"explain", c.file});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, c.expected);
    }
}

TEST_F(CheckCliTest, InputThatDoesNotLoad) {
    const std::string sound_round = round_file(Json::array());
    const std::string not_json = scratch.file("broken.json");
    write_file(not_json, "{ not json");
    const std::string not_a_round = scratch.file("number.json");
    write_file(not_a_round, "42");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases = {
        {"missing tournament", {"validate", scratch.file("absent.json"), sound_round}},
        {"tournament not JSON", {"validate", not_json, sound_round}},
        {"round not JSON", {"validate", data_file("city_open_2026.json"), not_json}},
        {"round neither list nor record", {"validate", data_file("city_open_2026.json"), not_a_round}},
        {"round file missing", {"validate", data_file("city_open_2026.json")}},
        {"explain a missing file", {"explain", scratch.file("absent.json")}},
        {"explain a file that is not JSON", {"explain", not_json}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = run_cli(c.arguments);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
}

}  // namespace
}  // namespace quorvane::test
