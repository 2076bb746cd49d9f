/*
 * Checks the all-play-all and team schedules against written-out rounds, from bare slot numbers up
 * to full tournaments. The Berger table is tested first on its own, by listed rounds and then by
 * the properties that must hold for every size tried. The schedule functions then run on fixture
 * tournaments through a helper that builds the player states afresh and sorts the boards, so board
 * order matters only in the slot tests. Asking for the round after the last listed one and
 * expecting nothing is how the length of a schedule is tested.
 */
#include "fixtures/tournament_data.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/round_robin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace quorvane {
namespace {

using namespace test::data;
using Boards = std::vector<std::string>;

// Keeps the order in which the pairs are returned, so the table test also fixes which board comes
// first.
std::vector<std::string> berger_text(int slots, int round_no) {
    std::vector<std::string> out;
    for (auto [white, black] : berger_pairs(slots, round_no))
        out.push_back(std::to_string(white) + "-" + std::to_string(black));
    return out;
}

// Sorts as text, which is no playing order. Expected and actual boards both have to go through
// here before they are compared.
Boards sorted(Boards boards) {
    std::sort(boards.begin(), boards.end());
    return boards;
}

Boards pair_round(PairingFunction system, const Json& info, int round_no) {
    StateMap states = build_states(info);
    return sorted(boards_text(system(info, states, round_no)));
}

TEST(BergerPairs, ReproducesThePublishedTables) {
    struct Case {
        int slots;
        int round;
        Boards boards;  // White first, the fixed slot's board first
    };
    // The highest slot is the fixed one and changes colour every round: with 4 slots it has Black
    // in 1-4, White in 4-3 and Black in 2-4. A cycle is one round shorter than the number of
    // slots, so round 4 of 4 slots and round 7 of 2 slots are both round 1 again.
    const std::vector<Case> cases = {
        {2, 1, {"1-2"}},
        {2, 7, {"1-2"}},
        {4, 1, {"1-4", "2-3"}},
        {4, 2, {"4-3", "1-2"}},
        {4, 3, {"2-4", "3-1"}},
        {4, 4, {"1-4", "2-3"}},  // reduced to the cycle
        {6, 1, {"1-6", "2-5", "3-4"}},
        {6, 2, {"6-4", "5-3", "1-2"}},
        {6, 3, {"2-6", "3-1", "4-5"}},
        {6, 4, {"6-5", "1-4", "2-3"}},
        {6, 5, {"3-6", "4-2", "5-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slots) + " slots, round " + std::to_string(c.round));
        EXPECT_EQ(berger_text(c.slots, c.round), c.boards);
    }
}

TEST(BergerPairs, EveryPairMeetsOnceAndColoursStayBalanced) {
    for (int slots = 2; slots <= 16; slots += 2) {
        SCOPED_TRACE(std::to_string(slots) + " slots");
        std::set<std::pair<int, int>> met;
        // One element more than there are slots, so that slot numbers starting at 1 can be used as
        // indexes.
        std::vector<int> whites(static_cast<std::size_t>(slots) + 1, 0);
        for (int round = 1; round < slots; ++round) {
            std::set<int> seen;
            for (auto [white, black] : berger_pairs(slots, round)) {
                EXPECT_TRUE(seen.insert(white).second && seen.insert(black).second);
                // The smaller number goes first, so 1-4 and 4-1 count as the same meeting. As
                // every round is full, slots - 1 rounds without a repeat cover every possible
                // pair.
                EXPECT_TRUE(met.insert({std::min(white, black), std::max(white, black)}).second);
                ++whites[static_cast<std::size_t>(white)];
            }
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(slots));
        }
        for (int slot = 1; slot <= slots; ++slot) {
            // Each slot plays slots - 1 games, an odd number, so a difference of one is the best
            // possible. With 4 slots, slot 1 has White in 1-4 and 1-2 and Black in 3-1.
            const int blacks = slots - 1 - whites[static_cast<std::size_t>(slot)];
            EXPECT_LE(std::abs(whites[static_cast<std::size_t>(slot)] - blacks), 1) << "slot " << slot;
        }
    }
}

TEST(BergerPairs, RefusesAnOddOrTooSmallTable) {
    // -2 and 0 are even but too small, and they are refused with the same message as the odd
    // sizes.
    for (int slots : {-2, 0, 1, 3, 7}) {
        SCOPED_TRACE(slots);
        try {
            berger_pairs(slots, 1);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "berger_pairs needs an even number of slots");
        }
    }
}

TEST(RoundRobinRounds, OneCycle) {
    // An odd field needs as many rounds as players, because each sits out once: 7 players take 7
    // rounds, 6 take 5. Below two players there is nothing to play.
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 0}, {2, 1}, {5, 5}, {6, 5}, {7, 7}, {10, 9}};
    for (auto [players, rounds] : cases) EXPECT_EQ(round_robin_rounds(players), rounds) << players;
}

