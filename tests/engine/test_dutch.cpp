#include "pairing_engine/dutch.h"

#include "pairing_engine/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace quorvane {
namespace {

// A tournament of `players` entries (ratings falling with the TPN) and the given rounds.
Json tournament(int players, const Json& rounds = Json::array(), Json extra = Json::object()) {
    Json info = {{"name", "Test"}, {"rounds", 9}, {"bye_points", 1.0}};
    Json lop = Json::array();
    for (int id = 1; id <= players; ++id)
        lop.push_back({{"id", id}, {"name", "Player " + std::to_string(id)}, {"title", ""},
                       {"club", ""}, {"rating", std::to_string(2400 - 10 * id)}});
    info["lop"] = lop;
    Json recorded = Json::array();
    for (std::size_t r = 0; r < rounds.size(); ++r)
        recorded.push_back({{"round", r + 1}, {"pairings", rounds[r]}});
    info["rounds_played"] = recorded;
    info.update(extra);
    return info;
}

Json game(int white, int black, const char* result) {
    return {{"white_id", white}, {"black_id", black}, {"result", result}};
}
Json bye(int player) { return {{"bye", player}, {"type", "pab"}}; }

Json pair(const Json& info) {
    StateMap states = build_states(info);
    return swiss_dutch(info, states, next_round_number(info));
}

std::string boards_text(const Json& entries) {
    std::string text;
    for (const Json& entry : entries) {
        if (!text.empty()) text += ' ';
        if (entry.contains("bye"))
            text += "bye " + entry["bye"].dump();
        else
            text += entry["white_id"].dump() + "-" + entry["black_id"].dump();
    }
    return text;
}

PlayerState player(int tpn, double score, std::vector<int> opponents = {},
                   const std::string& colours = "") {
    PlayerState state(Json{{"id", tpn}, {"name", "P" + std::to_string(tpn)}, {"rating", "1500"}});
    state.score = score;
    state.opponents = std::move(opponents);
    state.colours = colours;
    return state;
}

Players pointers(const std::vector<PlayerState>& states) {
    Players out;
    for (const PlayerState& state : states) out.push_back(&state);
    return out;
}

// Each pair as "low-high", sorted: who meets whom, colours aside.
std::vector<std::string> meetings(const Boards& boards) {
    std::vector<std::string> out;
    for (const auto& [white, black] : boards)
        out.push_back(std::to_string(std::min(white->tpn, black->tpn)) + "-" +
                      std::to_string(std::max(white->tpn, black->tpn)));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SwissDutch, FirstRounds) {
    struct Case {
        const char* name;
        Json info;
        const char* boards;
    };
    const Case cases[] = {
        {"six players", tournament(6), "1-4 5-2 3-6"},
        {"seven players: the bye to TPN 7", tournament(7), "1-4 5-2 3-6 bye 7"},
        {"six players, initial colour black", tournament(6, {}, {{"first_table_color", "Black"}}),
         "4-1 2-5 6-3"},
        {"one active player", tournament(2, {}, {{"lop", {{{"id", 1}}, {{"id", 2}, {"withdrawn", true}}}}}),
         ""},
        {"nobody", tournament(0), ""},
        {"withdrawn players are neither paired nor given the bye",
         tournament(4, {}, {{"lop", {{{"id", 1}}, {{"id", 2}, {"withdrawn", true}}, {{"id", 3}},
                                    {{"id", 4}}}}}),
         "1-3 bye 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boards_text(pair(c.info)), c.boards);
    }
}

TEST(SwissDutch, AcceleratedFirstRoundThroughTheEngine) {
    // The four highest rated carry a virtual point: two brackets of four.
    const Json info = tournament(8, {}, {{"pairing_system", {{"key", "swiss_dutch"}}},
                                         {"acceleration", "standard"}});
    const std::optional<Json> entries = generate_next_round(info);
    ASSERT_TRUE(entries);
    EXPECT_EQ(boards_text(*entries), "1-3 4-2 5-7 8-6");
}

TEST(SwissDutch, EntriesInTheStoredForm) {
    const Json entries = pair(tournament(3));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].dump(), R"({"white_id":1,"black_id":2,"result":""})");
    EXPECT_EQ(entries[1].dump(), R"({"bye":3,"type":"pab"})");
}

