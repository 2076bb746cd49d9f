/*
 * Checks the knockout pairings: the bracket helpers, single elimination and double elimination.
 * The tests build a tournament as Json, record finished rounds into it, derive the player states
 * from that record and compare the next round with the expected one. Results therefore reach the
 * pairing through the recorded rounds alone, and these must be in place before the states are
 * built. Larger double elimination brackets are compared with a plain depth-first search written
 * out below, and with two hand-made fields of 40 players.
 */
#include "fixtures/tournament_data.h"
#include "pairing_engine/errors.h"
#include "pairing_engine/knockout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace quorvane {
namespace {

using namespace test::data;
using Boards = std::vector<std::string>;

// The boards as the system produces them (slot order, byes in place).
Boards single_round(const Json& info) {
    // The states and the round number both come from info, so the rounds and withdrawals must be
    // recorded before this call.
    StateMap states = build_states(info);
    return boards_text(single_elimination(info, states, next_round_number(info)));
}

Boards double_round(const Json& info) {
    StateMap states = build_states(info);
    return boards_text(double_elimination(info, states, next_round_number(info)));
}

// The better seed is named first, whatever the colours were: the unfinished game 2-1 is reported
// as Player 1 vs Player 2. The tests compare the whole text.
std::string undecided(int round, int upper, int lower) {
    return "Round " + std::to_string(round) + " is not decided yet: Player " + std::to_string(upper) +
           " vs Player " + std::to_string(lower) +
           " has no winner. A knockout match must be played out before the next round can be paired.";
}

TEST(Bracket, SizeAndSeedOrder) {
    // The size is the smallest power of two that holds the players: 5 need 8 places, 9 need 16. An
    // empty field still gives 1.
    const std::vector<std::pair<int, int>> sizes = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {8, 8}, {9, 16}};
    for (auto [players, size] : sizes) EXPECT_EQ(bracket_size(players), size) << players;

