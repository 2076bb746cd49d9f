// The rule-check commands of quorvane-cli.
#include "support/helpers.h"
#include "support/tournament_builder.h"
#include "formats/trf.h"

#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

struct CheckCliTest : ::testing::Test {
    ScratchDir scratch;

    // Writes to the same round.json on each call, so a later call replaces the earlier round. A
    // path from here is good for the runs made before the next call.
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
    // In the sample file players 1 and 2 have met and player 3 has had a bye. So 3-1 with a bye
    // for 2 is sound, while 1-2 with a bye for 3 breaks two rules at once. The last case wraps the
    // list in a round record and leaves player 2 out, which gives both a missing player and a
    // missing bye.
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
        // Problems found in a round are ordinary output, not an error: the exit code is 0 with an
        // empty list and with a full one.
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(Json::parse(run.out), c.expected);
    }
}

// Adler Ana beat Brandt Bo by forfeit: the edition given on the command line decides
// whether they have met, over what the file says.
TEST_F(CheckCliTest, RulesOptionOverridesTheFilesEdition) {
    const std::string forfeited = scratch.file("forfeited.json");
    Json info = tournament("swiss_dutch", 2, {Json::array({game(1, 2, "+:-")})});
    info["dutch_rules"] = "2025";
    write_file(forfeited, info.dump());
    // The names follow the new board, which is 2 against 1, so Brandt Bo comes first although
    // Adler Ana had White in the forfeited game.
    const Json rematch = Json::array({"Board 1: Brandt Bo and Adler Ana have already met (C.04.1 art. 2)."});
    struct Case {
        const char* name;
        std::vector<std::string> options;
        Json validated;
    };
    // Both editions let the two players meet again after a forfeit, so the three cases expect the
    // same empty list. The contrast comes below, from a file that has no dutch_rules key.
    const std::vector<Case> cases = {
        {"the file's 2025", {}, Json::array()},
        {"2017 given", {"--rules", "2017"}, Json::array()},
        {"2025 given", {"--rules", "2025"}, Json::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> validate = {"validate", forfeited, round_file(Json::array({game(2, 1)}))};
        std::vector<std::string> pair = {"pair", forfeited};
        // The same options go to validate and pair, so that the two commands are held to one view
        // of who has met.
        validate.insert(validate.end(), c.options.begin(), c.options.end());
        pair.insert(pair.end(), c.options.begin(), c.options.end());
        const CliRun checked = run_cli(validate);
        EXPECT_EQ(checked.exit_code, 0) << checked.err;
        EXPECT_EQ(Json::parse(checked.out), c.validated);
        const CliRun paired = run_cli(pair);
        EXPECT_EQ(paired.exit_code, 0) << paired.err;
        // Two players make one board, so a single entry means that the rematch was paired.
        EXPECT_EQ(Json::parse(paired.out).size(), 1u) << paired.out;
    }
    // Without the key a forfeit stays a meeting.
    const std::string legacy = scratch.file("legacy.json");
    write_file(legacy, tournament("swiss_dutch", 2, {Json::array({game(1, 2, "+:-")})}).dump());
    const CliRun checked = run_cli({"validate", legacy, round_file(Json::array({game(2, 1)}))});
    EXPECT_EQ(Json::parse(checked.out), rematch);
    // The round cannot be paired: exit 1 with the diagnosis on standard error.
    const CliRun paired = run_cli({"pair", legacy});
    EXPECT_EQ(paired.exit_code, 1);
    EXPECT_EQ(paired.out, "");
    // What pair writes to standard error is compared with what explain prints on standard output,
    // so the two texts must stay identical to the last newline.
    EXPECT_EQ(paired.err, run_cli({"explain", legacy}).out);
    // The same file can be paired once an edition is named on the command line, though the file
    // itself names none.
    const CliRun overridden = run_cli({"pair", legacy, "--rules", "2017"});
    EXPECT_EQ(Json::parse(overridden.out).size(), 1u) << overridden.out;
}

TEST_F(CheckCliTest, ExplainPrintsTheSentenceOrNothing) {
    const std::string all_met = scratch.file("all_met.json");
    // Two players and a game that was really played: the second round has no opponent left for
    // either of them, whatever the treatment of forfeits.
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
    // Being unable to pair is an answer for explain, which exits with 0 here, whereas pair exits
    // with 1 on such a round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = run_cli({"explain", c.file});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, c.expected);
    }
}

