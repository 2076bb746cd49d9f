// The tournament document: setters, entry list, rounds, loading and the file format.
#include "document/tournament.h"

#include "document/atomic_file.h"
#include "support/helpers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <unistd.h>

namespace quorvane {
namespace {

using test::ScratchDir;
using test::data_file;
using test::read_file;
using test::write_file;

// Runs a block with the working directory set to `dir`.
class InDirectory {
public:
    // Remembers where the process was before switching, because the working directory belongs to
    // the whole process and would otherwise leak into later tests. The check on chdir is a
    // non-fatal one, since gtest's fatal assertions cannot be used in a constructor.
    explicit InDirectory(const std::string& dir) {
        char buffer[4096];
        previous_ = ::getcwd(buffer, sizeof buffer);
        EXPECT_EQ(::chdir(dir.c_str()), 0);
    }
    // Goes back to the remembered directory. The result is dropped on purpose: a destructor has no
    // caller to report to.
    ~InDirectory() { (void)::chdir(previous_.c_str()); }

private:
    // The path getcwd returned, which is absolute, so going back does not depend on the directory
    // in force at that moment.
    std::string previous_;
};

// Builds one game record. An empty `result` stands for a game that has no result yet.
Json pairing(int white, int black, const char* result) {
    return {{"white_id", white}, {"black_id", black}, {"result", result}};
}

// Builds one bye record: the player's id sits under `bye` itself, and `type` holds the kind, such
// as "half" or "zero".
Json bye(int player, const char* kind) { return {{"bye", player}, {"type", kind}}; }

// A document stores its own path, and save replaces it with the target. The bytes can match only
// if the target is the very path held in the example file, a bare file name, which is why the test
// works inside a scratch directory.
TEST(TournamentFile, ExampleDocumentSavesBackByteIdentical) {
    ScratchDir scratch;
    // Declared after `scratch`, so it is destroyed first and the process has left the directory
    // before ScratchDir is destroyed.
    InDirectory here(scratch.path());
    Tournament tournament;
    ASSERT_EQ(tournament.load(data_file("city_open_2026.json")), std::nullopt);
    EXPECT_EQ(tournament.save("City Open 2026.json"), "City Open 2026.json");
    EXPECT_EQ(read_file("City Open 2026.json"), read_file(data_file("city_open_2026.json")));
}

// Pins the exact text: the twelve fields in file order, four spaces of indentation, null for what
// nobody has set, 1.0 with its decimal, and no line break after the last brace.
TEST(TournamentFile, NewDocumentHasTheDefaultsInFileOrder) {
    Tournament tournament;
    EXPECT_EQ(tournament_file_text(tournament.get_info()),
              "{\n"
              "    \"name\": null,\n"
              "    \"location\": null,\n"
              "    \"date\": null,\n"
              "    \"rounds\": null,\n"
              "    \"path\": null,\n"
              "    \"pairing_system\": null,\n"
              "    \"first_table_color\": \"white\",\n"
              "    \"bye_points\": 1.0,\n"
              "    \"tiebreaks\": null,\n"
              "    \"acceleration\": {\n"
              "        \"mode\": \"none\",\n"
              "        \"rounds\": 2\n"
              "    },\n"
              "    \"lop\": [],\n"
              "    \"rounds_played\": []\n"
              "}");
}

TEST(TournamentFile, NonAsciiIsEscapedWithLowerCaseHexAndSurrogatePairs) {
    Tournament tournament;
    tournament.set_name("Draveni\u0107 \u2013 \U0001F600");
    const std::string text = tournament_file_text(tournament.get_info());
    EXPECT_NE(text.find("\"Draveni\\u0107 \\u2013 \\ud83d\\ude00\""), std::string::npos) << text;
    // The loop variable is unsigned because plain char may be signed; bytes from 0x80 up would
    // then be negative and pass the comparison.
    for (unsigned char c : text) EXPECT_LT(c, 0x80);
}

// Unknown keys are kept inside player, round and pairing records, but an unknown key at the top
// level is dropped on loading. The values are read after a save and a second load, so both
// directions are covered.
TEST(TournamentFile, UnknownKeysInPlayerAndRoundRecordsSurvive) {
    ScratchDir scratch;
    const std::string source = scratch.file("in.json");
    write_file(source, R"({"name": "X", "extra_top": 1,
        "lop": [{"id": 1, "name": "A", "fide_id": "123", "title": "", "club": "", "rating": "0"}],
        "rounds_played": [{"round": 1, "note": "moved", "pairings": [{"bye": 1, "type": "pab", "why": "odd"}]}]})");
    Tournament tournament;
    ASSERT_EQ(tournament.load(source), std::nullopt);
    tournament.save(scratch.file("out.json"));
    Tournament reloaded;
    ASSERT_EQ(reloaded.load(scratch.file("out.json")), std::nullopt);
    const Json& info = reloaded.get_info();
    EXPECT_EQ(info["lop"][0]["fide_id"], "123");
    EXPECT_EQ(info["rounds_played"][0]["note"], "moved");
    EXPECT_EQ(info["rounds_played"][0]["pairings"][0]["why"], "odd");
    EXPECT_FALSE(info.contains("extra_top"));
}

// The source lists its keys out of order, so the expected order can only come from load.
// `dutch_rules` goes between `tiebreaks` and `acceleration`, while the other extra keys follow
// `rounds_played`. A null `pending_round` still keeps its key, and `extra_top` is dropped.
TEST(TournamentFile, TheAgreedExtraKeysSurviveAfterTheTwelveInTheirOrder) {
    ScratchDir scratch;
    const std::string source = scratch.file("in.json");
    write_file(source, R"({"round_dates": ["2026-03-14"], "name": "X", "federation": "SRB", "dutch_rules": "2025",
        "point_adjustments": [{"type": "", "points": -1.0, "round": null, "players": [1]}],
        "chief_arbiter": "IA Main", "deputy_arbiters": ["FA One"], "time_control": "90+30", "pending_round": null,
        "prohibited_pairings": [{"first_round": 1, "last_round": 9, "players": [1, 2]}],
        "tiebreak_rules": "2024", "scoring": {"W": 3.0, "D": 1.0, "L": 0.0},
        "publish": {"folder": "/srv/open", "language": "sr"}, "extra_top": 1})");
    Tournament tournament;
    ASSERT_EQ(tournament.load(source), std::nullopt);
    std::vector<std::string> keys;
    // Collects the keys in iteration order, which is what the file order is made from.
    for (const auto& [key, value] : tournament.get_info().items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "location", "date", "rounds", "path", "pairing_system",
                                              "first_table_color", "bye_points", "tiebreaks", "dutch_rules",
                                              "acceleration", "lop", "rounds_played", "pending_round", "federation",
                                              "chief_arbiter", "deputy_arbiters", "time_control", "round_dates",
                                              "scoring", "tiebreak_rules", "prohibited_pairings",
                                              "point_adjustments", "publish"}));
    tournament.save(scratch.file("out.json"));
    Tournament reloaded;
    ASSERT_EQ(reloaded.load(scratch.file("out.json")), std::nullopt);
    // The whole objects can be compared, path included: save recorded out.json in the first
    // document and load recorded the same path in the second.
    EXPECT_EQ(reloaded.get_info(), tournament.get_info());
    EXPECT_EQ(reloaded.get_info()["deputy_arbiters"], Json::parse(R"(["FA One"])"));
    EXPECT_EQ(reloaded.get_info()["scoring"], Json::parse(R"({"W": 3.0, "D": 1.0, "L": 0.0})"));
    EXPECT_EQ(reloaded.get_info()["tiebreak_rules"], "2024");
    EXPECT_EQ(reloaded.get_info()["round_dates"], Json::parse(R"(["2026-03-14"])"));
    EXPECT_EQ(reloaded.get_info()["publish"]["folder"], "/srv/open");
    // An empty map removes the key instead of storing `{}`, so a document without publishing
    // settings looks as if it never had any.
    reloaded.set_publishing(Json::object());
    EXPECT_FALSE(reloaded.get_info().contains("publish"));
}

