// Tournament files made to hurt: each is refused with one sentence that names
// the file and the place, by the document and by every command that loads one;
// the sound variants next to them still load.
#include "document/tournament.h"

#include "support/helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::list_directory;
using test::read_file;
using test::run_cli;
using test::ScratchDir;
using test::write_file;

// A two-player tournament; `extra` is the value of an unknown key in the first
// player record, which starts at line 5, column 67.
std::string document(const std::string& extra, const std::string& second_id = "\"id\": 2, ") {
    // The sentences give line and column, so the layout is part of the test. The fifth line has
    // eight spaces, then the record up to and including "extra": and a space, 66 characters in
    // all. A longer name or another indent here would move every expected column.
    return "{\n"
           "    \"name\": \"Hostile Open\",\n"
           "    \"pairing_system\": {\"key\": \"swiss_dutch\", \"name\": \"Swiss System \\u2013 Dutch / FIDE\"},\n"
           "    \"lop\": [\n"
           "        {\"id\": 1, \"name\": \"Alder Ana\", \"rating\": \"1800\", \"extra\": " +
           extra +
           "},\n"
           "        {" +
           second_id +
           "\"name\": \"Birch Bo\", \"rating\": \"1700\"}\n"
           "    ],\n"
           "    \"rounds_played\": []\n"
           "}";
}

// Opens `depth` lists inside each other and closes them again: nested(2) is [[]].
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string broken_off_after_extra() {
    const std::string whole = document("0");
    // The key with its colon and space is nine characters long, so the text stops just before the
    // value. The next character would be column 67, the place the sentence names.
    return whole.substr(0, whole.find("\"extra\": ") + 9);
}

std::string filled(std::string sentence, const std::string& path) {
    // Fills the first slot only. A sentence without one comes back unchanged.
    const auto slot = sentence.find("%s");
    if (slot != std::string::npos) sentence.replace(slot, 2, path);
    return sentence;
}

struct Case {
    const char* name;
    std::string text;
    std::string sentence;  // empty: the file loads
};

// The top-level object, the player list and the record hold three of the 64 levels.
const std::vector<Case>& cases() {
    // Three levels are open when the extra value begins, so 61 more brackets reach the limit of
    // 64. They fill columns 67 to 127, and the one that goes too deep is at column 128. The place
    // is the same for 62 brackets and for 3,000,000.
    static const std::string too_deep = "The file %s is nested more than 64 levels deep at line 5, column 128.";
    // The column is where the number starts, not where it grows too large.
    static const std::string too_large = "The file %s holds a number too large to read at line 5, column 67.";
    // Entries are counted from 1 in the list, so the second record is entry 2 whatever its id
    // says.
    static const std::string no_id =
        "In the file %s, entry 2 of the player list has no id that is a whole number of 1 or more.";
    static const std::string twice = "In the file %s, entries 1 and 2 of the player list both have the id 1.";
    // Built at the first call and returned by reference, so the megabytes of brackets are made
    // once for both tests. The accepted variants mark the borders: 61 lists reach exactly 64
    // levels, 2.0 is the whole number 2, and 1e-400 merely reads as zero. An id written as the
    // text "1" counts as 1, hence the clash with the first player.
    static const std::vector<Case> table = {
        {"nested 100,000 deep in a player record", document(nested(100000)), too_deep},
        {"nested 3,000,000 deep in a player record", document(nested(3000000)), too_deep},
        {"nested one level past the limit", document(nested(62)), too_deep},
        {"nested up to the limit", document(nested(61)), ""},
        {"brackets inside text", document("\"" + std::string(100000, '[') + "\""), ""},
        {"brackets after an escaped quote inside text", document("\"a\\\"" + std::string(100, '{') + "\""), ""},
        {"number beyond a double", document("1e400"), too_large},
        {"negative number beyond a double", document("-1e400"), too_large},
        {"whole number of 400 digits", document("1" + std::string(400, '0')), too_large},
        {"number too small to tell from zero", document("1e-400"), ""},
        {"number beyond a double inside text", document("\"1e400\""), ""},
        {"two players with one id", document("0", "\"id\": 1, "), twice},
        {"the same id once as text", document("0", "\"id\": \"1\", "), twice},
        {"fractional id", document("0", "\"id\": 2.5, "), no_id},
        {"id that is a word", document("0", "\"id\": \"two\", "), no_id},
        {"null id", document("0", "\"id\": null, "), no_id},
        {"missing id", document("0", ""), no_id},
        {"id zero", document("0", "\"id\": 0, "), no_id},
        {"negative id", document("0", "\"id\": -3, "), no_id},
        {"id beyond the whole-number range", document("0", "\"id\": 1e10, "), no_id},
        {"id written as a whole fraction", document("0", "\"id\": 2.0, "), ""},
        {"stray character", document("@"), "The file %s is not valid JSON at line 5, column 67."},
        {"text that breaks off", broken_off_after_extra(),
         "The file %s ends before its data is complete (line 5, column 67)."},
        {"empty file", "", "The file %s is empty."},
        {"a list", "[1, 2]", "The file %s holds no tournament: its data is not a JSON object."},
    };
    return table;
}