struct ScheduleCase {
    const char* name;
    PairingFunction system;
    int players;
    std::vector<Boards> rounds;  // round 1, 2, ...; the round after the last is empty
};

TEST(Schedules, FollowTheBergerTable) {
    // In the double round robin of 4 the single rounds 1, 2, 3 are played as 1, 3, 2 and then
    // reversed in the order 1, 2, 3. Without the exchange player 1 would have Black three times
    // running, in 3-1, 4-1 and 2-1; with it he has at most two in a row.
    const std::vector<ScheduleCase> cases = {
        {"round robin of 2", round_robin, 2, {{"1-2"}}},
        {"double round robin of 2, no swap in a one-round cycle", double_round_robin, 2, {{"1-2"}, {"2-1"}}},
        {"round robin of 4", round_robin, 4, {{"1-4", "2-3"}, {"4-3", "1-2"}, {"2-4", "3-1"}}},
        {"round robin of 6",
         round_robin,
         6,
         {{"1-6", "2-5", "3-4"},
          {"6-4", "5-3", "1-2"},
          {"2-6", "3-1", "4-5"},
          {"6-5", "1-4", "2-3"},
          {"3-6", "4-2", "5-1"}}},
        {"round robin of 5: the phantom's opponent has the bye",
         round_robin,
         5,
         {{"bye 1", "2-5", "3-4"},
          {"bye 4", "5-3", "1-2"},
          {"bye 2", "3-1", "4-5"},
          {"bye 5", "1-4", "2-3"},
          {"bye 3", "4-2", "5-1"}}},
        {"double round robin of 4: first cycle's last two rounds exchanged, second reversed",
         double_round_robin,
         4,
         {{"1-4", "2-3"}, {"2-4", "3-1"}, {"4-3", "1-2"}, {"4-1", "3-2"}, {"3-4", "2-1"}, {"4-2", "1-3"}}},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The function under test is called directly, so the same kind of tournament serves for
        // single and double schedules.
        const Json info = tournament("round_robin", c.players);
        for (std::size_t r = 0; r < c.rounds.size(); ++r) {
            SCOPED_TRACE("round " + std::to_string(r + 1));
            EXPECT_EQ(pair_round(c.system, info, static_cast<int>(r) + 1), sorted(c.rounds[r]));
        }
        EXPECT_TRUE(pair_round(c.system, info, static_cast<int>(c.rounds.size()) + 1).empty());
    }
}

TEST(Schedules, NeedTwoActivePlayers) {
    for (PairingFunction system : {round_robin, double_round_robin}) {
        for (int players : {0, 1}) EXPECT_TRUE(pair_round(system, tournament("round_robin", players), 1).empty());
        Json info = tournament("round_robin", 2);
        // A withdrawn player does not count, so two entries with one withdrawn are treated like a
        // single player.
        withdraw(info, 2);
        EXPECT_TRUE(pair_round(system, info, 1).empty());
    }
}

TEST(Schedules, AWithdrawnPlayerLeavesTheSlots) {
    Json info = tournament("round_robin", 5);
    withdraw(info, 2);
    // Players 1, 3, 4, 5 take slots 1 to 4.
    EXPECT_EQ(pair_round(round_robin, info, 1), sorted({"1-5", "3-4"}));
    // Slot 4 is held by player 5 and slot 3 by player 4, so 4-3 of the table becomes 5-4, and 1-2
    // becomes 1-3.
    EXPECT_EQ(pair_round(round_robin, info, 2), sorted({"5-4", "1-3"}));
    // Four active players have only three rounds. A fourth would appear if the withdrawn player
    // still counted.
    EXPECT_TRUE(pair_round(round_robin, info, 4).empty());
}

TEST(Schedules, FiveLeaveEveryPlayerOneBye) {
    const Json info = tournament("round_robin", 5);
    std::map<std::string, int> byes;
    for (int round = 1; round <= 5; ++round)
        for (const std::string& board : pair_round(round_robin, info, round))
            if (board.rfind("bye", 0) == 0) ++byes[board];
    // The keys are texts such as "bye 3", so five different keys with a count of one each mean
    // that every player sits out exactly once.
    EXPECT_EQ(byes.size(), 5u);
    for (const auto& [board, count] : byes) EXPECT_EQ(count, 1) << board;
}

