/*
 * Checks how the Monrad and Danish systems turn a ladder of standings into boards. Most tests
 * build tournament data, let build_states derive the player states from it and compare the boards
 * as text, usually for both systems on the same data. The two helper steps, _sequential and
 * _pick_bye, are also called directly on a ladder, so that a failure can be told from one in the
 * whole system. The acceleration tests go through generate_next_round instead, which picks the
 * system from the stored key.
 */
#include "fixtures/tournament_data.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/round_robin.h"
#include "pairing_engine/scandinavian.h"

#include <gtest/gtest.h>

#include <utility>

namespace quorvane {
namespace {

using namespace test::data;
using Boards = std::vector<std::string>;

// The system is called as a plain function, so the key stored in info does not choose it; that is
// how swiss_danish can run on data made for swiss_monrad.
Boards pair_with(PairingFunction system, const Json& info) {
    StateMap states = build_states(info);
    return boards_text(system(info, states, next_round_number(info)));
}

// Rounds are recorded in the order given, and the round paired next follows from how many there
// are.
Json with_rounds(int players, const std::vector<Json>& rounds) {
    Json info = tournament("swiss_monrad", players);
    for (const Json& round : rounds) record_round(info, round);
    return info;
}

TEST(Scandinavian, PairDownTheLadder) {
    // #1 and #2 both due White absolutely (two Blacks), #3 and #5 due Black absolutely.
    const Json clash = with_rounds(6, {Json::array({game(3, 1, "0-1"), game(4, 2, "0-1"), game(5, 6, "=")}),
                                       Json::array({game(5, 1, "0-1"), game(6, 2, "0-1"), game(3, 4, "=")})});
    struct Case {
        const char* name;
        Json info;
        Boards monrad, danish;
    };
    // In the clash case the ladder is 1 to 6. #1 cannot take #2 (colours) or #3 (already met), so
    // it gets #4. #2 with #3 would leave 5-6, who met in round 1, so that choice is undone and 2-5
    // and 6-3 remain. Danish just pairs neighbours.
    const std::vector<Case> cases = {
        {"fewer than 2 active players", tournament("swiss_monrad", 1), {}, {}},
        {"round 1: 1-2, 3-4, ... with colours by rule 5.2.5",
         tournament("swiss_monrad", 6),
         {"1-2", "3-4", "5-6"},
         {"1-2", "3-4", "5-6"}},
        {"#1 and #2 have met: Monrad #1-#3 and #2-#4, Danish repeats",
         with_rounds(4, {Json::array({game(1, 2, "="), game(4, 3, "=")})}),
         {"3-1", "2-4"},
         {"2-1", "3-4"}},
        {"two players who have met are paired again", with_rounds(2, {Json::array({game(1, 2, "1-0")})}),
         {"2-1"}, {"2-1"}},
        {"#1 and #2 both due White: #1 takes the nearest player below it may meet, and the rest backtracks",
         clash,
         {"1-4", "2-5", "6-3"},
         {"1-2", "4-3", "6-5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pair_with(swiss_monrad, c.info), c.monrad);
        EXPECT_EQ(pair_with(swiss_danish, c.info), c.danish);
    }
}

TEST(Scandinavian, SequentialPassesRelaxOneRuleAtATime) {
    // With two players who have met there is one possible pair, so a pass succeeds only once its
    // first flag, which bars repeats, is off.
    const Json met = with_rounds(2, {Json::array({game(1, 2, "1-0")})});
    const StateMap states = build_states(met);
    const Ladder ladder = active_states(states);
    EXPECT_FALSE(_sequential(ladder, true, true));
    EXPECT_FALSE(_sequential(ladder, true, false));
    const auto plain = _sequential(ladder, false, false);
    // Stops the test here if no pairing came back, since the lines below dereference the result.
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->size(), 1u);
    EXPECT_EQ((*plain)[0].first->tpn, 1);
    EXPECT_EQ((*plain)[0].second->tpn, 2);
}

TEST(Scandinavian, MonradFallsBackToThePlainLadderWhenEveryArrangementRepeats) {
    // 4, 5 and 6 have met everybody: whoever they meet now, it is a repeat.
    Json info = tournament("swiss_monrad", 6);
    for (int round = 1; round <= 5; ++round) {
        Json pairings = Json::array();
        for (auto [white, black] : berger_pairs(6, round)) {
            // Leaves 1, 2 and 3 strangers to each other. One legal pair among them is then
            // possible, but the third must meet 4, 5 or 6, so no complete arrangement is free of
            // repeats.
            if (white <= 3 && black <= 3) continue;
            // The lower number wins across the two halves and games among 4, 5 and 6 are drawn: 1
            // to 3 end on 3 points, 4 to 6 on 1, and the ladder stays in number order.
            pairings.push_back(game(white, black, white > 3 && black > 3 ? "=" : white > 3 ? "0-1" : "1-0"));
        }
        record_round(info, pairings);
    }
    const StateMap states = build_states(info);
    const Ladder ladder = active_states(states);
    EXPECT_FALSE(_sequential(ladder, true, false));
    EXPECT_EQ(pair_with(swiss_monrad, info), pair_with(swiss_danish, info));
}

TEST(Scandinavian, ByeGoesToTheLowestWhoMayStillHaveOne) {
    struct Case {
        const char* name;
        std::vector<int> had_unplayed_win;  // TPNs; the ladder is 1 to 5
        int bye;
    };
    const std::vector<Case> cases = {
        {"nobody had one: the lowest", {}, 5},
        {"the lowest had one: the fourth", {5}, 4},
        {"the two lowest had one: the third", {4, 5}, 3},
        {"everybody had one: the lowest", {1, 2, 3, 4, 5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateMap states = build_states(tournament("swiss_monrad", 5));
        // The flag is set by hand rather than by recording byes, so that nobody gains points and
        // the ladder keeps its order. It must be set before _pick_bye reads the ladder.
        for (int id : c.had_unplayed_win) states.find(id)->has_unplayed_win = true;
        const Ladder ladder = active_states(std::as_const(states));
        EXPECT_EQ(_pick_bye(ladder)->tpn, c.bye);
    }
}

TEST(Scandinavian, AForfeitWinCountsLikeABye) {
    // Player 5 won by forfeit and ends lowest of the five still playing.
    Json info = with_rounds(6, {Json::array({game(5, 6, "+:-"), game(1, 2, "1-0"), game(3, 4, "1-0")}),
                                Json::array({game(1, 3, "="), game(2, 6, "1-0"), game(4, 5, "1-0")})});
    // Takes out the one player below 5 and makes the field odd. The ladder is then 1, 3, 2, 4, 5,
    // and the bye passes over 5 to 4.
    withdraw(info, 6);
    for (PairingFunction system : {swiss_monrad, swiss_danish}) {
        const Boards boards = pair_with(system, info);
        ASSERT_FALSE(boards.empty());
        EXPECT_EQ(boards.back(), "bye 4");
    }
    // A pairing-allocated bye worth nothing still bars a second one.
    Json byes = with_rounds(5, {Json::array({game(1, 2, "1-0"), game(3, 4, "1-0"), bye(5)})});
    byes["bye_points"] = 0.0;
    EXPECT_EQ(pair_with(swiss_danish, byes).back(), "bye 4");
}

TEST(Scandinavian, AccelerationReordersTheLadderForPairingOnly) {
    Json info = tournament("swiss_monrad", 0);
    // Ratings rise with the number, 1100 to 1600, so the accelerated half is the bottom of the
    // plain ladder and the two orders cannot be confused.
    for (int id = 1; id <= 6; ++id) info["lop"].push_back(player(id, 1000 + 100 * id));
    info["acceleration"] = Json{{"mode", "standard"}, {"rounds", 2}};
    // 4, 5 and 6 are rated highest and start a point up: 4-5, 6-1, 2-3 down the ladder,
    // the higher ranked of each pair taking Black with an even number (rule 5.2.5).
    EXPECT_EQ(boards_text(*generate_next_round(info)), (Boards{"1-6", "3-2", "5-4"}));
    // The generated round was not recorded, so this call pairs round 1 again, now with the other
    // system.
    info["pairing_system"]["key"] = "swiss_danish";
    EXPECT_EQ(boards_text(*generate_next_round(info)), (Boards{"1-6", "3-2", "5-4"}));
    info["acceleration"]["mode"] = "none";
    EXPECT_EQ(boards_text(*generate_next_round(info)), (Boards{"1-2", "3-4", "5-6"}));
}

TEST(Scandinavian, TheRoundNumberGivenDecidesTheAcceleration) {
    Json info = tournament("swiss_monrad", 6);
    info["acceleration"] = Json{{"mode", "standard"}, {"rounds", 2}};
    record_round(info, Json::array({game(1, 4, "0-1"), game(2, 5, "0-1"), game(3, 6, "1-0")}));
    // Round 2 accelerated: 3, 1, 2, 4, 5, 6 on the ladder; round 3 not: 3, 4, 5, 1, 2, 6.
    EXPECT_EQ(boards_text(*generate_next_round(info)), (Boards{"1-3", "4-2", "5-6"}));
    // Only one round is recorded, yet asking for round 3 goes past the two accelerated rounds, so
    // the real scores alone set the ladder.
    EXPECT_EQ(boards_text(*generate_next_round(info, 3)), (Boards{"4-3", "5-1", "6-2"}));
}

TEST(Scandinavian, FirstTableColourIsReadInLowerCase) {
    struct Case {
        // Held as Json and not as a string so that a stored null can be tested as well.
        Json stored;
        Boards boards;
    };
    const std::vector<Case> cases = {
        {"white", {"1-2", "3-4"}},
        {"Black", {"2-1", "4-3"}},
        {"", {"1-2", "3-4"}},
        {nullptr, {"1-2", "3-4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        Json info = tournament("swiss_monrad", 4);
        info["first_table_color"] = c.stored;
        EXPECT_EQ(pair_with(swiss_monrad, info), c.boards);
        EXPECT_EQ(pair_with(swiss_danish, info), c.boards);
    }
}

}  // namespace
}  // namespace quorvane