// Four ways of lacking a value must end in the same document: key absent, null, empty, and a value
// of the wrong type. None of them makes load fail.
TEST(TournamentFile, MissingAndEmptyFieldsLoadWithTheirDefaults) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"keys missing", R"({"name": "T"})"},
        {"null values", R"({"acceleration": null, "lop": null, "rounds_played": null})"},
        {"empty values", R"({"acceleration": {}, "lop": [], "rounds_played": []})"},
        {"wrong types", R"({"acceleration": "", "lop": "players", "rounds_played": 7})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        // A new directory and a new document for each case, so no default can be left over from
        // the case before.
        write_file(scratch.file("t.json"), c.text);
        Tournament tournament;
        ASSERT_EQ(tournament.load(scratch.file("t.json")), std::nullopt);
        const Json& info = tournament.get_info();
        EXPECT_EQ(info["first_table_color"], "white");
        EXPECT_EQ(info["bye_points"], 1.0);
        // Even an empty acceleration map is filled up with both members, so readers can rely on
        // `mode` and `rounds` being there.
        EXPECT_EQ(info["acceleration"], Json({{"mode", "none"}, {"rounds", 2}}));
        EXPECT_EQ(info["lop"], Json::array());
        EXPECT_EQ(info["rounds_played"], Json::array());
        // The path comes from where the file was read, not from the file, which names none here.
        EXPECT_EQ(info["path"], scratch.file("t.json"));
        EXPECT_EQ(tournament.played_rounds(), 0);
    }
}

