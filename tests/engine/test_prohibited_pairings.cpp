// Prohibited pairings: kept apart in their rounds by the Swiss systems, named by the
// rule check and the diagnosis, ignored by the systems with a schedule of their own.
#include "tools/pairing_check.h"
#include "pairing_engine/diagnosis.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/prohibited.h"
#include "pairing_engine/validation.h"

#include "support/helpers.h"
#include "support/tournament_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace quorvane {
namespace {

using test::game;

// Builds small tournaments as JSON, adds prohibited pairings with prohibiting() and compares the
// rounds the engine generates with those it generates without them. Rounds come from next_round(),
// and games_of() and pairs_any_two_of() reduce them to who meets whom. Other tests hand fixed
// rounds or entries to the validator, the failure explanation, the round checker and the entry
// reader. The systems listed here share the checks of the first test.
const std::vector<std::string> SWISS = {"swiss_dutch", "swiss_monrad", "swiss_danish"};

// Takes the tournament by value, so the caller's copy stays without the prohibition and can serve
// for comparison. A missing list needs no setup: operator[] adds a null member and push_back turns
// it into an array.
Json prohibiting(Json info, int first_round, int last_round, const std::vector<int>& players) {
    info["prohibited_pairings"].push_back(
        Json{{"first_round", first_round}, {"last_round", last_round}, {"players", players}});
    return info;
}

// value() throws when the engine returns no round, which fails the test. A round with no possible
// game is different: it comes back as an empty array.
Json next_round(const Json& info) { return generate_next_round(info).value(); }

std::vector<std::pair<int, int>> games_of(const Json& round) {
    std::vector<std::pair<int, int>> games;
    for (const Json& entry : round)
        if (entry.contains("white_id") && entry.contains("black_id"))
            games.emplace_back(entry["white_id"].get<int>(), entry["black_id"].get<int>());
    return games;
}

bool pairs_any_two_of(const Json& round, const std::vector<int>& group) {
    const auto in_group = [&group](int id) { return std::find(group.begin(), group.end(), id) != group.end(); };
    const std::vector<std::pair<int, int>> games = games_of(round);
    return std::any_of(games.begin(), games.end(),
                       [&](const auto& game) { return in_group(game.first) && in_group(game.second); });
}

// Each system's first pairing of six has 1-2 or 1-4 on the top board: keeping 1, 2 and
// 4 apart changes it, while one more round played gives the rounds after the range.
TEST(ProhibitedPairings, KeptApartInTheirRoundsAndPairedAsWithoutThemAfter) {
    const std::vector<int> family = {1, 2, 4};
    for (const std::string& system : SWISS) {
        SCOPED_TRACE(system);
        const Json plain = test::tournament(system, 6);
        const Json first = next_round(prohibiting(plain, 1, 3, family));
        EXPECT_TRUE(pairs_any_two_of(next_round(plain), family)) << "without the prohibition";
        EXPECT_FALSE(pairs_any_two_of(first, family));
        // With 1, 2 and 4 kept apart, each of them needs one of 3, 5 and 6, so three games are
        // reached only in that way.
        EXPECT_EQ(games_of(first).size(), 3u);
        EXPECT_TRUE(validate_round(prohibiting(plain, 1, 3, family), first).empty());
        EXPECT_EQ(next_round(prohibiting(plain, 2, 3, family)), next_round(plain)) << "before its first round";

        Json played = plain;
        Json results = Json::array();
        // Round 1 is recorded as paired without the prohibition, so two of the family have already
        // met in it.
        for (const auto& [white, black] : games_of(next_round(plain))) results.push_back(game(white, black, "1-0"));
        played["rounds_played"].push_back(Json{{"round", 1}, {"pairings", results}});
        EXPECT_EQ(next_round(prohibiting(played, 1, 1, family)), next_round(played)) << "after its last round";
        // The range includes both its ends: 2 to 2 still covers round 2, the one paired here.
        EXPECT_FALSE(pairs_any_two_of(next_round(prohibiting(played, 2, 2, family)), family));
    }
}

TEST(ProhibitedPairings, DanishSkipsToTheNearestPlayerAllowedAndMeetsTheNeighbourLater) {
    const Json info = prohibiting(test::tournament("swiss_danish", 4), 1, 1, {1, 2});
    const Json first = next_round(info);
    // 1 may not meet 2 and takes 3, the next in order; 2 is left with 4.
    EXPECT_EQ(games_of(first), (std::vector<std::pair<int, int>>{{1, 3}, {4, 2}}));

    Json played = info;
    played["rounds_played"].push_back(
        Json{{"round", 1}, {"pairings", Json::array({game(1, 3, "0.5-0.5"), game(4, 2, "0.5-0.5")})}});
    // The range ended with round 1 and the draws leave everyone on half a point, so 1 meets 2 on
    // the top board. 1 had white and 2 had black before, and now the colours change over.
    EXPECT_EQ(games_of(next_round(played)).front(), std::make_pair(2, 1));
}

TEST(ProhibitedPairings, RoundRobinsAndKnockoutsIgnoreThem) {
    for (const std::string system : {"round_robin", "scheveningen", "single_elimination"}) {
        SCOPED_TRACE(system);
        const Json plain = test::tournament(system, 4);
        // All four players are kept apart in rounds 1 to 9: if the prohibition were applied, no
        // game would be possible.
        const Json kept_apart = prohibiting(plain, 1, 9, {1, 2, 3, 4});
        EXPECT_EQ(next_round(kept_apart), next_round(plain));
        EXPECT_EQ(validate_round(kept_apart, next_round(plain)), validate_round(plain, next_round(plain)));

        test::ScratchDir scratch;
        const std::string file = scratch.file("event.json");
        test::write_file(file, kept_apart.dump());
        const test::CliRun run = test::run_cli({"pair", file});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "The prohibited pairings are ignored: this system pairs by its own schedule.\n");
    }
}