TEST(SwissDutch, ByeChoice) {
    struct Case {
        const char* name;
        Json info;
        int bye;
    };
    const Case cases[] = {
        // 7 had a bye worth nothing: lowest ranked, yet no second pairing-allocated bye.
        {"lowest ranked already had the bye",
         tournament(7, {{game(1, 4, "1-0"), game(5, 2, "0-1"), game(3, 6, "1-0"), bye(7)}},
                    {{"bye_points", 0.0}}),
         6},
        // Everybody already scored without playing: the lowest ranked whose absence
        // leaves a pairable field; 3 would leave 1 and 2, who have met.
        {"everybody scored without playing",
         tournament(3, {{game(1, 2, "+:-"), bye(3)}, {game(2, 3, "+:-"), bye(1)}}), 2},
        {"fewest unplayed rounds first at equal score",
         tournament(5, {{game(1, 2, "1-0"), game(3, 4, "1-0"),
                         {{"bye", 5}, {"type", "zero"}}}}),
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json entries = pair(c.info);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().value("bye", 0), c.bye) << boards_text(entries);
    }
}

// Round 5 of a nine-player event, 4 and 9 away on half-point byes: 6 (half-point byes
// in rounds 1 and 4) or 8 takes the pairing-allocated bye. The 2025 rules weigh the
// assignee's unplayed rounds (C9) and spare 6; the 2017 rules weigh nothing of him
// but his score, and their pairing gives it to 6.
TEST(SwissDutch, TheByeAssigneesUnplayedRoundsCountFrom2025On) {
    const Json rounds = {
        {game(1, 5, "1-0"), game(7, 2, "0-1"), game(3, 8, "1-0"), game(9, 4, "0-1"), {{"bye", 6}, {"type", "half"}}},
        {game(2, 3, "0.5-0.5"), game(4, 6, "1-0"), game(5, 9, "1-0"), game(8, 7, "1-0"), {{"bye", 1}, {"type", "half"}}},
        {game(3, 4, "1-0"), game(8, 1, "0-1"), game(6, 7, "0.5-0.5"), {{"bye", 2}, {"type", "half"}},
         {{"bye", 5}, {"type", "half"}}, bye(9)},
        {game(4, 1, "0-1"), game(9, 8, "0.5-0.5"), {{"bye", 2}, {"type", "half"}}, {{"bye", 3}, {"type", "half"}},
         {{"bye", 5}, {"type", "half"}}, {{"bye", 6}, {"type", "half"}}, bye(7)},
    };
    struct Case {
        const char* edition;
        std::string boards;
    };
    const std::vector<Case> cases = {
        {"2017", "1-3 8-2 7-5 bye 6 bye 4 bye 9"},
        {"2025", "1-3 6-2 7-5 bye 8 bye 4 bye 9"},
        {"", "1-3 6-2 7-5 bye 8 bye 4 bye 9"},  // no edition: paired as it always was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        Json info = tournament(9, rounds, {{"pairing_system", {{"key", "swiss_dutch"}, {"name", "Swiss (Dutch)"}}}});
        if (*c.edition) info["dutch_rules"] = c.edition;
        for (int away : {4, 9}) info["lop"][away - 1]["requested_byes"] = {{{"round", 5}, {"type", "half"}}};
        EXPECT_EQ(boards_text(generate_next_round(info).value_or(Json::array())), c.boards);
    }
}

TEST(SwissDutch, NoLegalPairing) {
    EXPECT_EQ(pair(tournament(2, {{game(1, 2, "1-0")}})), Json::array());
    EXPECT_EQ(pair(tournament(2, {{game(1, 2, "-:-")}})), Json::array());  // a forfeit counts too
}

TEST(SwissDutch, LaterRoundsNeverRepeatAnOpponent) {
    // Twelve players, five rounds, the higher TPN winning on odd boards.
    Json info = tournament(12);
    std::set<std::pair<int, int>> met;
    for (int round = 1; round <= 5; ++round) {
        const Json entries = pair(info);
        ASSERT_EQ(entries.size(), 6u) << "round " << round;
        Json recorded = Json::array();
        std::set<int> seen;
        for (std::size_t board = 0; board < entries.size(); ++board) {
            const int white = entries[board]["white_id"], black = entries[board]["black_id"];
            EXPECT_TRUE(met.insert({std::min(white, black), std::max(white, black)}).second)
                << white << "-" << black << " again in round " << round;
            EXPECT_TRUE(seen.insert(white).second && seen.insert(black).second);
            recorded.push_back(game(white, black, board % 2 ? "0-1" : "1-0"));
        }
        info["rounds_played"].push_back({{"round", round}, {"pairings", recorded}});
    }
}

