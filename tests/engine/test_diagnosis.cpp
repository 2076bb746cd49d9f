// Explanations of a round that cannot be paired: who blocks it and why.
#include "pairing_engine/diagnosis.h"
#include "pairing_engine/engine.h"

#include "support/tournament_builder.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::bye;
using test::game;
using Answer = std::optional<std::string>;

Answer no_pairing(const std::string& blockers) {
    return "No legal pairing exists for this round -- " + blockers +
           " cannot be given a board. Under FIDE C.04.3 art. 1.9.3 that is the Chief Arbiter's decision: "
           "correct a result, withdraw a player, or pair the round by hand.";
}

const Answer TOO_FEW = "At least two players who have not withdrawn are needed to pair a round.";

struct Case {
    const char* name;
    std::string system;
    int players;
    std::vector<Json> history;
    int planned_rounds;
    std::vector<int> withdrawn;
    Answer expected;
};

// Everybody has met everybody after three rounds.
const std::vector<Json> FOUR_ALL_MET = {Json::array({game(1, 2, "1-0"), game(3, 4, "1-0")}),
                                        Json::array({game(3, 1, "0-1"), game(2, 4, "0-1")}),
                                        Json::array({game(1, 4, "0.5-0.5"), game(2, 3, "0.5-0.5")})};

// Ana and Bo had Black twice and are due White absolutely; Cleo and Dan had White twice
// and are due Black. Each has met both players of the other pair. Ana scored 2, Bo 0.
const std::vector<Json> TWO_CLASHES = {Json::array({game(3, 1, "0-1"), game(4, 2, "1-0")}),
                                       Json::array({game(4, 1, "0-1"), game(3, 2, "1-0")})};

// Three players, one of whom sat out each round: all have met.
const std::vector<Json> THREE_ALL_MET = {Json::array({game(1, 2, "1-0"), bye(3, "zero")}),
                                         Json::array({game(3, 1, "1-0"), bye(2, "zero")}),
                                         Json::array({game(2, 3, "1-0"), bye(1, "zero")})};

// Cleo won against Bo by forfeit and so may not have the bye; she has met Ana too.
// Ana or Bo as the bye strands two who have met; Cleo as the bye leaves Ana and Bo.
const std::vector<Json> ONLY_THE_FORFEIT_WINNER_FREES_THE_FIELD = {
    Json::array({game(3, 2, "+:-"), bye(1, "zero")}), Json::array({game(1, 3, "1-0"), bye(2, "half")})};