TEST(ProhibitedPairings, TheRuleCheckNamesTheBoard) {
    const Json info = prohibiting(test::tournament("swiss_dutch", 4), 1, 3, {1, 3});
    // Comparing the whole list also shows that nothing else is reported. The board number is the
    // position in the round, counted from 1.
    EXPECT_EQ(validate_round(info, Json::array({game(1, 3), game(2, 4)})),
              std::vector<std::string>{"Board 1: Adler Ana and Cruz Cleo may not be paired with each other in rounds 1 "
                                       "to 3 (prohibited pairing)."});
    // A range of a single round is worded as one round, not as 1 to 1.
    EXPECT_EQ(validate_round(prohibiting(test::tournament("swiss_monrad", 4), 1, 1, {2, 4}),
                             Json::array({game(1, 3), game(2, 4)})),
              std::vector<std::string>{"Board 2: Brandt Bo and Dahl Dan may not be paired with each other in round 1 "
                                       "(prohibited pairing)."});
}

TEST(ProhibitedPairings, ARoundTheyMakeImpossibleIsExplained) {
    const Json info = prohibiting(test::tournament("swiss_dutch", 2), 1, 1, {1, 2});
    // Two players have only one possible game, so prohibiting it leaves nothing to pair.
    EXPECT_EQ(next_round(info), Json::array());
    const std::optional<std::string> why = explain_failure(info);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("Adler Ana (kept apart from 1 of them by a prohibited pairing)"), std::string::npos) << *why;
}

TEST(ProhibitedPairings, TheCheckerDoesNotCompareARoundThatPairsThem) {
    const Json info = prohibiting(test::tournament("swiss_dutch", 4, {Json::array({game(1, 3, "1-0"), game(4, 2, "1-0")})}),
                                  1, 2, {1, 3});
    EXPECT_EQ(check_line(check_round(info, 1)),
              "round 1: cannot be checked: it pairs 1 and 3, whom the arbiter keeps apart in rounds 1 to 2");
}

TEST(ProhibitedPairings, EntriesOfTheFile) {
    struct Case {
        const char* name;
        Json entry;
        // No value means that the entry is rejected; the rounds given for such a case are then not
        // compared.
        std::optional<std::vector<int>> players;
        int first_round, last_round;
    };
    const std::vector<Case> cases = {
        {"as written", Json{{"first_round", 2}, {"last_round", 5}, {"players", {3, 1}}}, std::vector<int>{3, 1}, 2, 5},
        {"a player named twice counts once", Json{{"first_round", 1}, {"last_round", 1}, {"players", {3, 3, 4}}},
         std::vector<int>{3, 4}, 1, 1},
        {"one player prohibits nothing", Json{{"first_round", 1}, {"last_round", 1}, {"players", {3, 3}}},
         std::nullopt, 0, 0},
        {"missing rounds: every round", Json{{"players", {1, 2}}}, std::vector<int>{1, 2}, 1,
         std::numeric_limits<int>::max()},
        {"not an object", Json("1 2"), std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ProhibitedPairing> read = prohibited_pairing_of(c.entry);
        ASSERT_EQ(read.has_value(), c.players.has_value());
        if (!read) continue;
        EXPECT_EQ(read->players, *c.players);
        EXPECT_EQ(read->first_round, c.first_round);
        EXPECT_EQ(read->last_round, c.last_round);
    }
}

}  // namespace
}  // namespace quorvane