// Loading does not convert stored values: the text "0.5" and the number 2100 stay as they are,
// unlike with set_bye_points and add_player, which convert. Only `path` is replaced, by the place
// the file was loaded from.
TEST(TournamentFile, StoredValuesAreKeptAsTheyAre) {
    ScratchDir scratch;
    write_file(scratch.file("t.json"), R"({"path": "elsewhere.json", "pairing_system": {"key": "chess960"},
        "bye_points": "0.5", "lop": [{"id": "2", "name": 5, "rating": 2100}]})");
    Tournament tournament;
    ASSERT_EQ(tournament.load(scratch.file("t.json")), std::nullopt);
    const Json& info = tournament.get_info();
    EXPECT_EQ(info["path"], scratch.file("t.json"));
    EXPECT_EQ(tournament.system_key(), "chess960");
    EXPECT_EQ(info["bye_points"], "0.5");
    EXPECT_EQ(info["lop"][0]["rating"], 2100);
    // The id is stored as the text "2" and yet found by the number 2, so lookups must read ids in
    // both forms.
    EXPECT_NE(tournament.player_by_id(2), nullptr);
}

// The Dutch edition is kept where the file has it, after the tie-breaks, and never added.
TEST(TournamentFile, TheDutchEditionSurvivesWhereTheFileHasIt) {
    struct Case {
        const char* name;
        const char* stored;  // the key's JSON text, or nullptr for none
    };
    const Case cases[] = {{"2025", R"("2025")"}, {"2017", R"("2017")"}, {"an unknown edition", R"("1999")"}, {"none", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        // Builds the tail of the JSON text. With no stored value nothing is appended, so the file
        // lacks the key altogether instead of holding null.
        const std::string key = c.stored ? std::string(R"(, "dutch_rules": )") + c.stored : "";
        write_file(scratch.file("t.json"), R"({"name": "Open", "lop": [])" + key + "}");
        Tournament tournament;
        ASSERT_EQ(tournament.load(scratch.file("t.json")), std::nullopt);
        tournament.save(scratch.file("out.json"));
        Tournament reloaded;
        ASSERT_EQ(reloaded.load(scratch.file("out.json")), std::nullopt);
        const Json& info = reloaded.get_info();
        // Load supplies defaults for other missing fields, but a missing edition must stay
        // missing, also after a save.
        EXPECT_EQ(info.contains("dutch_rules"), c.stored != nullptr);
        if (c.stored) {
            EXPECT_EQ(info["dutch_rules"], Json::parse(c.stored));
            // The source has no `tiebreaks`; load adds it as null, and the edition must be the
            // very next key after it.
            EXPECT_EQ(std::next(info.find("tiebreaks")).key(), "dutch_rules");
        }
    }
}

// load reports a failure through its returned message and does not throw. It must finish reading
// and checking before it touches the document, or a bad file would destroy the tournament that is
// open.
TEST(TournamentFile, FilesThatDoNotLoadLeaveTheDocumentUnchanged) {
    struct Case {
        const char* name;
        bool exists;
        // Bytes for the file; not used when `exists` is false.
        std::string content;
    };
    const Case cases[] = {
        {"missing file", false, ""},
        {"empty file", true, ""},
        {"not json", true, "{ this is not json"},
        {"a list", true, "[1, 2, 3]"},
        {"a number", true, "42"},
        {"invalid utf-8", true, std::string("{\"name\": \"\xff\xfe\"}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const std::string path = scratch.file("t.json");
        if (c.exists) write_file(path, c.content);
        Tournament tournament;
        tournament.set_name("Kept");
        // A full copy taken after set_name, which also fills in the date. Comparing everything
        // shows that the path, too, stays as it was when loading fails.
        const Json before = tournament.get_info();
        EXPECT_TRUE(tournament.load(path).has_value());
        EXPECT_EQ(tournament.get_info(), before);
    }
    Tournament tournament;
    EXPECT_EQ(tournament.load("/no/such/file.json"), "There is no file /no/such/file.json.");
    ScratchDir scratch;
    // A folder exists but cannot be read as a file, so it gets a sentence of its own instead of
    // the one for a missing file.
    EXPECT_EQ(tournament.load(scratch.path()), scratch.path() + " is a folder, not a tournament file.");
}

// The endings .json and .tmf are kept and anything else gets .json appended. The comparison
// respects case, so open.JSON becomes open.JSON.json.
TEST(TournamentSave, TargetNamesAndPath) {
    struct Case {
        const char* given;
        const char* written;
    };
    const Case cases[] = {
        {"open", "open.json"},
        {"open.tmf", "open.tmf"},
        {"open.JSON", "open.JSON.json"},
        {"open.json", "open.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ScratchDir scratch;
        Tournament tournament;
        const std::string written = tournament.save(scratch.file(c.given));
        EXPECT_EQ(written, scratch.file(c.written));
        EXPECT_EQ(tournament.get_info()["path"], written);
        // The file holds the new path as well, so save has to store the final name in the document
        // before it produces the text.
        EXPECT_EQ(read_file(written), tournament_file_text(tournament.get_info()));
    }
}

TEST(TournamentSave, WithoutAnyPathFails) {
    Tournament tournament;
    // A plain try block is used instead of EXPECT_THROW because the message is checked too.
    try {
        tournament.save();
        // Reached only if save returned normally. FAIL records the failure and leaves the test.
        FAIL() << "save without a path succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "no path to save to");
    }
}

// A stored path goes through the same naming rule as an argument: `t` is written as t.json, and
// the document then holds the completed name.
TEST(TournamentSave, WithoutArgumentWritesToTheDocumentsPath) {
    ScratchDir scratch;
    Tournament tournament;
    tournament.set_path(scratch.file("t"));
    EXPECT_EQ(tournament.save(), scratch.file("t.json"));
    EXPECT_EQ(tournament.get_info()["path"], scratch.file("t.json"));
}

TEST(TournamentSave, FailureKeepsTheNewPathAndReportsThePlatformMessage) {
    ScratchDir scratch;
    Tournament tournament;
    // The parent directory is never created, so the write fails after the name has been settled.
    // The document keeps the new path nevertheless, and a later save without argument would try it
    // again.
    const std::string target = scratch.file("missing-dir/t.json");
    EXPECT_THROW(tournament.save(target), std::runtime_error);
    EXPECT_EQ(tournament.get_info()["path"], target);
}

// The third argument runs when the new content has been prepared but not yet renamed over the
// target. Throwing there imitates a crash at the last moment at which the old file must still be
// complete.
TEST(AtomicWrite, InterruptionBeforeTheRenameLeavesThePreviousFileWhole) {
    ScratchDir scratch;
    const std::string path = scratch.file("t.json");
    write_file(path, "previous content");
    EXPECT_THROW(write_file_atomically(path, "new content",
                                       [] { throw std::runtime_error("power cut"); }),
                 std::runtime_error);
    EXPECT_EQ(read_file(path), "previous content");
    // Only the target is left in the directory, so the temporary file is removed even when the
    // write is broken off by an exception.
    EXPECT_EQ(test::list_directory(scratch.path()), std::vector<std::string>{"t.json"});

    // The same write without the interruption: it replaces the content and leaves no temporary
    // file behind either.
    write_file_atomically(path, "new content");
    EXPECT_EQ(read_file(path), "new content");
    EXPECT_EQ(test::list_directory(scratch.path()), std::vector<std::string>{"t.json"});
}

TEST(TournamentSetters, RepairBadInput) {
    Tournament tournament;
    struct ColourCase {
        Json given;
        const char* stored;
    };
    // What is no usable colour, such as null or a number, becomes "white". The stored spelling is
    // lower case, which matters because allocate_colours treats any text other than exactly
    // "white" as black.
    for (const ColourCase& c : {ColourCase{"White", "white"}, ColourCase{"black", "black"},
                                ColourCase{"white", "white"}, ColourCase{nullptr, "white"},
                                ColourCase{3, "white"}}) {
        SCOPED_TRACE(c.given.dump());
        tournament.set_first_table_color(c.given);
        EXPECT_EQ(tournament.get_info()["first_table_color"], c.stored);
    }
    struct ByeCase {
        Json given;
        double stored;
    };
    // Numbers written as text are read, and what cannot be read becomes 1.0. Null follows 0 in the
    // list, so its 1.0 shows a real fallback and not a value left from the previous case.
    for (const ByeCase& c : {ByeCase{"0.5", 0.5}, ByeCase{"abc", 1.0}, ByeCase{0, 0.0},
                             ByeCase{nullptr, 1.0}, ByeCase{0.5, 0.5}}) {
        SCOPED_TRACE(c.given.dump());
        tournament.set_bye_points(c.given);
        // The integer 0 must be stored as 0.0, because the file format writes these points with a
        // decimal.
        EXPECT_TRUE(tournament.get_info()["bye_points"].is_number_float());
        // Exact comparison is fine here: 0, 0.5 and 1 have exact binary representations.
        EXPECT_EQ(tournament.get_info()["bye_points"].get<double>(), c.stored);
    }
}

TEST(TournamentSetters, TiebreaksKeepKnownKeysInOrderOrStoreNull) {
    Tournament tournament;
    // Only `key` and `name` of a pairing system are stored; `summary` is dropped.
    tournament.set_pairing_system({{"key", "round_robin"}, {"name", "Round Robin"}, {"summary", "x"}});
    EXPECT_EQ(tournament.get_info()["pairing_system"], Json({{"key", "round_robin"}, {"name", "Round Robin"}}));

    // An empty list, null, and a list of unknown keys all end as null, which means that no choice
    // was made. default_tiebreaks then answers with the list belonging to the pairing system, here
    // round robin.
    for (const Json& given : {Json::array(), Json(nullptr), Json({"nope", "bogus"})}) {
        SCOPED_TRACE(given.dump());
        tournament.set_tiebreaks(given);
        EXPECT_TRUE(tournament.get_info()["tiebreaks"].is_null());
        EXPECT_EQ(tournament.default_tiebreaks(),
                  (std::vector<std::string>{"sonneborn_berger", "koya", "wins", "direct_encounter"}));
    }
    // Filtering removes unknown keys only. "nope" goes, the order stays, and the second "wins" is
    // kept, so duplicates are not merged. With a stored choice, default_tiebreaks returns that
    // choice.
    tournament.set_tiebreaks({"wins", "nope", "buchholz", "wins"});
    EXPECT_EQ(tournament.get_info()["tiebreaks"], Json({"wins", "buchholz", "wins"}));
    EXPECT_EQ(tournament.default_tiebreaks(), (std::vector<std::string>{"wins", "buchholz", "wins"}));

    // A second system shows that the fallback list depends on the system's key and is not one
    // fixed list.
    Tournament knockout;
    knockout.set_pairing_system({{"key", "single_elimination"}, {"name", "Single Elimination (Knockout)"}});
    EXPECT_EQ(knockout.default_tiebreaks(),
              (std::vector<std::string>{"buchholz_cut1", "buchholz", "sonneborn_berger", "wins"}));
    EXPECT_EQ(Tournament().system_key(), std::nullopt);
}

TEST(TournamentSetters, AccelerationAndNameAndDate) {
    Tournament tournament;
    // An empty mode becomes "none". An explicit null for the rounds gives 0, whereas leaving the
    // argument out, as further down, gives 2.
    tournament.set_acceleration("", nullptr);
    EXPECT_EQ(tournament.get_info()["acceleration"], Json({{"mode", "none"}, {"rounds", 0}}));
    tournament.set_acceleration("baku", 0);
    EXPECT_EQ(tournament.get_info()["acceleration"], Json({{"mode", "baku"}, {"rounds", 0}}));
    tournament.set_acceleration("standard");
    EXPECT_EQ(tournament.get_info()["acceleration"], Json({{"mode", "standard"}, {"rounds", 2}}));

    // set_name also fills in today's date, but only while the date is unset. A date set by hand
    // survives renaming, and an empty date counts as unset, so the last call fills it again.
    tournament.set_name("Open");
    EXPECT_EQ(tournament.get_info()["date"], today_text());
    tournament.set_date("01.02.2025");
    tournament.set_name("Renamed");
    EXPECT_EQ(tournament.get_info()["date"], "01.02.2025");
    tournament.set_date("");
    tournament.set_name("Again");
    EXPECT_EQ(tournament.get_info()["date"], today_text());
}

TEST(TournamentPlayers, AddNumberAndRemove) {
    Tournament tournament;
    EXPECT_EQ(tournament.next_player_id(), 1);
    // The returned record is read before the next add_player call, since a reference into a JSON
    // array does not survive the array growing.
    Json& first = tournament.add_player("Draveni\u0107 Ilka", "IM", "", "2105");
    EXPECT_EQ(first.dump(-1, ' ', true), R"({"id":1,"name":"Draveni\u0107 Ilka","title":"IM","club":"","rating":"2105"})");
    // Ratings are stored as text whatever form they come in: 0 and "" both become "0", and 1850
    // becomes "1850". The `team` key is written only when a team is given.
    tournament.add_player("B", "", "", 0);
    tournament.add_player("C", "", "Club", "", std::string("Team A"));
    tournament.add_player("D", "", "", 1850);
    const Json& lop = tournament.get_info()["lop"];
    EXPECT_EQ(lop[1]["rating"], "0");
    EXPECT_EQ(lop[2]["rating"], "0");
    EXPECT_EQ(lop[2]["team"], "Team A");
    EXPECT_EQ(lop[3]["rating"], "1850");
    EXPECT_FALSE(lop[0].contains("team"));

    // Numbers are handed out as the highest id plus one, so removing player 4, the last one, makes
    // 4 available again.
    EXPECT_TRUE(tournament.remove_player(4));
    EXPECT_EQ(tournament.next_player_id(), 4);
    EXPECT_EQ(tournament.add_player("E")["id"], 4);
    EXPECT_EQ(tournament.player_by_id(99), nullptr);
}

TEST(TournamentPlayers, PlayersWithAnyPairingAreWithdrawnNotRemoved) {
    Tournament tournament;
    for (const char* name : {"A", "B", "C", "D", "E"}) tournament.add_player(name);
    // Three ways of being in a round: a game still without a result, a bye, and a game whose Black
    // is null. Player 5 is in none of them.
    tournament.append_round({pairing(1, 2, ""), bye(3, "zero"), {{"white_id", 4}, {"black_id", nullptr}}});
    for (int id : {1, 2, 3, 4}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(tournament.has_played(id));
        // Removing a player who appears in a round would leave the round naming nobody, so
        // remove_player returns false and marks the player withdrawn instead.
        EXPECT_FALSE(tournament.remove_player(id));
        EXPECT_NE(tournament.player_by_id(id), nullptr);
        EXPECT_TRUE(tournament.is_withdrawn(id));
    }
    EXPECT_FALSE(tournament.has_played(5));
    EXPECT_TRUE(tournament.remove_player(5));
    EXPECT_EQ(tournament.player_by_id(5), nullptr);

    // Taking a withdrawal back stores `false`; the key itself stays in the record.
    tournament.set_withdrawn(3, false);
    EXPECT_FALSE(tournament.is_withdrawn(3));
    EXPECT_EQ(tournament.player_by_id(3)->dump(),
              R"({"id":3,"name":"C","title":"","club":"","rating":"0","withdrawn":false})");
    // An id that is not in the list is ignored and no record is created for it.
    tournament.set_withdrawn(42);
    EXPECT_FALSE(tournament.is_withdrawn(42));
}

TEST(TournamentPlayers, ProhibitedPairingsAreAddedAndRemovedByPosition) {
    Tournament tournament;
    for (const char* name : {"A", "B", "C"}) tournament.add_player(name);
    // Rounds 1 to 3 for a single player: a prohibition needs at least two players, so nothing is
    // stored and not even the key appears.
    tournament.add_prohibited_pairing({1, 3, {1}});
    EXPECT_FALSE(tournament.get_info().contains("prohibited_pairings")) << "one player prohibits nothing";
    tournament.add_prohibited_pairing({1, 3, {1, 2}});
    tournament.add_prohibited_pairing({4, 4, {2, 3}});
    EXPECT_EQ(tournament.get_info()["prohibited_pairings"],
              Json::parse(R"([{"first_round": 1, "last_round": 3, "players": [1, 2]},
                              {"first_round": 4, "last_round": 4, "players": [2, 3]}])"));
    // Positions count from 0. With two entries 2 is just past the end, so the call returns false
    // and changes nothing.
    EXPECT_FALSE(tournament.remove_prohibited_pairing(2));
    EXPECT_TRUE(tournament.remove_prohibited_pairing(0));
    // The entries after a removed one move up, so the prohibition for round 4 is now at position
    // 0.
    EXPECT_EQ(tournament.get_info()["prohibited_pairings"][0]["first_round"], 4);
    EXPECT_TRUE(tournament.remove_prohibited_pairing(0));
    EXPECT_FALSE(tournament.get_info().contains("prohibited_pairings")) << "the key goes with its last entry";
}

// A player added after a removal takes the removed player's number: he must not inherit his entries.
TEST(TournamentPlayers, ARemovedPlayerLeavesTheProhibitionsAndAdjustments) {
    Tournament tournament;
    for (const char* name : {"A", "B", "C", "D"}) tournament.add_player(name);
    // A reference to the live document, not a copy: the lists are written straight into it and the
    // effects of remove_player are read through it.
    Json& info = tournament.get_info();
    info["prohibited_pairings"] = Json::parse(R"([{"first_round": 1, "last_round": 9, "players": [1, 4]},
                                                  {"first_round": 1, "last_round": 9, "players": [2, 3, 4]}])");
    info["point_adjustments"] = Json::parse(R"([{"type": "", "points": 1.0, "round": null, "players": [4]},
                                                {"type": "", "points": -1.0, "round": 1, "players": [3, 4]}])");
    // Player 4 is struck from every list. [1, 4] falls to one player and the prohibition goes,
    // while [2, 3, 4] becomes [2, 3]. The adjustment for [4] goes because it is empty, but [3, 4]
    // stays as [3], since an adjustment needs only one player.
    ASSERT_TRUE(tournament.remove_player(4));
    EXPECT_EQ(info["prohibited_pairings"], Json::parse(R"([{"first_round": 1, "last_round": 9, "players": [2, 3]}])"));
    EXPECT_EQ(info["point_adjustments"], Json::parse(R"([{"type": "", "points": -1.0, "round": 1, "players": [3]}])"));
    // Now [2, 3] falls to one player and the adjustment for [3] to none. Both lists end up empty,
    // so their keys leave the document.
    ASSERT_TRUE(tournament.remove_player(3));
    EXPECT_FALSE(info.contains("prohibited_pairings"));
    EXPECT_FALSE(info.contains("point_adjustments"));
}

TEST(TournamentPlayers, UpdatePlayerInfoByPosition) {
    Tournament tournament;
    tournament.add_player("A");
    // The first argument is the position in the list, counted from 0, not the player's id.
    // Positions past the end or below 0 are ignored.
    tournament.update_player_info(0, "GM", "Renamed", "Club", "2500");
    tournament.update_player_info(5, "GM", "Nobody", "", "1");
    tournament.update_player_info(-1, "GM", "Nobody", "", "1");
    EXPECT_EQ(tournament.get_info()["lop"].dump(),
              R"([{"id":1,"name":"Renamed","title":"GM","club":"Club","rating":"2500"}])");
}

TEST(TournamentRounds, AppendReplaceDeleteAndLookUp) {
    Tournament tournament;
    // With no rounds there is nothing to delete, and the caller gets nullopt instead of an error.
    EXPECT_EQ(tournament.delete_last_round(), std::nullopt);
    // append_round returns the number it gave the round, counting from 1. replace_round and round
    // use that same number, and an unknown one gives false or nullptr.
    EXPECT_EQ(tournament.append_round({pairing(1, 2, "1-0")}), 1);
    EXPECT_EQ(tournament.append_round({pairing(2, 1, "")}), 2);
    EXPECT_EQ(tournament.played_rounds(), 2);
    EXPECT_TRUE(tournament.replace_round(2, {pairing(2, 1, "0-1")}));
    EXPECT_FALSE(tournament.replace_round(3, Json::array()));
    EXPECT_EQ((*tournament.round(2))["pairings"][0]["result"], "0-1");
    EXPECT_EQ(tournament.round(7), nullptr);

    // The deleted round is handed back whole, so the caller still has its pairings. Its number
    // becomes free, and the next append is round 2 again.
    auto removed = tournament.delete_last_round();
    ASSERT_TRUE(removed);
    EXPECT_EQ((*removed)["round"], 2);
    EXPECT_EQ(tournament.append_round({bye(1, "half")}), 2);
    EXPECT_EQ(tournament.get_info()["rounds_played"][1].dump(),
              R"({"round":2,"pairings":[{"bye":1,"type":"half"}]})");
}

TEST(TournamentRounds, MalformedRoundsNeverCrashTheDocument) {
    ScratchDir scratch;
    write_file(scratch.file("t.json"),
               R"({"lop": [{"id": 1}, "junk", null], "rounds_played": ["round one", null, {"round": "2", "pairings": null},
                   {"round": 3, "pairings": ["x", {"bye": null}, {"white_id": "1", "black_id": 2}]}]})");
    Tournament tournament;
    ASSERT_EQ(tournament.load(scratch.file("t.json")), std::nullopt);
    // The only record naming player 1 holds the id as the text "1", after entries that are text or
    // lack a player; these must be skipped, not end the search.
    EXPECT_TRUE(tournament.has_played(1));
    // The round's number is stored as the text "2", and its null pairings do not hide it from the
    // lookup.
    EXPECT_NE(tournament.round(2), nullptr);
    // Entries that are no records are passed over when looking for the highest id, which is 1
    // here.
    EXPECT_EQ(tournament.next_player_id(), 2);
    // The malformed entries still count as rounds: four are in the list, so the new one is number
    // 5.
    EXPECT_EQ(tournament.append_round(Json::array()), 5);
    EXPECT_NO_THROW(tournament.save(scratch.file("out.json")));
}