TEST(ExplainFailure, Sentences) {
    const std::string played_three = "already played 3 of them";
    const std::string due_white = "already played 2 of them; 1 more are due the same colour (White, absolute)";
    const std::string due_black = "already played 2 of them; 1 more are due the same colour (Black, absolute)";
    const std::vector<Case> cases = {
        {"one active player, Swiss", "swiss_dutch", 2, {}, 9, {2}, TOO_FEW},
        {"one active player, round robin", "round_robin", 3, {}, 9, {1, 3}, TOO_FEW},
        {"no player at all", "single_elimination", 0, {}, 9, {}, TOO_FEW},
        {"a finished round robin", "round_robin", 4, FOUR_ALL_MET, 3, {}, std::nullopt},
        {"Scheveningen", "scheveningen", 4, FOUR_ALL_MET, 2, {}, std::nullopt},
        {"a knockout", "single_elimination", 4, FOUR_ALL_MET, 2, {}, std::nullopt},
        {"no system", "", 4, FOUR_ALL_MET, 9, {}, std::nullopt},
        {"four who have all met", "swiss_dutch", 4, FOUR_ALL_MET, 9, {},
         no_pairing("Adler Ana (" + played_three + "); Brandt Bo (" + played_three + "); Cruz Cleo (" +
                    played_three + "); and 1 more")},
        {"the same in a Monrad event", "swiss_monrad", 4, FOUR_ALL_MET, 9, {},
         no_pairing("Adler Ana (" + played_three + "); Brandt Bo (" + played_three + "); Cruz Cleo (" +
                    played_three + "); and 1 more")},
        {"absolute colour clashes before the last round", "swiss_danish", 4, TWO_CLASHES, 9, {},
         no_pairing("Adler Ana (" + due_white + "); Brandt Bo (" + due_white + "); Cruz Cleo (" + due_black +
                    "); and 1 more")},
        // Round 3 of 3: Ana (2 points) is a topscorer, so she may meet Bo; Cleo and Dan
        // (1 point each) still clash.
        {"a topscorer in the last round", "swiss_dutch", 4, TWO_CLASHES, 3, {},
         no_pairing("Cruz Cleo (" + due_black + "); Dahl Dan (" + due_black + ")")},
        {"a complete pairing exists", "swiss_dutch", 4, {TWO_CLASHES[0]}, 9, {}, std::nullopt},
        {"withdrawn players leave the field", "swiss_dutch", 5, FOUR_ALL_MET, 9, {1, 2}, std::nullopt},
        // Leaving out Ana strands Bo and Cleo, who met in round 3; leaving out Bo pairs the rest.
        {"one bye choice is enough", "swiss_dutch", 3, {THREE_ALL_MET[2]}, 9, {}, std::nullopt},
        // Every choice strands two; the earliest choice (Ana as the bye) is described.
        {"no bye choice helps", "swiss_dutch", 3, THREE_ALL_MET, 9, {},
         no_pairing("Brandt Bo (already played 1 of them); Cruz Cleo (already played 1 of them)")},
        // Ana won by forfeit, Bo had the bye and Cleo won by forfeit: nobody may have the
        // bye, so everybody is tried, and Cleo as the bye leaves Ana and Bo, who never met.
        {"nobody may have the bye", "swiss_dutch", 3,
         {Json::array({game(1, 3, "+:-"), bye(2)}), Json::array({game(3, 2, "+:-"), bye(1, "zero")})}, 9, {},
         std::nullopt},
        {"only a player who may not have the bye frees the field", "swiss_dutch", 3,
         ONLY_THE_FORFEIT_WINNER_FREES_THE_FIELD, 9, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = test::tournament(c.system, c.players, c.history, c.planned_rounds);
        if (c.system.empty()) info["pairing_system"] = nullptr;
        for (int id : c.withdrawn) info["lop"][id - 1]["withdrawn"] = true;
        EXPECT_EQ(explain_failure(info), c.expected);
    }
}

TEST(ExplainFailure, NeverBlamesAFieldTheDutchSystemPairs) {
    const Json info = test::tournament("swiss_dutch", 3, ONLY_THE_FORFEIT_WINNER_FREES_THE_FIELD);
    const std::optional<Json> round = generate_next_round(info);
    ASSERT_TRUE(round);
    ASSERT_EQ(round->size(), 2u);
    EXPECT_EQ((*round)[1], bye(3));
    EXPECT_EQ(explain_failure(info), std::nullopt);
}

TEST(ExplainFailure, RoundNumberAndStatesGiven) {
    // Without planned rounds every round is the last: Ana's 2 points make her a
    // topscorer in round 3 but not in round 5, where she would need more than 2.
    Json info = test::tournament("swiss_dutch", 4, TWO_CLASHES);
    info["rounds"] = nullptr;
    const std::string due_white = "already played 2 of them; 1 more are due the same colour (White, absolute)";
    const std::string due_black = "already played 2 of them; 1 more are due the same colour (Black, absolute)";
    EXPECT_EQ(explain_failure(info), no_pairing("Cruz Cleo (" + due_black + "); Dahl Dan (" + due_black + ")"));
    EXPECT_EQ(explain_failure(info, nullptr, 5),
              no_pairing("Adler Ana (" + due_white + "); Brandt Bo (" + due_white + "); Cruz Cleo (" + due_black +
                         "); and 1 more"));

    // States that stand for a history in which nobody has met yet.
    const StateMap fresh = build_states(test::tournament("swiss_dutch", 4));
    EXPECT_EQ(explain_failure(info, &fresh), std::nullopt);
}

TEST(BlockingReason, CountsMeetingsAndClashes) {
    const StateMap states = build_states(test::tournament("swiss_dutch", 5, TWO_CLASHES));
    const DutchContext context(3, 9);
    const PlayerState& ana = *states.find(1);
    struct Case {
        const char* name;
        std::vector<int> others;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"met and clashing", {2, 3, 4}, "already played 2 of them; 1 more are due the same colour (White, absolute)"},
        {"met only", {3, 4}, "already played 2 of them"},
        {"clashing only", {2}, "1 more are due the same colour (White, absolute)"},
        {"a free opponent", {5}, "no legal opponent left"},
        {"nobody else", {}, "no legal opponent left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const PlayerState*> others;
        for (int id : c.others) others.push_back(states.find(id));
        EXPECT_EQ(_blocking_reason(ana, others, context), c.expected);
    }
}

}  // namespace
}  // namespace quorvane