TEST(HostileFiles, DocumentRefusesWithOneSentenceAndKeepsWhatWasOpen) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const std::string path = scratch.file("hostile.json");
        write_file(path, c.text);
        Tournament tournament;
        // The document holds something of its own before the load, so that a refused load which
        // cleared or half filled it would show.
        tournament.set_name("Kept");
        const Json before = tournament.get_info();
        const Refusal failure = tournament.load(path);
        if (c.sentence.empty()) {
            EXPECT_EQ(failure, std::nullopt);
            // A sound file replaces what was open: the name is no longer "Kept".
            EXPECT_EQ(tournament.get_info()["name"], "Hostile Open");
        } else {
            EXPECT_EQ(failure, filled(c.sentence, path));
            EXPECT_EQ(tournament.get_info(), before);
        }
    }
}

TEST(HostileFiles, CommandsExitWithTheSentenceAndWriteNothing) {
    for (const Case& c : cases()) {
        // The files that load have no sentence to expect, so they are left to the document test.
        if (c.sentence.empty()) continue;
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const std::string path = scratch.file("hostile.json");
        write_file(path, c.text);
        // Only the hostile file is there now. The listing must stay the same after each command,
        // so neither out.json nor a temporary file may appear.
        const auto before = list_directory(scratch.path());
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"states", path}, std::vector<std::string>{"pair", path},
              std::vector<std::string>{"resave", path, scratch.file("out.json")}}) {
            SCOPED_TRACE(arguments[0]);
            const auto run = run_cli(arguments);
            EXPECT_EQ(run.exit_code, 2);
            EXPECT_EQ(run.out, "");
            // The command prints the sentence of the document word for word, with a line end and
            // nothing else.
            EXPECT_EQ(run.err, filled(c.sentence, path) + "\n");
            EXPECT_EQ(list_directory(scratch.path()), before);
        }
        // Checked after all three commands: none of them may rewrite the file it refused.
        EXPECT_EQ(read_file(path), c.text);
    }
}

TEST(HostileFiles, ProposedRoundFileIsReadAsWarily) {
    ScratchDir scratch;
    const std::string tournament = scratch.file("t.json");
    // The tournament is sound, so the refusal can only come from the round file.
    write_file(tournament, document("0"));
    const std::string round = scratch.file("round.json");
    // The list starts at column 1 with no levels around it, so 64 brackets are allowed and the
    // 65th, at column 65, is refused.
    write_file(round, "[" + nested(100000) + "]");
    const auto run = run_cli({"validate", tournament, round});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, "The file " + round + " is nested more than 64 levels deep at line 1, column 65.\n");
}

}  // namespace
}  // namespace quorvane