TEST(BracketCandidates, FirstRoundStopsAtThePerfectBound) {
    std::vector<PlayerState> states;
    for (int tpn = 1; tpn <= 6; ++tpn) states.push_back(player(tpn, 0.0));
    const DutchContext context(1, 9);
    BracketCandidates candidates = bracket_candidates(pointers(states), {}, context, {0});
    const Candidate* first = candidates.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), "1-4 5-2 3-6 float= " + _perfect_penalty(pointers(states), 0).text());
    EXPECT_EQ(candidates.next(), nullptr);
}

TEST(BracketCandidates, FloatTargetsInOrderAndEverybodyFloatingLast) {
    std::vector<PlayerState> states = {player(1, 2.0), player(2, 2.0), player(3, 2.0)};
    const DutchContext context(3, 9);
    BracketCandidates candidates = bracket_candidates(pointers(states), {}, context, {1, 3});
    std::vector<std::size_t> floats;
    while (const Candidate* candidate = candidates.next()) floats.push_back(candidate->downfloaters.size());
    ASSERT_FALSE(floats.empty());
    EXPECT_EQ(floats.front(), 1u);
    EXPECT_EQ(floats.back(), 3u);

    // All three have met: only the candidate without pairs remains.
    states = {player(1, 2.0, {2, 3}), player(2, 2.0, {1, 3}), player(3, 2.0, {1, 2})};
    BracketCandidates isolated = bracket_candidates(pointers(states), {}, context, {1, 3});
    const Candidate* only = isolated.next();
    ASSERT_TRUE(only);
    EXPECT_TRUE(only->pairs.empty());
    EXPECT_EQ(only->downfloaters.size(), 3u);
    EXPECT_EQ(isolated.next(), nullptr);
}