TEST_F(CheckCliTest, InputThatDoesNotLoad) {
    // An empty list is valid JSON for a round, so in the cases that use it the refusal must come
    // from another argument.
    const std::string sound_round = round_file(Json::array());
    const std::string not_json = scratch.file("broken.json");
    write_file(not_json, "{ not json");
    const std::string not_a_round = scratch.file("number.json");
    // The number 42 parses as JSON, so this reaches the check on the shape of the round and not
    // the parser's error.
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
        {"an edition never published", {"pair", data_file("city_open_2026.json"), "--rules", "1999"}},
        {"an edition for validate missing its value", {"validate", data_file("city_open_2026.json"), sound_round, "--rules"}},
        {"explain under an edition never published", {"explain", data_file("city_open_2026.json"), "--rules", "2016"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = run_cli(c.arguments);
        // Exit code 2 marks input that could not be used, apart from the 1 that pair gives for a
        // round without a pairing. Standard output stays empty, so a caller that parses it never
        // gets half a result.
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
}

TEST_F(CheckCliTest, CheckSaysOfEveryRoundWhetherTheRulesPairIt) {
    const std::string generated = scratch.file("generated.trf");
    ASSERT_EQ(run_cli({"generate", "-o", generated, "--players", "15", "--rounds", "5", "--seed", "4"}).exit_code, 0);
    Json tampered = Json::parse(read_file(data_file("dutch_reference/r06-p16-r5.json")));
    // Indexes count from 0, so this is round 3, boards 6 and 7. Boards 7-9 and 16-13 exchange
    // their second players and become 7-13 and 16-9, the pairs quoted in the expected line below.
    std::swap(tampered["rounds_played"][2]["pairings"][5]["black_id"], tampered["rounds_played"][2]["pairings"][6]["black_id"]);
    const std::string tampered_file = scratch.file("tampered.json");
    write_file(tampered_file, tampered.dump());
    // Shared by three cases, so the tournament file and the generated report must both have five
    // rounds. It has no newline at the end because it is looked for inside the output.
    const std::string all_agree = "round 1: as the rules pair it\nround 2: as the rules pair it\nround 3: as the rules "
                                  "pair it\nround 4: as the rules pair it\nround 5: as the rules pair it\n5 rounds: 5 "
                                  "as the rules pair them, 0 differing, 0 that cannot be checked\nstandings: as the "
                                  "tie-break list ranks them";
    // The generated report with the rank column of its first two players exchanged.
    std::string misranked = read_file(generated);
    // Gives the offset of the rank field in the player line that holds this rank, or npos. The
    // match starts on the carriage return before the line, so column n lies at line + n and the
    // four characters of the rank start at column 86. The rank is right-aligned and must be passed
    // with its padding.
    const auto rank_field = [&misranked](const std::string& rank) {
        for (std::size_t line = misranked.find("\r001"); line != std::string::npos; line = misranked.find("\r001", line + 1))
            if (misranked.compare(line + 86, 4, rank) == 0) return line + 86;
        return std::string::npos;
    };
    // Both offsets are found before either field is changed: after the first replacement two lines
    // would carry rank 2, and a search could stop at the wrong one. The replacements are as long
    // as what they replace, so the second offset stays valid.
    const std::size_t first = rank_field("   1"), second = rank_field("   2");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    misranked.replace(first, 4, "   2");
    misranked.replace(second, 4, "   1");
    const std::string misranked_file = scratch.file("misranked.trf");
    write_file(misranked_file, misranked);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exit_code;
        std::string expected;  // the whole output, or one line of it
    };
    const std::vector<Case> cases = {
        {"a tournament file", {"check", data_file("dutch_reference/r05-p13-r5.json")}, 0, all_agree},
        {"a report we generated", {"check", generated}, 0, all_agree},
        {"the Dutch system asked for", {"check", generated, "--system", "dutch"}, 0, all_agree},
        {"a round that differs",
         {"check", tampered_file},
         1,
         "round 3: differs: board 6 the rules give 7-9, the file has 7-13; board 7 the rules give 16-13, the file "
         "has 16-9; the file's pairing has 2 downfloaters where the rules' pairing has 0 (C5)\n"},
        {"ranks that the tie-break list does not give", {"check", misranked_file}, 1, "\nstandings: differ: place 1 the list gives "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = run_cli(c.arguments);
        // For check, 0 means that rounds and standings agree and 1 that something differs. Wrong
        // ranks alone are enough for 1, even with untouched pairings.
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        // A search and not a comparison, so that a case may give one line or just its beginning,
        // as the one for the standings does.
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    }
}

TEST_F(CheckCliTest, GenerateGivesTheSameFileForTheSameSeed) {
    // Runs generate with fixed settings, leaving the file name and the seed to vary, and returns
    // the bytes written.
    auto generated = [&](const std::string& name, const std::string& seed) {
        const std::string path = scratch.file(name);
        const CliRun run = run_cli({"generate", "-o", path, "--players", "21", "--rounds", "6", "--seed", seed,
                                    "--draws", "20", "--forfeits", "10", "--half-byes", "15", "--withdrawals", "5",
                                    "--ratings", "1400-2100"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return read_file(path);
    };
    const std::string first = generated("a.trf", "9");
    EXPECT_NE(first.find("XXR 6\r"), std::string::npos);
    EXPECT_NE(first.find("XXC white1\r"), std::string::npos);
    // The two runs write to different names, so equal content also shows that the output path does
    // not find its way into the report.
    EXPECT_EQ(generated("b.trf", "9"), first);
    EXPECT_NE(generated("c.trf", "10"), first);
}

// Forfeits, byes and withdrawals: without --rules a report is paired under the rules a
// new tournament gets, names them, and its own check agrees under them.
TEST_F(CheckCliTest, GeneratedReportsCheckCleanUnderTheEditionTheyName) {
    struct Case {
        std::vector<std::string> rules;
        const char* type;
    };
    // The first and last case expect the same type line: giving no edition must have the same
    // effect as giving 2025.
    const std::vector<Case> cases = {
        {{}, "092 FIDE_DUTCH_2025\r"},
        {{"--rules", "2017"}, "092 FIDE_DUTCH_2017\r"},
        {{"--rules", "2025"}, "092 FIDE_DUTCH_2025\r"},
    };
    for (const Case& c : cases) {
        for (const char* seed : {"3", "8", "21"}) {
            SCOPED_TRACE(std::string(c.type) + " seed " + seed);
            const std::string path = scratch.file("heavy.trf");
            std::vector<std::string> arguments = {"generate", "-o", path, "--players", "25", "--rounds", "7",
                                                  "--seed", seed, "--forfeits", "4", "--half-byes", "6",
                                                  "--withdrawals", "5"};
            arguments.insert(arguments.end(), c.rules.begin(), c.rules.end());
            // Stops the test on failure, because the nine runs share one path and the check below
            // could otherwise pass on the report of an earlier run.
            ASSERT_EQ(run_cli(arguments).exit_code, 0);
            EXPECT_NE(read_file(path).find(c.type), std::string::npos);
            const CliRun checked = run_cli({"check", path});
            EXPECT_EQ(checked.exit_code, 0) << checked.out;
        }
    }
}

// Four players have three possible opponents each, so round 4 has no pairing. Forfeits, byes and
// withdrawals are set to 0 so that nothing else shortens or stretches the tournament.
TEST_F(CheckCliTest, GenerateEndsEarlyWhenARoundCannotBePaired) {
    const std::string path = scratch.file("short.trf");
    const CliRun run = run_cli({"generate", "-o", path, "--players", "4", "--rounds", "9", "--forfeits", "0",
                                "--half-byes", "0", "--withdrawals", "0"});
    // Ending early is no failure: the exit code is 0, the report is written, and the reason goes
    // to standard error.
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "round 4 cannot be paired: the tournament ends after round 3\n");
    const Json written = read_trf(read_file(path));
    EXPECT_EQ(written["rounds_played"].size(), 3u);
    // The report keeps the nine rounds asked for, although three were played.
    EXPECT_EQ(written["rounds"], 9);
}

TEST_F(CheckCliTest, CheckAndGenerateRefuseWhatDoesNotFit) {
    const std::string broken_report = scratch.file("broken.trf");
    write_file(broken_report, "001 nonsense\r");
    const std::string out = scratch.file("out.trf");
    // The cases cover missing and surplus arguments, unreadable files, unknown names, and numbers
    // that are out of range, negative, reversed or not numbers at all. The last one fails on
    // writing, since its directory does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {"check"},
        {"check", scratch.file("absent.json")},
        {"check", broken_report},
        {"check", data_file("city_open_2026.json"), "--rules", "2019"},
        {"check", data_file("city_open_2026.json"), "--system", "monrad"},
        {"generate"},
        {"generate", "-o", out, "extra"},
        {"generate", "-o", out, "--players", "1"},
        {"generate", "-o", out, "--rounds", "three"},
        {"generate", "-o", out, "--draws", "101"},
        {"generate", "-o", out, "--forfeits", "-2"},
        {"generate", "-o", out, "--ratings", "2000-1000"},
        {"generate", "-o", out, "--ratings", "2000"},
        {"generate", "-o", out, "--rules", "2019"},
        {"generate", "-o", scratch.file("no/such/dir/out.trf")},
    };
    for (const std::vector<std::string>& arguments : cases) {
        // The label is the command and its last two arguments, which hold the value under test.
        // With a single argument size() - 2 would wrap around, as it is unsigned, so that case
        // uses the command alone.
        SCOPED_TRACE(arguments.size() > 1 ? arguments[0] + " " + arguments[arguments.size() - 2] + " " + arguments.back() : arguments[0]);
        const CliRun run = run_cli(arguments);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
    // The one entry is broken.trf, written above. So no refused generate left out.trf, or a newly
    // made directory, behind.
    EXPECT_TRUE(list_directory(scratch.path()).size() == 1u);
}

}  // namespace
}  // namespace quorvane::test