    EXPECT_EQ(seed_order(1), (std::vector<int>{1}));
    EXPECT_EQ(seed_order(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(seed_order(4), (std::vector<int>{1, 4, 2, 3}));
    // Each order grows from the one of half the size by putting size + 1 - s after each seed s: 1,
    // 4, 2, 3 becomes 1, 8, 4, 5, 2, 7, 3, 6. Neighbours are the first matches, and seeds 1 and 2
    // stay in opposite halves.
    EXPECT_EQ(seed_order(8), (std::vector<int>{1, 8, 4, 5, 2, 7, 3, 6}));
    EXPECT_EQ(seed_order(16), (std::vector<int>{1, 16, 8, 9, 4, 13, 5, 12, 2, 15, 7, 10, 3, 14, 6, 11}));
}

// An empty expected list means that nothing is left to pair, either because the field is too small
// or because the winner is known.
struct KnockoutCase {
    const char* name;
    int players;
    std::vector<Json> recorded;  // rounds already played
    Boards expected;             // the next round
};

void check_single(const std::vector<KnockoutCase>& cases) {
    for (const KnockoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = tournament("single_elimination", c.players);
        // The order of recording matters: the position of a round in the list is its number, and
        // later matches follow from earlier winners.
        for (const Json& round : c.recorded) record_round(info, round);
        EXPECT_EQ(single_round(info), c.expected);
    }
}

TEST(SingleElimination, SeedsMeetInBracketOrder) {
    // A bracket of 8 has the matches 1-8, 4-5, 2-7 and 3-6. With five players the seeds 6 to 8 are
    // absent, so only 4-5 is played, and the byes stand in the slots of their matches.
    const Json five_round_one = Json::array({bye(1), game(5, 4, "0-1"), bye(2), bye(3)});
    // Player 4 had Black in round 1 and player 1 had no game, which gives 4 White here. Both
    // winners have Black in this round, so the finalists 1 and 2 have the same colour history.
    const Json five_round_two = Json::array({game(4, 1, "0-1"), game(3, 2, "0-1")});
    // In the case of the recorded bye, player 4 has it in the slot of match 1-4 and so goes
    // through instead of seed 1, although the bye is worth a half point. Player 3 beats player 2,
    // and the final is 3-4.
    check_single({
        {"fewer than 2 players", 1, {}, {}},
        {"8 players: seed 1 meets seed 8, White alternating from the lower seed",
         8,
         {},
         {"8-1", "4-5", "7-2", "3-6"}},
        {"3 players: seed 1 has the bye, seed 3 White", 3, {}, {"bye 1", "3-2"}},
        {"3 players, round 2 is the final", 3, {Json::array({bye(1), game(3, 2, "0-1")})}, {"2-1"}},
        {"3 players, round 3 is empty",
         3,
         {Json::array({bye(1), game(3, 2, "0-1")}), Json::array({game(1, 2, "1-0")})},
         {}},
        {"5 players: byes for seeds 1 to 3", 5, {}, {"bye 1", "5-4", "bye 2", "bye 3"}},
        {"5 players, round 2: the smaller colour difference has White", 5, {five_round_one}, {"4-1", "3-2"}},
        {"5 players, round 3 is the final", 5, {five_round_one, five_round_two}, {"2-1"}},
        {"5 players, round 4 is empty",
         5,
         {five_round_one, five_round_two, Json::array({game(1, 2, "0-1")})},
         {}},
        {"a forfeit for Black advances Black", 4, {Json::array({game(4, 1, "-:+"), game(2, 3, "+:-")})}, {"1-2"}},
        {"a recorded bye decides the match for its player",
         4,
         {Json::array({bye(4, "half"), game(2, 3, "0-1")})},
         {"3-4"}},
        {"a bye in the older black-null form counts too",
         2,
         {Json::array({Json{{"white_id", 2}, {"black_id", nullptr}, {"result", ""}}})},
         {}},
    });
}

TEST(SingleElimination, AnUndecidedMatchStopsThePairing) {
    // The winners are 1, 4, 2 and 3. Once player 1 withdraws, players 2 to 8 become seeds 1 to 7:
    // player 2 has the bye, and seeds 4 and 5 are now players 5 and 6. Round 1 has no game between
    // these two, so theirs is the first match without a winner.
    Json eight_round_one = Json::array({game(8, 1, "0-1"), game(4, 5, "1-0"), game(7, 2, "0-1"), game(3, 6, "1-0")});
    struct Case {
        const char* name;
        int players;
        std::vector<Json> recorded;
        std::vector<int> withdrawn;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a draw", 4, {Json::array({game(4, 1, "1-0"), game(2, 3, "0.5-0.5")})}, {}, undecided(1, 2, 3)},
        {"a double forfeit", 2, {Json::array({game(2, 1, "-:-")})}, {}, undecided(1, 1, 2)},
        {"no result", 2, {Json::array({game(2, 1, "")})}, {}, undecided(1, 1, 2)},
        {"the match is missing from its round", 4, {Json::array({game(4, 1, "1-0")})}, {}, undecided(1, 2, 3)},
        {"a later round", 4, {Json::array({game(4, 1, "0-1"), game(2, 3, "1-0")}), Json::array({game(1, 2, "=")})},
         {}, undecided(2, 1, 2)},
        {"a withdrawal re-seeds players who never met", 8, {eight_round_one}, {1}, undecided(1, 5, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = tournament("single_elimination", c.players);
        for (const Json& round : c.recorded) record_round(info, round);
        // Withdrawals come after the rounds, so the games of the withdrawn player stay on record
        // while the seeding is made without him.
        for (int id : c.withdrawn) withdraw(info, id);
        try {
            single_round(info);
            // Reaching this line means that a round was paired on top of an open match, which has
            // to fail the test even though nothing was thrown.
            ADD_FAILURE() << "no error";
        } catch (const PairingError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(DoubleElimination, OutAfterTheSecondDefeat) {
    // Players 1 and 2 stay unbeaten, 3 and 4 have one defeat each.
    const Json round_one = Json::array({game(4, 1, "0-1"), game(2, 3, "1-0")});
    // Player 2 takes a first defeat and player 4 a second, which puts 4 out. Left are 1 unbeaten,
    // and 2 and 3 once beaten.
    const Json round_two = Json::array({game(1, 2, "1-0"), game(3, 4, "1-0")});
    // Player 3 goes out, leaving 1 without a defeat against 2 with one. If 1 wins the next game, 2
    // is out and the event is over; if 2 wins, both have one defeat and must meet again.
    const Json round_three = Json::array({bye(1), game(3, 2, "0-1")});
    // In the case with draws all four stay unbeaten, but the fold 1-4, 2-3 has been played. Player
    // 1 takes 3, the nearest to 4, and 2 is left with 4.
    const std::vector<KnockoutCase> cases = {
        {"fewer than 2 players", 1, {}, {}},
        {"4 players, round 1: ranks 1-4 and 2-3", 4, {}, {"4-1", "2-3"}},
        {"round 2: winners' bracket first, then the losers'", 4, {round_one}, {"1-2", "3-4"}},
        {"one unbeaten and two once-beaten: bye for the unbeaten, the others meet again",
         4,
         {round_one, round_two},
         {"bye 1", "3-2"}},
        {"one of each left: the grand final", 4, {round_one, round_two, round_three}, {"2-1"}},
        {"the winners' bracket player wins the grand final: over",
         4,
         {round_one, round_two, round_three, Json::array({game(2, 1, "0-1")})},
         {}},
        {"the losers' bracket player wins it: both once beaten, paired again",
         4,
         {round_one, round_two, round_three, Json::array({game(2, 1, "1-0")})},
         {"1-2"}},
        {"draws cost nobody a loss but count as a meeting",
         4,
         {Json::array({game(4, 1, "0.5-0.5"), game(2, 3, "=")})},
         {"1-3", "4-2"}},
        {"an odd bracket's lowest-ranked player has the bye before its games",
         5,
         {},
         {"bye 5", "4-1", "2-3"}},
        {"undecided games add no loss", 2, {Json::array({game(2, 1, "")})}, {"1-2"}},
    };
    for (const KnockoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = tournament("double_elimination", c.players);
        for (const Json& round : c.recorded) record_round(info, round);
        EXPECT_EQ(double_round(info), c.expected);
    }
}

TEST(DoubleElimination, AvoidsRematchesNearestToTheFold) {
    // Six unbeaten after draws 1-6 and 2-5: the fold 1-6, 2-5, 3-4 would repeat two meetings.
    Json info = tournament("double_elimination", 6);
    // The draws leave all six unbeaten, so they form one bracket, while their meetings still count
    // as played.
    record_round(info, Json::array({game(6, 1, "="), game(2, 5, "="), game(4, 3, "=")}));
    StateMap states = build_states(info);
    Json entries = double_elimination(info, states, 2);
    std::vector<std::pair<int, int>> pairs;
    for (const Json& entry : entries) {
        // Colours are dropped here, because the test is about who meets whom.
        const int white = entry["white_id"], black = entry["black_id"];
        pairs.emplace_back(std::min(white, black), std::max(white, black));
    }
    // 1 takes 5, the nearest to its ideal partner 6; 2 takes 4 (as near to 5 as 6, and higher placed).
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 5}, {2, 4}, {3, 6}}));
}

using Pairs = std::vector<std::pair<int, int>>;

// The pairs of a round as (lower id, higher id), in the order given.
Pairs pairs_of(const Json& entries) {
    // Every entry is read as a game with two ids, so the callers keep to even brackets, where
    // nobody has a bye.
    Pairs pairs;
    for (const Json& entry : entries) {
        const int white = entry["white_id"], black = entry["black_id"];
        pairs.emplace_back(std::min(white, black), std::max(white, black));
    }
    return pairs;
}

// `players` unbeaten players (ids are ranks) who drew the given games, all in round 1.
Json after_draws(int players, const Pairs& draws) {
    Json info = tournament("double_elimination", players);
    Json games = Json::array();
    for (const auto& [a, b] : draws) games.push_back(game(a, b, "="));
    // The round is recorded even when there are no draws, so the next one is round 2 in every
    // trial. A player may appear in many games of it, since it serves only to store meetings.
    record_round(info, games);
    return info;
}

Pairs pair_unbeaten(const Json& info) {
    StateMap states = build_states(info);
    return pairs_of(double_elimination(info, states, 2));
}

// The fold's depth-first search exactly as the rules describe it, for small brackets.
bool reference_fold(int z, const std::set<std::pair<int, int>>& met, std::vector<int>& partner, Pairs& pairs) {
    // Positions count from 0 and stand for rank i + 1. The first free position is paired next, so
    // everything below it is already taken and partners are sought above it only.
    int i = 0;
    while (i < z && partner[i] >= 0) ++i;
    if (i == z) return true;
    std::vector<int> candidates;
    for (int j = i + 1; j < z; ++j)
        if (partner[j] < 0) candidates.push_back(j);
    // The ideal partner of position i is z - 1 - i. The sort must be stable: with z = 6 and i = 1
    // the ideal is 4, positions 3 and 5 are equally near, and 3 has to stay first as the higher
    // placed.
    std::stable_sort(candidates.begin(), candidates.end(), [&](int x, int y) {
        return std::abs(x - (z - 1 - i)) < std::abs(y - (z - 1 - i));
    });
    for (int j : candidates) {
        // The set holds (lower id, higher id). As j is above i, this key has the same order and
        // one lookup is enough.
        if (met.count({i + 1, j + 1})) continue;
        partner[i] = j;
        partner[j] = i;
        pairs.emplace_back(i + 1, j + 1);
        if (reference_fold(z, met, partner, pairs)) return true;
        // The failed choice is undone completely, so the next candidate, and the caller after a
        // false, find both lists as they were.
        pairs.pop_back();
        partner[i] = partner[j] = -1;
    }
    return false;
}

TEST(DoubleElimination, FoldMatchesTheDepthFirstSearchOnRandomBrackets) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 300; ++trial) {
        // Brackets have 2 to 12 players: even, so that there is no bye, and small enough for the
        // search with its exponential worst case.
        const int z = 2 * std::uniform_int_distribution<int>(1, 6)(random);
        const double density = std::uniform_real_distribution<double>(0.0, 0.9)(random);
        std::set<std::pair<int, int>> met;
        Pairs draws;
        for (int a = 1; a <= z; ++a)
            for (int b = a + 1; b <= z; ++b)
                if (std::bernoulli_distribution(density)(random)) {
                    met.insert({a, b});
                    draws.emplace_back(a, b);
                }
        SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(z) + " players");
        std::vector<int> partner(z, -1);
        Pairs expected;
        // Without a rematch-free pairing the plain fold is expected, repeats included: 1-6, 2-5,
        // 3-4 for six players.
        if (!reference_fold(z, met, partner, expected)) {
            expected.clear();
            for (int i = 1; i <= z / 2; ++i) expected.emplace_back(i, z + 1 - i);
        }
        EXPECT_EQ(pair_unbeaten(after_draws(z, draws)), expected);
    }
}

TEST(DoubleElimination, FoldNeverWalksIntoADeadEnd) {
    // 40 unbeaten players; the last has drawn with everybody (the plain fold follows),
    // or with everybody but player 2 (only 2 can take him, which the search sees at once).
    struct Case {
        const char* name;
        int spared;  // the one player the last has not met, 0 for none
        Pairs expected;
    };
    // Player 1 has met 40 and takes 39. Player 2 would prefer 38 to 40, both being one away from
    // 39, but nobody else can take 40. From player 3 on the plain fold fits again.
    Pairs plain, steered = {{1, 39}, {2, 40}};
    for (int i = 1; i <= 20; ++i) plain.emplace_back(i, 41 - i);
    for (int i = 3; i <= 20; ++i) steered.emplace_back(i, 41 - i);
    const Case cases[] = {{"no rematch-free pairing", 0, plain}, {"one partner left for the last", 2, steered}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pairs draws;
        // A spared value of 0 matches no player, so the last one then has drawn with all 39
        // others.
        for (int other = 1; other < 40; ++other)
            if (other != c.spared) draws.emplace_back(other, 40);
        EXPECT_EQ(pair_unbeaten(after_draws(40, draws)), c.expected);
    }
}

}  // namespace
}  // namespace quorvane
