// quorvane-cli resave and states, and what it does with files that do not load.
#include "support/helpers.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::data_file;
using test::list_directory;
using test::read_file;
using test::run_cli;
using test::ScratchDir;
using test::write_file;

// Loads the sample and writes it again, then compares byte for byte. Spacing, key order and number
// format are therefore all part of the format that is held fixed, not just the values.
TEST(CliResave, WritesTheExactFileFormat) {
    ScratchDir scratch;
    // The target has no suffix, and the file is expected under copy.json.
    const auto run = run_cli({"resave", data_file("city_open_2026.json"), scratch.file("copy")});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string written = read_file(scratch.file("copy.json"));
    const std::string original = read_file(data_file("city_open_2026.json"));
    // Only the stored path differs: it names the file actually written.
    const std::string old_path = "\"path\": \"City Open 2026.json\"";
    const std::string new_path = "\"path\": \"" + scratch.file("copy.json") + "\"";
    std::string expected = original;
    // If the sample no longer held this path line, find would give npos and replace would throw,
    // so the test cannot pass by comparing against an unchanged text.
    expected.replace(expected.find(old_path), old_path.size(), new_path);
    EXPECT_EQ(written, expected);
}

TEST(CliStates, PrintsReplayedStatesInEntryListOrder) {
    const auto run = run_cli({"states", data_file("city_open_2026.json")});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Json states = Json::parse(run.out);
    ASSERT_EQ(states.size(), 3u);
    // The first state is compared as text, which also fixes the order of the keys and the spelling
    // of 1.0. The raw literals join into one string without line breaks.
    EXPECT_EQ(states[0].dump(),
              R"({"tpn":1,"score":1.0,"colours":["W"],"floats":[null],"float_scores":[0.0],"byes":[],)"
              R"("vurs":[],"unplayed":[],"has_unplayed_win":false,"withdrawn":false,"round_scores":[1.0],)"
              R"("colour_preference":["B","strong"]})");
    // The third player had the bye in round 1. It counts as a downfloat and as a win without play,
    // and since no colour was given there is no colour preference.
    EXPECT_EQ(states[2]["byes"], Json::parse(R"([[1, "pab"]])"));
    EXPECT_EQ(states[2]["floats"], Json::parse(R"(["D"])"));
    EXPECT_EQ(states[2]["colour_preference"], Json::parse(R"([null, "none"])"));
    EXPECT_EQ(states[2]["has_unplayed_win"], true);
}

// Fields of the wrong type must not stop a replay. The ids "1" and 2.0 are still read as 1 and 2,
// the entry 17 is dropped from the player list, and "yes" does not count as withdrawn.
TEST(CliStates, WrongTypesEverywhereStillReplay) {
    ScratchDir scratch;
    write_file(scratch.file("odd.json"), R"({
        "bye_points": "half", "acceleration": [1], "tiebreaks": "all",
        "lop": [{"id": "1", "rating": 2100, "name": null, "withdrawn": "yes"}, {"id": 2.0, "team": 5}, 17],
        "rounds_played": [{"round": "one", "pairings": [{"white_id": "1", "black_id": 2, "result": 1}, 3]},
                          "round two", {"round": 3, "pairings": {"not": "a list"}}]})");
    const auto run = run_cli({"states", scratch.file("odd.json")});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Json states = Json::parse(run.out);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["tpn"], 1);
    EXPECT_EQ(states[1]["tpn"], 2);
    EXPECT_EQ(states[0]["withdrawn"], false);
    // Three entries in rounds_played give three round scores, although the second is a plain
    // string and the third has no list of pairings.
    EXPECT_EQ(states[0]["round_scores"].size(), 3u);

    const auto resave = run_cli({"resave", scratch.file("odd.json"), scratch.file("back.json")});
    EXPECT_EQ(resave.exit_code, 0) << resave.err;
}

TEST(CliErrors, FilesThatDoNotLoadExitTwoAndWriteNothing) {
    struct Case {
        const char* name;
        // Tells a missing file from one of zero bytes, as both cases have empty content.
        bool exists;
        std::string content;
    };
    // The last three kinds fail for different reasons: the JSON string is valid but no object, the
    // byte after C3 is no UTF-8 continuation byte, and the truncated text ends inside an open
    // list.
    const Case cases[] = {
        {"missing", false, ""},
        {"zero bytes", true, ""},
        {"not json", true, "name: City Open"},
        {"a json list", true, "[{\"name\": \"x\"}]"},
        {"a json string", true, "\"text\""},
        {"invalid utf-8", true, std::string("{\"name\": \"\xc3\x28\"}")},
        {"truncated", true, "{\"name\": \"City\", \"lop\": ["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const std::string input = scratch.file("in.json");
        if (c.exists) write_file(input, c.content);
        // Listed after the input is written, so that any file a command adds, such as out.json,
        // shows up as a difference.
        const auto before = list_directory(scratch.path());
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"states", input},
              std::vector<std::string>{"resave", input, scratch.file("out.json")}}) {
            SCOPED_TRACE(arguments[0]);
            const auto run = run_cli(arguments);
            EXPECT_EQ(run.exit_code, 2);
            EXPECT_EQ(run.out, "");
            // One newline means one line of message, which also rules out a silent failure.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_EQ(list_directory(scratch.path()), before);
        }
    }
}

// A call that cannot be understood exits with 2, as an unreadable file does. Asking for help is no
// mistake and gives 0.
TEST(CliErrors, UsageMistakes) {
    EXPECT_EQ(run_cli({}).exit_code, 2);
    EXPECT_EQ(run_cli({"no-such-command"}).exit_code, 2);
    EXPECT_EQ(run_cli({"states"}).exit_code, 2);
    EXPECT_EQ(run_cli({"resave", data_file("city_open_2026.json")}).exit_code, 2);
    EXPECT_EQ(run_cli({"states", data_file("city_open_2026.json"), "--bogus"}).exit_code, 2);
    EXPECT_EQ(run_cli({"--help"}).exit_code, 0);
}

}  // namespace
}  // namespace quorvane
