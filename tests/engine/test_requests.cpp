// Requested byes in the engine: who is left out of a round, the byes that end it, the
// schedules that score such a game as a forfeit, and the rule check that accepts them.
#include "fixtures/tournament_data.h"
#include "pairing_engine/diagnosis.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/errors.h"
#include "pairing_engine/requests.h"
#include "pairing_engine/validation.h"
#include "tools/tournament_generator.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace quorvane {
namespace {

using namespace test::data;
using Boards = std::vector<std::string>;

// Appends one record to the list of the player with this id, so a second call for the same player
// adds to the first instead of replacing it. An id that no record carries leaves the tournament as
// it was.
void request(Json& info, int id, int round_no, const std::string& kind) {
    for (Json& record : info["lop"])
        if (record["id"] == id) record[REQUESTED_BYES].push_back(Json{{"round", round_no}, {"type", kind}});
}

// Boards written as in the fixtures, with a bye's kind when it is not the pairing-allocated one.
Boards round_text(const Json& entries) {
    Boards out;
    for (const Json& entry : entries) {
        // A played board has no bye kind and falls back to the pairing-allocated one, so both come
        // out without a suffix. A requested bye gets its kind, as in "bye 2 half" against plain
        // "bye 7".
        const std::string kind = bye_type_of(entry).value_or(BYE_PAB);
        out.push_back(board_text(entry) + (kind == BYE_PAB ? "" : " " + kind));
    }
    return out;
}

TEST(RequestedByes, ReadFromThePlayerRecords) {
    Json info = tournament("swiss_dutch", 6);
    // Player 4 is entered before player 2 so that the expected order, 2 then 4, cannot come from
    // the order of the calls.
    request(info, 4, 2, "zero");
    request(info, 2, 2, "half");
    request(info, 3, 3, "half");
    request(info, 5, 2, "pab");
    request(info, 6, 2, "half");
    withdraw(info, 6);
    // The first record carries a string where a list belongs. Reading must pass over it and still
    // find the requests of the other players.
    info["lop"][0][REQUESTED_BYES] = "not a list";
    // Pairing-number order; unknown kinds, other rounds and withdrawn players are no requests.
    EXPECT_EQ(round_requests(info, 2), (RoundRequests{{2, "half"}, {4, "zero"}}));
    EXPECT_EQ(round_requests(info, 3), (RoundRequests{{3, "half"}}));
    EXPECT_TRUE(round_requests(info, 1).empty());
    // A null document has no player records at all and must read as no requests.
    EXPECT_TRUE(round_requests(Json(nullptr), 1).empty());
}

TEST(RequestedByes, SwissSystemsLeaveTheRequestersOut) {
    Json seven = tournament("swiss_dutch", 7);
    request(seven, 5, 1, "zero");
    request(seven, 2, 1, "half");
    // The five others: the lowest gets the pairing-allocated bye, the requests follow it.
    struct Case {
        const char* system;
        Boards round;
    };
    // Players 1, 3, 4, 6 and 7 are present, and 7 takes the bye. The Dutch system sets the upper
    // half 1, 3 against the lower half 4, 6, which gives 1-4 and 6-3 with alternating colours. The
    // other two systems pair neighbours, 1-3 and 4-6.
    const std::vector<Case> cases = {
        {"swiss_dutch", {"1-4", "6-3", "bye 7", "bye 2 half", "bye 5 zero"}},
        {"swiss_monrad", {"1-3", "4-6", "bye 7", "bye 2 half", "bye 5 zero"}},
        {"swiss_danish", {"1-3", "4-6", "bye 7", "bye 2 half", "bye 5 zero"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        // Each system works on its own copy, because the key is overwritten on the next line.
        Json info = seven;
        info["pairing_system"]["key"] = c.system;
        const Json round = *generate_next_round(info);
        EXPECT_EQ(round_text(round), c.round);
        // What the engine generates must also pass the rule check, so a change in how requested
        // byes are written has to suit both sides.
        EXPECT_EQ(validate_round(info, round), std::vector<std::string>{});
    }
}

TEST(RequestedByes, RoundOneColoursLeaveTheAbsenteesOut) {
    // Without #1 the top board is #2's, who takes the initial colour.
    for (const char* colour : {"white", "black"}) {
        SCOPED_TRACE(colour);
        Json info = tournament("swiss_dutch", 7);
        info["first_table_color"] = colour;
        request(info, 1, 1, "half");
        // Players 2 to 7 split into 2, 3, 4 and 5, 6, 7. Colours alternate down the boards from
        // the initial one: with White first, 2 has White, 3 Black and 4 White. With Black first
        // every board is turned round.
        const Boards expected = std::string(colour) == "white" ? Boards{"2-5", "6-3", "4-7", "bye 1 half"}
                                                               : Boards{"5-2", "3-6", "7-4", "bye 1 half"};
        EXPECT_EQ(round_text(*generate_next_round(info)), expected);
    }
}

TEST(RequestedByes, LaterColoursCountThePlayersPairedSoFar) {
    // #2 and #3 took half-point byes in round 1 and meet in round 2 without a colour
    // history; #2's pairing number for the initial colour is his place among the
    // players paired so far, round 2 included, whatever the edition.
    struct Case {
        const char* name;
        Json first_round;
        Boards second_round;
    };
    // In the first case #1 has never been paired, so #2 is first among 2 to 7, an odd place, and
    // gets White: 2-3. In the second case #1 played in round 1 and still counts although he is
    // absent now, so #2 is second, an even place, and gets Black: 3-2.
    const std::vector<Case> cases = {
        {"#1 never paired, absent in both rounds",
         Json::array({game(4, 6, "1-0"), game(5, 7, "1-0"), bye(2, "half"), bye(3, "half"), bye(1, "zero")}),
         {"5-4", "2-3", "6-7", "bye 1 zero"}},
        {"#1 paired in round 1, absent in round 2",
         Json::array({game(1, 6, "1-0"), game(4, 7, "1-0"), bye(5), bye(2, "half"), bye(3, "half")}),
         {"5-4", "3-2", "6-7", "bye 1 zero"}},
    };
    for (const Case& c : cases) {
        for (const char* edition : {"", "2017", "2025"}) {
            SCOPED_TRACE(std::string(c.name) + ", rules " + edition);
            Json info = tournament("swiss_dutch", 7);
            // The empty edition leaves the setting out altogether, so the default is checked
            // beside the two named editions.
            if (*edition) info["dutch_rules"] = edition;
            // Round 1 has to be on record before the next round is generated, since the request
            // below is for round 2.
            record_round(info, c.first_round);
            request(info, 1, 2, "zero");
            EXPECT_EQ(round_text(*generate_next_round(info)), c.second_round);
        }
    }
}

TEST(RequestedByes, AbsenteesGetNoPairingAllocatedByeAndLeaveTheFieldEven) {
    Json info = tournament("swiss_dutch", 5);
    // With all five present, 5 as the lowest would be the one to get the allocated bye. His
    // request leaves four players, so nobody gets it and his own bye alone ends the round.
    request(info, 5, 1, "zero");
    EXPECT_EQ(round_text(*generate_next_round(info)), (Boards{"1-3", "4-2", "bye 5 zero"}));
    // A request for a later round does not count now.
    Json later = tournament("swiss_dutch", 4);
    request(later, 3, 2, "half");
    EXPECT_EQ(round_text(*generate_next_round(later)), (Boards{"1-3", "4-2"}));
    // Naming round 2 makes the request count although no round has been recorded. Players 1, 2 and
    // 4 remain, 4 gets the allocated bye, and the half-point bye of 3 follows it.
    EXPECT_EQ(round_text(*generate_next_round(later, 2)), (Boards{"1-2", "bye 4", "bye 3 half"}));
}

TEST(RequestedByes, NothingToPairGivesNoRound) {
    Json info = tournament("swiss_monrad", 3);
    request(info, 1, 1, "half");
    request(info, 2, 1, "half");
    // Only player 3 is left. The result is an empty round and not a missing one, and it holds
    // neither a bye for player 3 nor the two requested byes.
    EXPECT_TRUE(generate_next_round(info)->empty());
}

TEST(RequestedByes, RoundRobinsScoreTheGameAsAForfeit) {
    struct Case {
        const char* system;
        std::vector<std::pair<int, std::string>> requests;
        Boards round;
        std::vector<std::string> results;
    };
    // The result is written White first. Player 1 has White in 1-4, so his absence gives "-:+",
    // that of player 4 gives "+:-", and both together give "-:-". In the last case player 3 has
    // Black on the second board, so only that board is scored and the first keeps an empty result.
    const std::vector<Case> cases = {
        {"round_robin", {{1, "half"}}, {"1-4", "2-3"}, {"-:+", ""}},
        {"round_robin", {{4, "zero"}}, {"1-4", "2-3"}, {"+:-", ""}},
        {"round_robin", {{1, "half"}, {4, "zero"}}, {"1-4", "2-3"}, {"-:-", ""}},
        {"double_round_robin", {{3, "half"}}, {"1-4", "2-3"}, {"", "+:-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        Json info = tournament(c.system, 4);
        for (const auto& [id, kind] : c.requests) request(info, id, 1, kind);
        const Json round = *generate_next_round(info);
        // The schedule itself must not move: the pairings are the same whoever asked, and only the
        // results differ.
        EXPECT_EQ(boards_text(round), c.round);
        std::vector<std::string> results;
        for (const Json& entry : round) results.push_back(entry["result"]);
        EXPECT_EQ(results, c.results);
        // Every request gets its own note, also when both players of one board asked.
        EXPECT_EQ(request_notes(info, 1).size(), c.requests.size());
    }
    Json info = tournament("round_robin", 4);
    request(info, 2, 1, "half");
    EXPECT_EQ(request_notes(info, 1),
              std::vector<std::string>{"Player 2 asked to miss round 1; a round robin cannot leave a player out "
                                       "of its schedule, so the game is scored as a forfeit loss."});
    // Notes belong to the round that was asked for, so round 2 has none.
    EXPECT_TRUE(request_notes(info, 2).empty());
    // A Swiss round really leaves the player out, so there is no forfeit to explain and no note.
    Json swiss = tournament("swiss_dutch", 4);
    request(swiss, 2, 1, "half");
    EXPECT_TRUE(request_notes(swiss, 1).empty());
}

TEST(RequestedByes, KnockoutsRefuseThem) {
    for (const char* system : {"single_elimination", "double_elimination"}) {
        SCOPED_TRACE(system);
        Json info = tournament(system, 8);
        request(info, 3, 1, "half");
        try {
            generate_next_round(info);
            // Without this a call that returns normally would skip the catch block and the test
            // would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const PairingError& error) {
            EXPECT_EQ(std::string(error.what()), knockout_request_refusal());
        }
        request(info, 3, 1, "half");
        // The refusal concerns the round being paired. Requests for round 1 do not stop round 2.
        EXPECT_NO_THROW(generate_next_round(info, 2));
    }
}

TEST(RequestedByes, ValidationCountsThePairingAllocatedByeOverThePlayersPresent) {
    struct Case {
        const char* name;
        Json round;
        std::vector<std::string> problems;
    };
    // Seven players.
    const std::vector<Case> cases = {
        {"a pairing-allocated bye and two requests", Json::array({game(1, 3), game(4, 6), bye(7), bye(2, "half"), bye(5, "zero")}), {}},
        {"one request leaves six to pair", Json::array({game(1, 2), game(3, 4), game(5, 6), bye(7, "half")}), {}},
        {"one request and a pairing-allocated bye for an even field",
         Json::array({game(1, 2), game(3, 4), bye(5), bye(6), bye(7, "half")}),
         {"More than one player received a bye.", "An even number of players but somebody received a bye."}},
        {"two requests and nobody on the bye",
         Json::array({game(1, 3), game(4, 6), game(7, 1), bye(2, "half"), bye(5, "zero")}),
         {"Player 1 appears twice in this round (boards 1 and 3).", "An odd number of players but nobody received a bye."}},
        {"two requests leave an odd field without a bye",
         Json::array({game(1, 3), game(4, 6), bye(2, "half"), bye(5, "zero")}),
         {"Not paired: Player 7", "An odd number of players but nobody received a bye."}},
    };
    // The rule check first takes the requested byes off the seven players and then judges the
    // allocated bye by what remains. One request leaves six, so any allocated bye is wrong; two
    // leave five, so exactly one is needed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list is compared, so the order of the messages counts as well as their
        // wording. An empty list means that the round is accepted.
        EXPECT_EQ(validate_round(tournament("swiss_dutch", 7), c.round), c.problems);
    }
}

TEST(RequestedByes, TheDiagnosisLeavesTheRequestersOut) {
    Json info = tournament("swiss_dutch", 3);
    request(info, 1, 1, "half");
    request(info, 2, 1, "zero");
    // Three players less two requests leave one, too few for a round. The message names those who
    // asked, with the kind of bye, so that the reader can see why the field is short.
    EXPECT_EQ(explain_failure(info), "At least two players who have not withdrawn are needed to pair a round. Asked "
                                     "to miss round 1: Player 1 (half-point bye), Player 2 (zero-point bye).");
    // For round 2 nobody has asked, all three players count, and there is no failure to explain.
    EXPECT_EQ(explain_failure(info, nullptr, 2), std::nullopt);
}

// Generated Monrad and Danish events at a random round, with random players asking to
// miss the next one: nobody who asked is paired, everybody else present is paired or
// has the pairing-allocated bye, and the requests end the round in pairing-number order.
TEST(RequestedByes, ScandinavianRoundsOfGeneratedEvents) {
    // A fixed seed makes the draws repeat from run to run, so a failure can be reproduced. The
    // generator is shared by all events, so adding or removing a draw changes every event after
    // it.
    std::mt19937 pick(25);
    int rounds_checked = 0;
    for (const char* system : {"swiss_monrad", "swiss_danish"}) {
        for (int index = 0; index < 30; ++index) {
            GeneratorOptions options;
            options.system = system;
            options.seed = 2500 + index;
            options.players = std::uniform_int_distribution<int>(5, 40)(pick);
            options.rounds = 9;
            // At least one round is always left over, so there is a next round to generate.
            options.unpaired_rounds = std::uniform_int_distribution<int>(1, 8)(pick);
            Json info = generate_tournament(options);
            const int round_no = next_round_number(info);
            std::set<int> requesters;
            for (Json& record : info["lop"]) {
                // Withdrawn players are passed over before the draw and use up no random number.
                // Of the others about one in four asks for a bye.
                if (flag_or(record, "withdrawn", false) || pick() % 4 != 0) continue;
                const int id = static_cast<int>(int_or(record, "id", 0));
                request(info, id, round_no, pick() % 2 ? "half" : "zero");
                requesters.insert(id);
            }
            SCOPED_TRACE(std::string(system) + " seed " + std::to_string(options.seed) + " round " +
                         std::to_string(round_no));
            const Json round = *generate_next_round(info);
            std::set<int> present;
            for (const Json& record : info["lop"])
                if (!flag_or(record, "withdrawn", false) && !requesters.count(static_cast<int>(record["id"])))
                    present.insert(static_cast<int>(record["id"]));
            // With fewer than two present the round must be empty, without even the requested
            // byes, so the checks below do not apply.
            if (present.size() < 2) {
                EXPECT_TRUE(round.empty());
                continue;
            }
            ++rounds_checked;
            // A multiset keeps a player who is entered twice. A set would hide him, and the size
            // comparison below would prove nothing.
            std::multiset<int> paired;
            std::vector<int> requested_byes;
            int allocated = 0;
            for (const Json& entry : round) {
                const std::optional<std::string> kind = bye_type_of(entry);
                if (kind && *kind != BYE_PAB) {
                    requested_byes.push_back(static_cast<int>(int_or(bye_player_of(entry), 0)));
                    continue;
                }
                // Once a requested bye has been seen, no board and no allocated bye may follow.
                EXPECT_TRUE(requested_byes.empty()) << "a requested bye before a board";
                if (kind) {
                    // The player with the allocated bye belongs to the field, so he is counted
                    // among the present like those who play.
                    ++allocated;
                    paired.insert(static_cast<int>(int_or(bye_player_of(entry), 0)));
                } else {
                    paired.insert(static_cast<int>(int_or(entry, "white_id", 0)));
                    paired.insert(static_cast<int>(int_or(entry, "black_id", 0)));
                }
            }
            // Equal sets show that nobody is missing and no absentee is paired; equal sizes show
            // that nobody appears twice.
            EXPECT_EQ(std::set<int>(paired.begin(), paired.end()), present);
            EXPECT_EQ(paired.size(), present.size());
            // The remainder is the number of byes due: 13 present need one, 12 need none.
            EXPECT_EQ(allocated, static_cast<int>(present.size() % 2));
            // The set runs in ascending order, so this checks both who has a requested bye and the
            // order in which they are listed.
            EXPECT_EQ(requested_byes, std::vector<int>(requesters.begin(), requesters.end()));
            // Monrad may repeat a game when nothing else is left; the field and its byes must hold.
            for (const std::string& problem : validate_round(info, round))
                EXPECT_NE(problem.find("already met"), std::string::npos) << problem;
        }
    }
    // Guards against a run in which every event was skipped as too small and nothing was checked.
    EXPECT_GT(rounds_checked, 0);
}

}  // namespace
}  // namespace quorvane
