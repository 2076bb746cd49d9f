// The consistency check of a whole document: what it finds, and that sound documents pass.
#include "pairing_engine/consistency.h"

#include "fixtures/tournament_data.h"
#include "support/helpers.h"
#include "tools/tournament_generator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using test::data::bye;
using test::data::game;

// Four players and one sound round; each case spoils it in one way.
Json sound_document() {
    // The document is built anew on each call, so a case can spoil it without touching the next
    // one. Some expected sentences depend on its having seven rounds.
    Json info = test::data::tournament("swiss_dutch", 4);
    // Board 1 is 1 against 3 and board 2 is 4 against 2, so each of the four players appears
    // exactly once. The cases address boards by index: `pairings[1]` is board 2 in the sentences.
    test::data::record_round(info, Json::array({game(1, 3, "1-0"), game(4, 2, "0.5-0.5")}));
    return info;
}

// Each case makes a small change to a sound document and expects the exact sentences in their
// exact order. One fault can give two sentences: when an id is changed in the player list, a board
// still naming the old id is reported as well.
TEST(DocumentConsistency, NamesEveryKindOfInconsistency) {
    struct Case {
        std::string name;
        // Changes the fresh document in place; the first case does nothing and proves that the
        // starting point itself is sound.
        std::function<void(Json&)> spoil;
        // The complete expected list, so an extra sentence fails the case just as a missing one
        // does. Empty means that the change is acceptable.
        std::vector<std::string> problems;
    };
    // Sentences about the player list come before those about rounds, and rounds, boards and list
    // entries are counted from 1. The entry pushed onto round 1 is therefore board 3, and `lop[1]`
    // is entry 2.
    const std::vector<Case> cases = {
        {"sound", [](Json&) {}, {}},
        {"a player paired twice",
         [](Json& info) { info["rounds_played"][0]["pairings"][1]["white_id"] = 1; },
         {"Round 1 pairs player 1 twice, on boards 1 and 2."}},
        {"a player paired with himself",
         [](Json& info) { info["rounds_played"][0]["pairings"][1]["black_id"] = 4; },
         {"Round 1, board 2 pairs player 4 with themselves."}},
        {"an opponent nobody is",
         [](Json& info) { info["rounds_played"][0]["pairings"][0]["black_id"] = 9; },
         {"Round 1, board 1 names player 9, who is not in the player list."}},
        {"a result outside the vocabulary",
         [](Json& info) { info["rounds_played"][0]["pairings"][0]["result"] = "7-3"; },
         {"Round 1, board 1 has the result \"7-3\", which is none of 1-0, 0.5-0.5, 0-1, +:-, -:+ and -:-."}},
        {"a result that is a number",
         [](Json& info) { info["rounds_played"][0]["pairings"][0]["result"] = 1; },
         {"Round 1, board 1 has the result \"1\", which is none of 1-0, 0.5-0.5, 0-1, +:-, -:+ and -:-."}},
        {"accepted forms and no result yet",
         [](Json& info) {
             // 1/2-1/2 is accepted as another way to write a draw, though the sentences about bad
             // results do not list it. An empty result means that the game is still open and is no
             // fault.
             info["rounds_played"][0]["pairings"][0]["result"] = "1/2-1/2";
             info["rounds_played"][0]["pairings"][1]["result"] = "";
         },
         {}},
        {"a bye kind outside the vocabulary",
         [](Json& info) { info["rounds_played"][0]["pairings"].push_back(Json{{"bye", 5}, {"type", "double"}}); },
         {"Round 1, board 3 names player 5, who is not in the player list.",
          "Round 1, board 3 has the bye kind \"double\", which is none of pab, half, zero and full."}},
        {"a game that lost its Black",
         [](Json& info) { info["rounds_played"][0]["pairings"][1].erase("black_id"); },
         {"Round 1, board 2 is a game without a Black player; it is read as a pairing-allocated bye of player 4."}},
        {"a result on the older bye form",
         [](Json& info) { info["rounds_played"][0]["pairings"][1]["black_id"] = nullptr; },
         {"Round 1, board 2 is a game without a Black player; it is read as a pairing-allocated bye of player 4."}},
        {"older bye forms",
         [](Json& info) {
             // Players 5 and 6 are added first, or their byes would be reported as naming unknown
             // players. Two older forms pass without a sentence: the kind under `bye_type`, and a
             // game whose Black is null. The latter has no result here; in the case before, board
             // 2 still carries its 0.5-0.5 and is reported.
             info["lop"].push_back(test::data::player(5));
             info["lop"].push_back(test::data::player(6));
             info["rounds_played"][0]["pairings"].push_back(Json{{"bye", 5}, {"bye_type", "half"}});
             info["rounds_played"][0]["pairings"].push_back(Json{{"white_id", 6}, {"black_id", nullptr}});
         },
         {}},
        {"a bye for a player who also plays",
         [](Json& info) { info["rounds_played"][0]["pairings"].push_back(bye(3, "zero")); },
         {"Round 1 pairs player 3 twice, on boards 1 and 3."}},
        {"a game without White",
         [](Json& info) { info["rounds_played"][0]["pairings"][1]["white_id"] = nullptr; },
         {"Round 1, board 2 has no White player."}},
        {"a bye without a player",
         [](Json& info) { info["rounds_played"][0]["pairings"].push_back(Json{{"bye", nullptr}, {"type", "pab"}}); },
         {"Round 1, board 3 is a bye without a player."}},
        {"an entry that is no map",
         [](Json& info) { info["rounds_played"][0]["pairings"].push_back(7); },
         {"Round 1, board 3 is neither a game nor a bye."}},
        {"two players with one id",
         [](Json& info) { info["lop"][3]["id"] = 3; },
         {"Player id 3 is given to more than one player.",
          "Round 1, board 2 names player 4, who is not in the player list."}},
        {"a player without an id",
         [](Json& info) { info["lop"][1].erase("id"); },
         {"Entry 2 of the player list has no id of 1 or more.",
          "Round 1, board 2 names player 2, who is not in the player list."}},
        {"a round under another number",
         [](Json& info) { info["rounds_played"][0]["round"] = 2; },
         {"Round 1 is recorded under the number \"2\"."}},
        {"a round without pairings",
         [](Json& info) { info["rounds_played"][0].erase("pairings"); },
         {"Round 1 has no list of pairings."}},
        {"a round that is no record",
         [](Json& info) { info["rounds_played"].push_back("round two"); },
         {"Round 2 is not a round record."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so the damage done by one case cannot reach the next.
        Json info = sound_document();
        c.spoil(info);
        EXPECT_EQ(check_document(info), c.problems);
    }
}

// Each case puts one hostile value into a sound document; values the program can use
// give no sentence.
TEST(DocumentConsistency, NamesEveryValueThatCannotBeUsed) {
    struct Case {
        std::string name;
        // Puts the value under test into a fresh sound document.
        std::function<void(Json&)> spoil;
        // The exact sentences expected from unusable_values. Many of them also say what the
        // program does instead, such as using the standard points, so the wording has to change
        // together with that behaviour.
        std::vector<std::string> problems;
    };
    // Makes a list holding one requested bye. Both parameters are Json and not int or string, so
    // that a case can pass the text "two" as a round.
    const auto request = [](Json round, Json type) { return Json::array({Json{{"round", round}, {"type", type}}}); };
    // Here the structure of the document stays sound and only single values are bad. Sentences
    // name the value as it is stored, so null and whole maps appear as their JSON text.
    const std::vector<Case> cases = {
        {"usable values",
         [&](Json& info) {
             // Everything in this case has to pass without a sentence, which marks the accepted
             // side of the rules the later cases break.
             info["dutch_rules"] = "2017";
             // Points may be numbers or numbers written as text, so "1" for a draw is fine, while
             // "three" in a later case is not.
             info["scoring"] = Json{{"W", 3}, {"D", "1"}, {"L", 0}};
             // An empty date is accepted as a round without a date, and the list may be shorter
             // than the number of rounds.
             info["round_dates"] = Json::array({"2026-05-01", ""});
             info["deputy_arbiters"] = Json::array({"Ana Lind"});
             info["lop"][0]["k_factor"] = 40;
             info["lop"][1]["requested_byes"] = request(3, "half");
             // One round is recorded, so the round being entered must be number 2. Player 4 is on
             // no board yet, and that is no fault in a round still being entered.
             info["pending_round"] = Json{{"round", 2}, {"pairings", Json::array({game(1, 2), bye(3, "zero")})}};
         },
         {}},
        {"an unknown edition", [](Json& info) { info["dutch_rules"] = "2019"; },
         {"The Dutch edition \"2019\" is neither \"2017\" nor \"2025\"; the tournament is paired as a file without "
          "an edition."}},
        {"scoring that is no map", [](Json& info) { info["scoring"] = "3-1-0"; },
         {"The scoring \"3-1-0\" is no map of codes to points; the standard points are used."}},
        {"scoring with a strange code and no number",
         [](Json& info) { info["scoring"] = Json{{"Q", 1}, {"W", "three"}}; },
         {"The scoring names the code \"Q\", which is none of W, D, L, A, P and X.",
          "The scoring gives W the value \"three\", which is no number of points; the standard points are used "
          "for it."}},
        {"round dates that are no list", [](Json& info) { info["round_dates"] = "2026-05-01"; },
         {"The round dates \"2026-05-01\" are no list; none is used."}},
        {"a round date that is no text and more dates than rounds",
         [](Json& info) { info["round_dates"] = Json::array({"", 20260502, "", "", "", "", "", ""}); },
         {"Round date 2, \"20260502\", is no text; it is left out.",
          "The round dates name 8 rounds, but the tournament has 7; the dates past the last round are not used."}},
        {"a deputy who is no name", [](Json& info) { info["deputy_arbiters"] = Json::array({"Ana Lind", nullptr}); },
         {"Deputy arbiter 2, \"null\", is no text; it is left out."}},
        {"absurd and negative K factors",
         [](Json& info) {
             // The accepted range is above 0 and up to 100. The two values miss it on either side,
             // and in both cases 20 is used instead.
             info["lop"][0]["k_factor"] = 1e300;
             info["lop"][1]["k_factor"] = -20;
         },
         {"Player 1 has the K factor \"1e+300\", which is no number above 0 and up to 100; 20 is used.",
          "Player 2 has the K factor \"-20\", which is no number above 0 and up to 100; 20 is used."}},
        {"requested byes that are no list", [](Json& info) { info["lop"][0]["requested_byes"] = Json{{"round", 2}}; },
         {"Player 1 has requested byes \"{\"round\":2}\" that are no list; none is used."}},
        {"requests out of range, of no kind and twice",
         [&](Json& info) {
             // Rounds 1 to 7 exist, so 0 lies just below and 8 just above the range. "two" is no
             // number at all and gets the same sentence as the other two.
             info["lop"][0]["requested_byes"] = request(0, "half");
             info["lop"][1]["requested_byes"] = request(8, "zero");
             info["lop"][2]["requested_byes"] = request("two", "half");
             // A pairing-allocated bye is a known kind in a recorded round, but it cannot be asked
             // for: only half and zero can.
             info["lop"][3]["requested_byes"] = request(2, "pab");
             // Two requests for round 3 by one player. The first in the list, the half-point bye,
             // is the one that counts, and the sentence is given once.
             info["lop"][3]["requested_byes"].push_back(Json{{"round", 3}, {"type", "half"}});
             info["lop"][3]["requested_byes"].push_back(Json{{"round", 3}, {"type", "zero"}});
         },
         {"Player 1 asks for a bye in round \"0\", which is no round of the tournament; the request is not used.",
          "Player 2 asks for a bye in round \"8\", which is no round of the tournament; the request is not used.",
          "Player 3 asks for a bye in round \"two\", which is no round of the tournament; the request is not used.",
          "Player 4 asks in round 2 for a bye of the kind \"pab\", which is neither half nor zero; the request is not "
          "used.",
          "Player 4 asks for two byes in round 3; the first is used."}},
        {"a pending round that is no record", [](Json& info) { info["pending_round"] = Json::array(); },
         {"The round being entered, \"[]\", is no round record; the boards being entered are not used."}},
        {"a pending round of another number",
         [](Json& info) { info["pending_round"] = Json{{"round", 5}, {"pairings", Json::array()}}; },
         {"The round being entered is numbered \"5\", but the next round is 2; the boards being entered are not "
          "used."}},
        {"a pending round without pairings", [](Json& info) { info["pending_round"] = Json{{"round", 2}}; },
         {"The round being entered has no list of pairings; the boards being entered are not used."}},
        {"a pending round with a player twice and one unknown",
         [](Json& info) {
             // Player 1 is on boards 1 and 2, and player 9 does not exist. The round being entered
             // is checked for the same faults as a recorded one, but the sentences name it
             // differently.
             info["pending_round"] = Json{{"round", 2}, {"pairings", Json::array({game(1, 2), game(3, 1), game(4, 9)})}};
         },
         {"The round being entered pairs player 1 twice, on boards 1 and 2.",
          "The round being entered, board 3 names player 9, who is not in the player list."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = sound_document();
        c.spoil(info);
        EXPECT_EQ(unusable_values(info), c.problems);
        // The two checks are kept apart: a value that cannot be used is no inconsistency between
        // players and rounds, so check_document must stay silent in each of these cases.
        EXPECT_EQ(check_document(info), std::vector<std::string>{});
    }
}

// Guards against false alarms: the example files and generated tournaments must pass file_problems
// without a single sentence. If a check becomes stricter, this is where it shows on realistic
// documents.
TEST(DocumentConsistency, GeneratedTournamentsAndOurFixturesAreSound) {
    for (const char* name : {"city_open_2026.json", "spring_cup_2026.json"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(file_problems(Json::parse(test::read_file(test::data_file(name)))), std::vector<std::string>{});
    }
    // The systems produce differently shaped rounds, and each one has to satisfy the same checks.
    for (const std::string system : {"swiss_dutch", "round_robin", "scheveningen", "double_elimination"}) {
        SCOPED_TRACE(system);
        // Fresh options for each system; whatever is not set below keeps its default.
        GeneratorOptions options;
        options.system = system;
        // An odd number, so no round can pair everybody and players without an opponent occur in
        // the generated rounds.
        options.players = 11;
        options.rounds = 5;
        // Forfeits, half-point byes and withdrawals are switched on so that the documents contain
        // more than plain games.
        options.forfeits = 10;
        options.half_byes = 10;
        options.withdrawals = 20;
        EXPECT_EQ(file_problems(generate_tournament(options)), std::vector<std::string>{});
    }
}

// A document that is null, or whose two lists are null, counts as empty and not as damaged. This
// differs from a recorded round without its list of pairings, which is reported.
TEST(DocumentConsistency, MissingListsAreNoProblem) {
    EXPECT_EQ(check_document(Json(nullptr)), std::vector<std::string>{});
    EXPECT_EQ(check_document(Json::parse(R"({"lop": null, "rounds_played": null})")), std::vector<std::string>{});
}

}  // namespace
}  // namespace quorvane