// Starts from an empty tournament and numbers the players from 1 in the order of the list, so the
// expected numbers can be read off the team names.
Json team_tournament(const std::vector<std::string>& teams) {
    Json info = tournament("scheveningen", 0);
    for (std::size_t i = 0; i < teams.size(); ++i)
        info["lop"].push_back(player(static_cast<int>(i) + 1, 2000, teams[i]));
    return info;
}

TEST(SplitTeams, ByNameOrDownTheMiddle) {
    struct Case {
        const char* name;
        std::vector<std::string> teams;  // per TPN 1, 2, ...
        std::vector<int> a, b;
    };
    // Names decide only when there are exactly two different ones. Otherwise the list is cut in
    // the middle with the half rounded down, so 7 players give 3 and 4.
    const std::vector<Case> cases = {
        {"two names, the first by character order is team A", {"Zeta", "Alpha", "Zeta", "Alpha"}, {2, 4}, {1, 3}},
        {"unnamed players belong to neither team", {"Team A", "", "Team B", "Team A", "Team B"}, {1, 4}, {3, 5}},
        {"no names: odd count, team B the larger", {"", "", "", "", "", "", ""}, {1, 2, 3}, {4, 5, 6, 7}},
        {"one name", {"X", "X", "X", "X"}, {1, 2}, {3, 4}},
        {"three names", {"X", "Y", "Z", "X"}, {1, 2}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StateMap states = build_states(team_tournament(c.teams));
        std::vector<const PlayerState*> players;
        // The players are handed over from the back, so the ascending order expected below has to
        // come from the split itself. The pointers refer into the states, which must outlive the
        // teams.
        for (auto it = states.end(); it != states.begin();) players.push_back(&*--it);  // any order
        const Teams teams = split_teams(players);
        std::vector<int> a, b;
        for (const PlayerState* p : teams.a) a.push_back(p->tpn);
        for (const PlayerState* p : teams.b) b.push_back(p->tpn);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
}

TEST(Scheveningen, EveryMemberMeetsTheOtherTeam) {
    struct Case {
        const char* name;
        std::vector<std::string> teams;
        std::vector<Boards> rounds;  // the round after the last is empty
    };
    // Each round moves the opponents on by one, and whoever passes the end of team B starts again
    // at its first member. For teams of 3 in round 2, players 1 and 2 meet 5 and 6 with Black,
    // while 3 wraps round to 4 and has White. With even teams the wrapped board keeps the colour
    // of the others, as 5-4 shows.
    const std::vector<Case> cases = {
        {"teams of 4: team A White in odd rounds, Black in even ones",
         {"Team A", "Team A", "Team A", "Team A", "Team B", "Team B", "Team B", "Team B"},
         {{"1-5", "2-6", "3-7", "4-8"},
          {"6-1", "7-2", "8-3", "5-4"},
          {"1-7", "2-8", "3-5", "4-6"},
          {"8-1", "5-2", "6-3", "7-4"}}},
        {"teams of 3: the wrapped board has the other colour",
         {"", "", "", "", "", ""},
         {{"1-4", "2-5", "3-6"}, {"5-1", "6-2", "3-4"}, {"1-6", "4-2", "5-3"}}},
        {"unnamed players have a bye every round",
         {"Team A", "", "Team B", "Team A", "Team B"},
         {{"1-3", "4-5", "bye 2"}, {"5-1", "3-4", "bye 2"}}},
        {"7 unnamed: the last member of team B has a bye",
         {"", "", "", "", "", "", ""},
         {{"1-4", "2-5", "3-6", "bye 7"}, {"5-1", "6-2", "3-4", "bye 7"}, {"1-6", "4-2", "5-3", "bye 7"}}},
        {"an empty team pairs nothing", {"X"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json info = team_tournament(c.teams);
        for (std::size_t r = 0; r < c.rounds.size(); ++r) {
            SCOPED_TRACE("round " + std::to_string(r + 1));
            EXPECT_EQ(pair_round(scheveningen, info, static_cast<int>(r) + 1), sorted(c.rounds[r]));
        }
        // There are as many rounds as the smaller team has members: 7 unnamed players split into 3
        // and 4 and play three. With an empty team this already asks for round 1.
        EXPECT_TRUE(pair_round(scheveningen, info, static_cast<int>(c.rounds.size()) + 1).empty());
    }
}

}  // namespace
}  // namespace quorvane
