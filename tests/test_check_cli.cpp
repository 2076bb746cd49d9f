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