TEST(BracketCandidates, NodeBudgetKeepsWhatWasFound) {
    // 1 and 3 want White, 2 and 4 Black: the first assignment (1-3, 2-4) misses twice.
    std::vector<PlayerState> states = {player(1, 1.0, {}, "B"), player(2, 1.0, {}, "W"),
                                       player(3, 1.0, {}, "B"), player(4, 1.0, {}, "W")};
    const DutchContext context(2, 9);
    struct Case {
        int budget;
        std::vector<int> missed;  // c12 of the candidates in order
    };
    const Case cases[] = {{1, {}}, {3, {2}}, {SEARCH_BUDGET, {0, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        BracketCandidates candidates =
            bracket_candidates(pointers(states), {}, context, {0}, nullptr, CANDIDATES_PER_BRACKET, c.budget);
        std::vector<int> missed;
        while (const Candidate* candidate = candidates.next()) missed.push_back(candidate->penalty.c12);
        EXPECT_EQ(missed, c.missed);
    }
}

TEST(BracketCandidates, MayFloatRestrictsTheDownfloaters) {
    // Only the top player may float. In 21 players every transposition of the first
    // split, and of every exchange that keeps him in S1, is a dead end: far more of
    // them than the budget allows to walk one by one.
    for (const int size : {3, 21}) {
        SCOPED_TRACE(size);
        std::vector<PlayerState> states;
        for (int tpn = 1; tpn <= size; ++tpn) states.push_back(player(tpn, 2.0));
        BracketCandidates candidates = bracket_candidates(
            pointers(states), {}, DutchContext(3, 9), {1}, [](const PlayerState& p) { return p.tpn == 1; });
        const Candidate* first = candidates.next();
        ASSERT_TRUE(first);
        ASSERT_EQ(first->downfloaters.size(), 1u);
        EXPECT_EQ(first->downfloaters[0]->tpn, 1);
    }
}

TEST(BracketCandidates, CollapsedResidentsPairedWithTheLeastScoreDifferences) {
    // Residents of two scores in one last bracket: the rules' first split (1-3, 2-4)
    // leaves two pairs one point apart, the exchange pairs equal scores (C7).
    std::vector<PlayerState> states = {player(1, 2.0), player(2, 2.0), player(3, 1.0), player(4, 1.0)};
    BracketCandidates candidates = bracket_candidates(pointers(states), {}, DutchContext(3, 9), {0});
    const Candidate* first = candidates.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(meetings(first->pairs), (std::vector<std::string>{"1-2", "3-4"}));
    EXPECT_TRUE(first->penalty.c7_pairs.empty());
}

TEST(PairRound, AllUpperPlayersFloatWhenTheLowerGroupHasMetItself) {
    std::vector<PlayerState> states = {
        player(1, 2.0), player(2, 2.0), player(3, 2.0),
        player(4, 1.0, {5, 6}), player(5, 1.0, {4, 6}), player(6, 1.0, {4, 5})};
    const DutchContext context(3, 9);

    // The top bracket first offers a single downfloater: its lowest-ranked player.
    Players top = {&states[0], &states[1], &states[2]};
    BracketCandidates candidates = bracket_candidates(top, {}, context, {1});
    const Candidate* first = candidates.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->downfloaters.at(0)->tpn, 3);
    EXPECT_EQ(candidates.next(), nullptr);  // it reached the perfect bound

    const std::optional<Boards> boards = pair_round(pointers(states), context);
    ASSERT_TRUE(boards);
    ASSERT_EQ(boards->size(), 3u);
    for (const auto& [white, black] : *boards)
        EXPECT_NE(white->score, black->score) << white->tpn << "-" << black->tpn;
}

TEST(PairRound, PenultimateBracketAndCollapsedLastBracket) {
    // 4 moves down alone. Its bracket's own best pairing (4-7, 6-8) would strand 12,
    // who has met 9, 10 and 11: the bracket is the penultimate one and is paired again
    // under C4 without looking at the 1.5 bracket, which would rather receive 6 and 8.
    // Then 4-8 beats 4-7 (7 floated up last round, 8 two rounds ago), and 6 and 7 go
    // down into one last bracket with everybody below.
    std::vector<PlayerState> states = {
        player(4, 2.5, {10}, "WBWB"),          player(6, 2.0, {12}, "WBWB"),
        player(7, 2.0, {9, 10}, "WBWW"),       player(8, 2.0, {11}, "BWW"),
        player(9, 1.5, {12, 10, 7}, "WBWB"),   player(10, 1.5, {4, 7, 9, 12}, "BWBW"),
        player(11, 1.0, {12, 8}, "WBWB"),      player(12, 0.0, {6, 9, 11, 10}, "BWBB")};
    states[1].floats = {NO_FLOAT, FLOAT_UP};
    states[2].floats = {NO_FLOAT, FLOAT_UP};
    states[3].floats = {FLOAT_UP, NO_FLOAT};
    const std::optional<Boards> boards = pair_round(pointers(states), DutchContext(5, 9));
    ASSERT_TRUE(boards);
    EXPECT_EQ(meetings(*boards), (std::vector<std::string>{"10-11", "4-8", "6-9", "7-12"}));
}

TEST(PairRound, NextBracketWithTheLeastScoreDifferences) {
    // Any one of 1, 2 and 3 may float, and the 1-point bracket leaves one player
    // unpaired whoever comes. 3 has met both of its players and would stay unpaired
    // there himself, a greater score difference than an MDP paired (C8): 2 floats.
    std::vector<PlayerState> states = {player(1, 2.0), player(2, 2.0), player(3, 2.0, {4, 5}),
                                       player(4, 1.0, {3}), player(5, 1.0, {3}),
                                       player(6, 0.0), player(7, 0.0), player(8, 0.0)};
    const std::optional<Boards> boards = pair_round(pointers(states), DutchContext(3, 9));
    ASSERT_TRUE(boards);
    const std::vector<std::string> met = meetings(*boards);
    EXPECT_EQ(met.at(0), "1-3");
    EXPECT_NE(std::find(met.begin(), met.end(), "2-4"), met.end()) << ::testing::PrintToString(met);
}

TEST(PairRound, OddOrUnpairableFields) {
    std::vector<PlayerState> odd = {player(1, 0.0), player(2, 0.0), player(3, 0.0)};
    EXPECT_FALSE(pair_round(pointers(odd), DutchContext(1, 9)));
    std::vector<PlayerState> met = {player(1, 1.0, {2}), player(2, 0.0, {1})};
    EXPECT_FALSE(pair_round(pointers(met), DutchContext(2, 9)));
    EXPECT_TRUE(pair_round({}, DutchContext(1, 9)));
}

}  // namespace
}  // namespace quorvane