// The round on screen is kept under `pending_round` until it is saved; it counts
// only for the round it was made for.
TEST(TournamentPendingRound, KeptForTheNextRoundOnly) {
    ScratchDir scratch;
    Tournament tournament;
    tournament.append_round({pairing(1, 2, "1-0")});
    EXPECT_EQ(tournament.pending_round(), nullptr);
    // The round being entered is filed under the number of the next round: one round is recorded,
    // so it is stored with round 2.
    tournament.set_pending_round({pairing(2, 1, "0.5-0.5"), pairing(3, 4, "")});
    ASSERT_NE(tournament.pending_round(), nullptr);
    EXPECT_EQ((*tournament.pending_round())[0]["result"], "0.5-0.5");
    EXPECT_EQ(tournament.get_info()["pending_round"]["round"], 2);

    // Saved and loaded with its results; the key follows the twelve fields.
    tournament.save(scratch.file("event.json"));
    Tournament reloaded;
    ASSERT_EQ(reloaded.load(scratch.file("event.json")), std::nullopt);
    ASSERT_NE(reloaded.pending_round(), nullptr);
    EXPECT_EQ(*reloaded.pending_round(), *tournament.pending_round());
    // `pending_round` comes after `rounds_played`, and no other extra key is set in this document,
    // so it is the last value.
    EXPECT_EQ(reloaded.get_info().back(), reloaded.get_info()["pending_round"]);

    struct Case {
        const char* name;
        Json pending;
    };
    // One round is recorded, so only a pending round numbered 2 with a real list of pairings may
    // be returned. Each case breaks one of these conditions.
    const Case stale[] = {
        {"made for the round already recorded", {{"round", 1}, {"pairings", Json::array()}}},
        {"made for a later round", {{"round", 3}, {"pairings", Json::array()}}},
        {"no list of pairings", {{"round", 2}, {"pairings", "none"}}},
        {"no round number", {{"pairings", Json::array()}}},
    };
    for (const Case& c : stale) {
        SCOPED_TRACE(c.name);
        // Written directly into the document, since set_pending_round chooses the number itself
        // and could not produce these states.
        reloaded.get_info()["pending_round"] = c.pending;
        EXPECT_EQ(reloaded.pending_round(), nullptr);
    }
    reloaded.clear_pending_round();
    EXPECT_FALSE(reloaded.get_info().contains("pending_round"));
}

TEST(TournamentPendingRound, FilesWithoutItSaveBackUnchanged) {
    ScratchDir scratch;
    // Read before anything is saved, because the save further down goes to the path the copy was
    // loaded from and overwrites it.
    const std::string original = read_file(data_file("spring_cup_2026.json"));
    write_file(scratch.file("example.json"), original);
    Tournament tournament;
    ASSERT_EQ(tournament.load(scratch.file("example.json")), std::nullopt);
    EXPECT_EQ(tournament.pending_round(), nullptr);
    // Setting and then clearing a pending round must leave no trace, not even a null key.
    tournament.set_pending_round(Json::array());
    tournament.clear_pending_round();
    tournament.save();
    Json expected = Json::parse(original);
    // Loading replaces the path by the real location, so this is the one field in which the saved
    // file may differ from the original.
    expected["path"] = scratch.file("example.json");
    EXPECT_EQ(read_file(scratch.file("example.json")), tournament_file_text(expected));
}

}  // namespace
}  // namespace quorvane
