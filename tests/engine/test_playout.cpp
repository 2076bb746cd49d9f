// Whole tournaments driven through quorvane-cli: pair, enter results, pair
// again, until the system has nothing left to pair.
#include "fixtures/tournament_data.h"
#include "pairing_engine/core.h"
#include "support/helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace quorvane {
namespace {

using namespace test::data;

constexpr int ENOUGH_ROUNDS = 60;  // far beyond any event below; stops a runaway schedule

using Meeting = std::pair<int, int>;  // (lower id, higher id)

// Puts the lower id first, so a game counts as the same meeting with either colour.
Meeting meeting(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// Both members use the same round index: rounds[r] holds the pairings without results, and the
// rounds played in info hold them with the results entered.
struct Playout {
    Json info;
    std::vector<Json> rounds;  // the pairings as the system produced them
};

// The fixture is built anew for each test, so every test starts with the same random state and its
// own scratch directory, whatever ran before.
class TournamentPlayout : public ::testing::Test {
protected:
    // Pairs and records rounds until the system answers [] (or `rounds` rounds, when given).
    Playout play(Json info, bool decisive, int rounds = 0) {
        const std::string path = dir.file("event.json");
        Playout out;
        // With rounds at 0 the system itself ends the event, and the fixed limit only catches a
        // schedule that does not stop. Otherwise exactly that many rounds are asked for, unless
        // the event ends earlier.
        for (int round = 1; rounds == 0 ? round <= ENOUGH_ROUNDS : round <= rounds; ++round) {
            test::write_file(path, info.dump(4));
            const test::CliRun run = test::run_cli({"pair", path});
            EXPECT_EQ(run.exit_code, 0) << run.err;
            // The function returns a value, which rules out the fatal ASSERT macros, so a failed
            // run leaves the loop by hand before its output is parsed.
            if (run.exit_code != 0) break;
            Json pairings = Json::parse(run.out);
            if (pairings.empty()) break;
            // The check comes before the recording, so that it sees the players as they stood when
            // the round was paired.
            check_round(info, pairings);
            // The copy is taken before the results are entered, which keeps the output of the
            // system as it was.
            out.rounds.push_back(pairings);
            for (Json& entry : pairings)
                if (!entry.contains("bye")) entry["result"] = random_result(decisive);
            record_round(info, pairings);
        }
        out.info = info;
        return out;
    }

    std::string random_result(bool decisive) {
        // Repeated entries add weight: each side wins over the board in two cases of six, and a
        // draw comes up in one. The upper bounds of the distributions below must follow the
        // lengths of the two lists.
        static const char* const any[] = {"1-0", "0.5-0.5", "0-1", "1-0", "0-1", "+:-"};
        // No draw appears here, because an undecided match stops the pairing of a single
        // elimination event.
        static const char* const decided[] = {"1-0", "0-1", "1-0", "0-1", "-:+"};
        if (decisive) return decided[std::uniform_int_distribution<int>(0, 4)(random)];
        return any[std::uniform_int_distribution<int>(0, 5)(random)];
    }

    // Every active player at most once, every entry naming an active player.
    static void check_round(const Json& info, const Json& pairings) {
        const StateMap states = build_states(info);
        std::set<int> seen;
        for (const Json& entry : pairings) {
            // A bye entry names one player and a game two; afterwards both are checked in the same
            // way.
            const std::vector<int> ids = entry.contains("bye")
                                             ? std::vector<int>{entry["bye"].get<int>()}
                                             : std::vector<int>{entry["white_id"].get<int>(), entry["black_id"].get<int>()};
            for (int id : ids) {
                EXPECT_TRUE(seen.insert(id).second) << "player " << id << " twice in round " << next_round_number(info);
                // This has to be fatal, since the next line uses the state that is looked up.
                ASSERT_TRUE(states.contains(id));
                EXPECT_FALSE(states.find(id)->withdrawn);
            }
        }
    }

    test::ScratchDir dir;
    std::mt19937 random{20261215};
};

// Counts the games between each two players, leaving byes out. Two players who never met have no
// entry, so the size of the map is the number of different meetings.
std::map<Meeting, int> meetings(const Playout& playout) {
    std::map<Meeting, int> out;
    for (const Json& round : playout.rounds)
        for (const Json& entry : round)
            if (!entry.contains("bye")) ++out[meeting(entry["white_id"], entry["black_id"])];
    return out;
}

std::map<int, int> byes(const Playout& playout) {
    std::map<int, int> out;
    for (const Json& round : playout.rounds)
        for (const Json& entry : round)
            if (entry.contains("bye")) ++out[entry["bye"].get<int>()];
    return out;
}

TEST_F(TournamentPlayout, RoundRobinOfSevenMeetsEveryoneOnceWithOneByeEach) {
    const Playout playout = play(tournament("round_robin", 7), false);
    EXPECT_EQ(playout.rounds.size(), 7u);
    const auto met = meetings(playout);
    // Seven players form 7 * 6 / 2 = 21 pairs. Together with a count of 1 for each pair this shows
    // that nobody was missed and nobody met twice.
    EXPECT_EQ(met.size(), 21u);
    for (const auto& [pair, count] : met) EXPECT_EQ(count, 1) << pair.first << "-" << pair.second;
    const auto given = byes(playout);
    EXPECT_EQ(given.size(), 7u);
    for (const auto& [player, count] : given) EXPECT_EQ(count, 1) << player;
}

TEST_F(TournamentPlayout, DoubleRoundRobinOfTenMeetsEveryoneOnceWithEachColour) {
    const Playout playout = play(tournament("double_round_robin", 10), false);
    // Ten players need 9 rounds for a single cycle and 18 for both, with five games in each: 90
    // games.
    EXPECT_EQ(playout.rounds.size(), 18u);
    std::set<std::pair<int, int>> coloured;  // (white, black)
    for (const Json& round : playout.rounds)
        for (const Json& entry : round) {
            // With an even field nobody sits out. The check is fatal because the next line reads
            // both ids of a game.
            ASSERT_FALSE(entry.contains("bye"));
            const int white = entry["white_id"], black = entry["black_id"];
            EXPECT_TRUE(coloured.insert({white, black}).second);
        }
    EXPECT_EQ(coloured.size(), 90u);  // every ordered pair: each colour once
    // The schedule gives nobody the same colour three times in a row.
    std::map<int, std::string> schedule_colours;
    // The rounds are read in order and everyone plays in each of them, so neighbouring letters
    // stand for consecutive rounds.
    for (const Json& round : playout.rounds)
        for (const Json& entry : round) {
            schedule_colours[entry["white_id"].get<int>()] += 'W';
            schedule_colours[entry["black_id"].get<int>()] += 'B';
        }
    for (const auto& [player, colours] : schedule_colours) {
        EXPECT_EQ(colours.find("WWW"), std::string::npos) << player << " " << colours;
        EXPECT_EQ(colours.find("BBB"), std::string::npos) << player << " " << colours;
    }
}

TEST_F(TournamentPlayout, ScheveningenEightAgainstEight) {
    Json info = tournament("scheveningen", 0);
    // Odd ids play for one team and even ids for the other, so the parity of an id tells the team
    // in the checks below.
    for (int id = 1; id <= 16; ++id) info["lop"].push_back(player(id, 2000, id % 2 ? "Rooks" : "Knights"));
    const Playout playout = play(info, false);
    EXPECT_EQ(playout.rounds.size(), 8u);
    const auto met = meetings(playout);
    // Each of the 8 players of one team meets the 8 of the other, which makes 64 meetings in 8
    // rounds of 8 games.
    EXPECT_EQ(met.size(), 64u);
    for (const auto& [pair, count] : met) {
        EXPECT_EQ(count, 1);
        EXPECT_NE(pair.first % 2, pair.second % 2) << "team mates " << pair.first << " and " << pair.second;
    }
    EXPECT_TRUE(byes(playout).empty());
}

// The winner of each decided game, or the bye player.
std::set<int> advancing(const Json& recorded) {
    std::set<int> out;
    for (const Json& entry : recorded["pairings"]) {
        if (entry.contains("bye")) {
            out.insert(entry["bye"].get<int>());
            continue;
        }
        // The results must be decisive: a draw is worth 0.5 to White and would count as a win for
        // Black here. Forfeits go through the same points.
        const double white = result_points(entry["result"], "white");
        out.insert(white > 0.5 ? entry["white_id"].get<int>() : entry["black_id"].get<int>());
    }
    return out;
}

std::set<int> players_of(const Json& pairings) {
    std::set<int> out;
    for (const Json& entry : pairings) {
        if (entry.contains("bye")) {
            out.insert(entry["bye"].get<int>());
        } else {
            out.insert(entry["white_id"].get<int>());
            out.insert(entry["black_id"].get<int>());
        }
    }
    return out;
}

TEST_F(TournamentPlayout, SingleEliminationOfThirteen) {
    const Playout playout = play(tournament("single_elimination", 13), true);
    // Round 1 has 5 games and 3 byes, which leaves 8 players; then 4, 2 and 1 remain. That makes 4
    // rounds and 5 + 4 + 2 + 1 = 12 games.
    ASSERT_EQ(playout.rounds.size(), 4u);
    // The top three seeds fill the empty places of the bracket of 16.
    EXPECT_EQ(byes(playout), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    const Json& recorded = playout.info["rounds_played"];
    for (std::size_t r = 1; r < playout.rounds.size(); ++r) {
        SCOPED_TRACE("round " + std::to_string(r + 1));
        // Comparing the whole sets works both ways: no winner is dropped, and no beaten player
        // comes back.
        EXPECT_EQ(players_of(playout.rounds[r]), advancing(recorded[r - 1]));
    }
    EXPECT_EQ(playout.rounds.back().size(), 1u);  // the final
    EXPECT_EQ(meetings(playout).size(), 12u);     // every player but the winner loses once
}

TEST_F(TournamentPlayout, DoubleEliminationOfThirteen) {
    const Playout playout = play(tournament("double_elimination", 13), true);
    std::map<int, int> losses;
    for (std::size_t r = 0; r < playout.rounds.size(); ++r) {
        // The checks need the defeats as they stood before the round, while losses already grows
        // with each game read. Without the copy, a game could change the bracket in which a later
        // entry of the same round is judged.
        std::map<int, int> before = losses;
        for (const Json& entry : playout.info["rounds_played"][r]["pairings"]) {
            if (entry.contains("bye")) {
                // The lowest-ranked (here the highest TPN) of an odd bracket.
                const int player = entry["bye"];
                EXPECT_LT(before[player], 2);
                // Nobody with a higher TPN may have the same number of defeats, as that player
                // would rank lower in the same bracket and should have had the bye.
                for (int other = player + 1; other <= 13; ++other)
                    EXPECT_NE(before[other], before[player]) << "round " << r + 1 << ": bye for " << player;
                continue;
            }
            const int white = entry["white_id"], black = entry["black_id"];
            EXPECT_LT(before[white], 2) << "round " << r + 1;
            EXPECT_LT(before[black], 2) << "round " << r + 1;
            ++losses[result_points(entry["result"], "white") > 0.5 ? black : white];
        }
    }
    int standing = 0;
    // The event ends when a single player has fewer than two defeats. Asking the map for an
    // unbeaten player adds an entry of 0, which counts as standing.
    for (int id = 1; id <= 13; ++id) standing += losses[id] < 2;
    EXPECT_EQ(standing, 1);
    const std::size_t games = meetings(playout).size();
    EXPECT_GE(games, 12u);
}

// The bye of an odd Swiss field: the lowest on the ladder who may still have one.
void check_swiss_byes(const Playout& playout) {
    Json info = playout.info;
    // This is a reference into info, so shortening it below changes the history from which the
    // states are built.
    Json& recorded = info["rounds_played"];
    // The full list is copied first, because the original is overwritten in the loop.
    const Json all_rounds = recorded;
    for (std::size_t r = 0; r < playout.rounds.size(); ++r) {
        SCOPED_TRACE("round " + std::to_string(r + 1));
        // Only the rounds before round r + 1 are kept, so the ladder is the one the pairing
        // started from. For r = 0 the list is empty.
        recorded = Json(all_rounds.begin(), all_rounds.begin() + static_cast<std::ptrdiff_t>(r));
        const StateMap states = build_states(info);
        const auto ladder = active_states(states);
        // The last on the ladder is the fallback if nobody may have the bye. The search then runs
        // from the bottom up and stops at the first who may.
        const PlayerState* expected = ladder.back();
        for (auto it = ladder.rbegin(); it != ladder.rend(); ++it)
            if ((*it)->can_receive_pab()) {
                expected = *it;
                break;
            }
        // The bye is expected as the last entry of the round, after the games.
        const Json& bye = playout.rounds[r].back();
        ASSERT_TRUE(bye.contains("bye"));
        EXPECT_EQ(bye["bye"], expected->tpn);
        EXPECT_TRUE(expected->can_receive_pab()) << "11 players, 7 rounds: a fresh bye every round";
    }
}

TEST_F(TournamentPlayout, MonradOfElevenAvoidsRepeats) {
    // The number of rounds is given, so play stops after seven whether or not the system could
    // pair more.
    const Playout playout = play(tournament("swiss_monrad", 11), false, 7);
    ASSERT_EQ(playout.rounds.size(), 7u);
    for (const auto& [pair, count] : meetings(playout)) EXPECT_EQ(count, 1) << pair.first << "-" << pair.second;
    check_swiss_byes(playout);
}

TEST_F(TournamentPlayout, DanishOfElevenPairsStraightDownTheLadder) {
    const Playout playout = play(tournament("swiss_danish", 11), false, 7);
    ASSERT_EQ(playout.rounds.size(), 7u);
    check_swiss_byes(playout);
    // Board by board the ladder neighbours meet: each game's players are adjacent in score order.
    Json info = playout.info;
    const Json all_rounds = info["rounds_played"];
    for (std::size_t r = 0; r < playout.rounds.size(); ++r) {
        // The history is cut back to the rounds before this one, because the ladder must show the
        // scores at the time of pairing.
        info["rounds_played"] = Json(all_rounds.begin(), all_rounds.begin() + static_cast<std::ptrdiff_t>(r));
        const StateMap states = build_states(info);
        std::vector<int> ladder;
        for (const PlayerState* state : active_states(states)) ladder.push_back(state->tpn);
        // The bye player is taken out first, wherever he stands. That closes the gap and leaves
        // ten players, so the neighbours below him shift by one place.
        ladder.erase(std::find(ladder.begin(), ladder.end(), playout.rounds[r].back()["bye"].get<int>()));
        std::set<Meeting> expected, paired;
        // Steps of two pair first with second, third with fourth and so on; the ten players give
        // five meetings.
        for (std::size_t i = 0; i + 1 < ladder.size(); i += 2) expected.insert(meeting(ladder[i], ladder[i + 1]));
        for (const Json& entry : playout.rounds[r])
            if (!entry.contains("bye")) paired.insert(meeting(entry["white_id"], entry["black_id"]));
        // Sets are compared, so neither the colours nor the order of the boards matters here.
        EXPECT_EQ(paired, expected) << "round " << r + 1;
    }
}

}  // namespace
}  // namespace quorvane
