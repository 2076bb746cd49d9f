/*
 * Exercises the path from tournament data to a paired round: looking up the system, pairing,
 * counting the scheduled rounds, adding acceleration points and running the command-line tool on a
 * file. Tournaments come from the shared fixtures as JSON, are altered field by field or given
 * recorded rounds, and are then handed to the engine. Three outcomes are kept apart throughout: no
 * value when the system is not known, an empty array when there is no round to pair, and an
 * exception when pairing fails or its budget runs out. The command tests write the same data to
 * files and check how these outcomes become output and exit codes.
 */
#include "fixtures/tournament_data.h"
#include "pairing_engine/acceleration.h"
#include "pairing_engine/dutch/dutch.h"
#include "pairing_engine/engine.h"
#include "support/helpers.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using namespace test::data;
using Boards = std::vector<std::string>;

TEST(Registry, DispatchesEverySystem) {
    for (const char* key : {"swiss_dutch", "swiss_monrad", "swiss_danish", "round_robin", "double_round_robin",
                            "scheveningen", "single_elimination", "double_elimination"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(find_system(key), nullptr);
        // An empty array would pass here too; only a missing value means that the key led to no
        // system.
        EXPECT_TRUE(generate_next_round(tournament(key, 4)).has_value());
    }
}

// The answer must be a missing value, neither an exception nor an empty array, since an empty
// array already means that a known system has no round to pair.
TEST(GenerateNextRound, NoAnswerWithoutAKnownSystem) {
    Json no_system = tournament("round_robin", 4);
    no_system.erase("pairing_system");
    Json null_system = tournament("round_robin", 4);
    null_system["pairing_system"] = nullptr;
    Json numeric_key = tournament("round_robin", 4);
    // A key of the wrong JSON type has to be treated like an unknown one, so reading it as text
    // must not throw.
    numeric_key["pairing_system"]["key"] = 3;
    const std::vector<std::pair<const char*, Json>> cases = {
        {"no pairing_system", no_system},
        {"null pairing_system", null_system},
        {"unknown key", tournament("swiss_lottery", 4)},
        {"key that is no text", numeric_key},
        {"null tournament data", Json(nullptr)},
    };
    for (const auto& [name, info] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(generate_next_round(info).has_value());
    }
}

// Returns a six-player round robin with its first `rounds` rounds recorded. The table holds three
// rounds, so the argument must lie between 0 and 3.
Json six_player_robin_after(int rounds) {
    Json info = tournament("round_robin", 6);
    const std::vector<Json> played = {
        Json::array({game(1, 6, "1-0"), game(2, 5, "0-1"), game(3, 4, "0.5-0.5")}),
        Json::array({game(6, 4, "1-0"), game(5, 3, "1-0"), game(1, 2, "0.5-0.5")}),
        Json::array({game(2, 6, "0-1"), game(3, 1, "0-1"), game(4, 5, "0-1")}),
    };
    // The index is not checked: a fourth round would read past the end of the vector.
    for (int r = 0; r < rounds; ++r) record_round(info, played[static_cast<std::size_t>(r)]);
    return info;
}

// Without a round number the next round follows from the recorded ones, here round 4. A given
// number wins over that, even for a round already recorded. The boards are sorted by score: in
// round 4 the pairs total 5.0, 2.5 + 0.5 = 3.0 and 1.0 points.
TEST(GenerateNextRound, PairsTheRoundAfterTheRecordedOnesUnlessToldOtherwise) {
    const Json info = six_player_robin_after(3);
    // Scores after round 3: 5 on 3.0, 1 on 2.5, 6 on 2.0, the rest on 0.5.
    EXPECT_EQ(boards_text(*generate_next_round(info)), (Boards{"6-5", "1-4", "2-3"}));
    // The table of round 2 is 6-4, 5-3, 1-2.
    EXPECT_EQ(boards_text(*generate_next_round(info, 2)), (Boards{"5-3", "1-2", "6-4"}));
    // Six players have five rounds, so round 6 gives an empty array. It must still hold a value,
    // because the result is dereferenced directly.
    EXPECT_TRUE(generate_next_round(info, 6)->empty());
}

TEST(GenerateNextRound, OrdersBoardsByScoreWithByesLast) {
    Json info = tournament("round_robin", 5);
    record_round(info, Json::array({bye(1), game(2, 5, "0-1"), game(3, 4, "1-0")}));
    // Round 2: bye 4, 5-3, 1-2. Leaders 5 and 3 on 1.0 with sum 2.0 first.
    EXPECT_EQ(boards_text(*generate_next_round(info)), (Boards{"5-3", "1-2", "bye 4"}));
}

// Running out of budget must throw, so that a caller can tell a search cut short from one that
// finished and found no pairing. Each case therefore ends either in the checks after the call or
// in the handler, and `budget_spent` says which of the two is right. The pair who have met gets
// its empty answer even with a budget of 1, as that case expects no exception.
TEST(GenerateNextRound, ABudgetThatRunsOutIsNoRoundWithoutAPairing) {
    Json met = tournament("swiss_dutch", 2);
    record_round(met, Json::array({game(1, 2, "1-0")}));
    struct Case {
        const char* name;
        Json info;
        int budget;  // 0: the engine's own
        bool budget_spent;
    };
    const Case cases[] = {
        {"even field", tournament("swiss_dutch", 6), 1, true},
        {"odd field, the bye's fallback tried too", tournament("swiss_dutch", 7), 1, true},
        {"even field, budget enough", tournament("swiss_dutch", 6), 0, false},
        {"two players who have met", met, 0, false},
        {"two players who have met, one node", met, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = c.info;
        // A budget of 0 leaves the key out of the data altogether, so the engine's own limit
        // applies.
        if (c.budget) info[SEARCH_BUDGET_KEY] = c.budget;
        const int round = next_round_number(info);
        try {
            const std::optional<Json> pairings = generate_next_round(info);
            EXPECT_FALSE(c.budget_spent) << pairings->dump();
            // Only the two cases built from `met` may come back empty; the other case that gets
            // here, six players with budget enough, must yield boards.
            EXPECT_EQ(pairings->empty(), c.info == met);
        } catch (const SearchBudgetExhausted& exhausted) {
            EXPECT_TRUE(c.budget_spent);
            EXPECT_EQ(exhausted.round_no(), round);
            EXPECT_NE(std::string(exhausted.what()).find("round " + std::to_string(round) + " stopped"),
                      std::string::npos);
        }
    }
}

// Feeds every system data that invites tidying up in place, such as a number for text, an id as
// text and an unreadable round count. The comparison afterwards covers the whole document, so even
// a harmless conversion written back would fail.
TEST(GenerateNextRound, NeverChangesTheDataItIsHanded) {
    Json info = tournament("round_robin", 7);
    info["lop"][0]["rating"] = 2400;  // a number where text is expected
    info["lop"][1]["id"] = "2";      // an id written as text
    info["acceleration"] = Json{{"mode", "baku"}, {"rounds", "abc"}};
    record_round(info, Json::array({bye(1), game(2, 7, "1-0"), game(3, 6, "½-½"), game(4, 5, "+:-")}));
    info["rounds_played"][0]["note"] = "kept";
    for (const PairingSystemRow& system : PAIRING_SYSTEM_ROWS()) {
        SCOPED_TRACE(system.key);
        // Each system gets a fresh copy, so a change made by one cannot show up as a failure of
        // the next.
        Json copy = info;
        copy["pairing_system"]["key"] = std::string(system.key);
        // Taken after the key is set, because that change is the test's own and must not count as
        // a difference.
        const Json before = copy;
        // With one round recorded both calls pair round 2, once worked out by the engine and once
        // named by the caller.
        for (std::optional<int> round : {std::optional<int>(), std::optional<int>(2)}) {
            try {
                generate_next_round(copy, round);
            } catch (const PairingError&) {
                // the knockouts refuse the drawn game; the data must stay as it was all the same
            }
        }
        EXPECT_EQ(copy, before);
    }
}

// A round robin takes n - 1 rounds for even n and n for odd n, and the double one for 6 players
// takes 2 x 5 = 10. Scheveningen takes half the players rounded down, so 7 give 3. Single
// elimination takes as many rounds as it needs doublings from 1 to reach the field: 9 players need
// 4, since 8 < 9 <= 16.
TEST(ScheduledRounds, FixedSchedulesAndPlannedRounds) {
    struct Case {
        const char* system;
        int players;
        std::optional<int> rounds;
    };
    const std::vector<Case> cases = {
        {"round_robin", 6, 5},        {"round_robin", 7, 7},         {"double_round_robin", 6, 10},
        {"scheveningen", 8, 4},       {"scheveningen", 7, 3},        {"single_elimination", 1, 0},
        {"single_elimination", 2, 1}, {"single_elimination", 5, 3},  {"single_elimination", 8, 3},
        {"single_elimination", 9, 4}, {"single_elimination", 16, 4}, {"swiss_dutch", 9, 7},
        {"double_elimination", 9, 7}, {"unknown", 9, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " with " + std::to_string(c.players));
        EXPECT_EQ(scheduled_rounds(tournament(c.system, c.players)), c.rounds);
    }
}

TEST(ScheduledRounds, CountsWithdrawnPlayersAndReadsPlannedRoundsLeniently) {
    Json robin = tournament("round_robin", 6);
    withdraw(robin, 3);
    EXPECT_EQ(scheduled_rounds(robin), 5);

    Json swiss = tournament("swiss_dutch", 6);
    swiss["rounds"] = "9";
    EXPECT_EQ(scheduled_rounds(swiss), 9);
    swiss["rounds"] = nullptr;
    // No planned number is reported as a missing value, not as 0, which is a real answer for a
    // knockout with one player.
    EXPECT_EQ(scheduled_rounds(swiss), std::nullopt);
    EXPECT_EQ(scheduled_rounds(Json(nullptr)), std::nullopt);
}

// Whatever is stored, reading it yields usable settings. A missing, null or unreadable round count
// falls back to 2, digits written as text are read, and a negative count becomes 0. A stored 0
// stays 0 and must not be mistaken for a missing value.
TEST(AccelerationSettings, ReadLeniently) {
    struct Case {
        const char* name;
        Json stored;
        std::string mode;
        int rounds;
    };
    const std::vector<Case> cases = {
        {"null", nullptr, "none", 2},
        {"empty map", Json::object(), "none", 2},
        {"empty text", "", "none", 2},
        {"text", "standard", "standard", 2},
        {"map", {{"mode", "baku"}, {"rounds", 3}}, "baku", 3},
        {"map without mode", {{"rounds", 3}}, "none", 3},
        {"rounds 0", {{"mode", "standard"}, {"rounds", 0}}, "standard", 0},
        {"rounds missing", {{"mode", "standard"}}, "standard", 2},
        {"rounds null", {{"mode", "standard"}, {"rounds", nullptr}}, "standard", 2},
        {"rounds not a number", {{"mode", "standard"}, {"rounds", "abc"}}, "standard", 2},
        {"rounds as text", {{"mode", "standard"}, {"rounds", "4"}}, "standard", 4},
        {"negative rounds", {{"mode", "standard"}, {"rounds", -3}}, "standard", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = tournament("swiss_dutch", 4);
        info["acceleration"] = c.stored;
        const AccelerationSettings settings = acceleration_settings(info);
        EXPECT_EQ(settings.mode, c.mode);
        EXPECT_EQ(settings.rounds, c.rounds);
    }
}

// Each accelerated player gets exactly one virtual point. At least four active players are needed,
// and the upper group is their better half by rating, rounded down: five players give two. Equal
// ratings go to the lower TPN. With TPN 1 and 2 withdrawn out of six, four remain and the group is
// 3 and 4.
TEST(ApplyAcceleration, VirtualPointsForTheUpperGroup) {
    const Json standard = {{"mode", "standard"}, {"rounds", 2}};
    // In round 2 baku also looks at the scores. In the first such case the best lower player has
    // 0, so 1, 3 and 4 on 1.0 are a full point clear and lose the virtual point, while 2 on 0
    // keeps it. In the second, player 8 has 0.5, so being clear would take 1.5 and all four keep
    // theirs.
    const Json baku = {{"mode", "baku"}, {"rounds", 2}};
    struct Case {
        const char* name;
        Json acceleration;
        std::vector<int> ratings;  // of TPN 1, 2, ...
        std::vector<int> withdrawn;
        Json round_one;  // recorded first round, or null
        int round;
        std::vector<int> accelerated;
    };
    const std::vector<Case> cases = {
        {"3 active players accelerate nobody", standard, {1500, 1400, 1300}, {}, nullptr, 1, {}},
        {"5 players: the 2 highest rated", standard, {1500, 1900, 1700, 1600, 1800}, {}, nullptr, 1, {2, 5}},
        {"8 players: rating ties by TPN",
         standard,
         {1500, 1800, 1800, 1500, 1800, 1500, 1800, 1200},
         {},
         nullptr,
         1,
         {2, 3, 5, 7}},
        {"round 2 of 2 is accelerated", standard, {4, 3, 2, 1}, {}, nullptr, 2, {1, 2}},
        {"round 3 of 2 is not", standard, {4, 3, 2, 1}, {}, nullptr, 3, {}},
        {"stored rounds 0", {{"mode", "standard"}, {"rounds", 0}}, {4, 3, 2, 1}, {}, nullptr, 1, {}},
        {"stored rounds -3", {{"mode", "standard"}, {"rounds", -3}}, {4, 3, 2, 1}, {}, nullptr, 1, {}},
        {"stored rounds \"abc\"", {{"mode", "standard"}, {"rounds", "abc"}}, {4, 3, 2, 1}, {}, nullptr, 2, {1, 2}},
        {"stored rounds null", {{"mode", "standard"}, {"rounds", nullptr}}, {4, 3, 2, 1}, {}, nullptr, 2, {1, 2}},
        {"stored rounds missing", {{"mode", "standard"}}, {4, 3, 2, 1}, {}, nullptr, 2, {1, 2}},
        {"mode stored as text", "standard", {4, 3, 2, 1}, {}, nullptr, 2, {1, 2}},
        {"mode none", {{"mode", "none"}, {"rounds", 2}}, {4, 3, 2, 1}, {}, nullptr, 1, {}},
        {"unknown mode", {{"mode", "turbo"}, {"rounds", 2}}, {4, 3, 2, 1}, {}, nullptr, 1, {}},
        {"withdrawn players count for neither the minimum nor the halves",
         standard,
         {6, 5, 4, 3, 2, 1},
         {1, 2},
         nullptr,
         1,
         {3, 4}},
        {"withdrawn players can leave fewer than 4", standard, {5, 4, 3, 2, 1}, {1, 2}, nullptr, 1, {}},
        {"baku round 1: the whole upper group", baku, {8, 7, 6, 5, 4, 3, 2, 1}, {}, nullptr, 1, {1, 2, 3, 4}},
        {"baku round 2: a full point clear of the lower group merges",
         baku,
         {8, 7, 6, 5, 4, 3, 2, 1},
         {},
         Json::array({game(1, 2, "1-0"), game(3, 5, "1-0"), game(4, 6, "1-0"), game(7, 8, "-:-")}),
         2,
         {2}},
        {"baku round 2: the best lower player on 0.5 keeps the upper group apart",
         baku,
         {8, 7, 6, 5, 4, 3, 2, 1},
         {},
         Json::array({game(1, 5, "1-0"), game(2, 6, "1-0"), game(3, 7, "1-0"), game(4, 8, "0.5-0.5")}),
         2,
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with an empty field, so that the players and their ratings come from the case
        // alone, numbered from 1 in the order listed.
        Json info = tournament("swiss_monrad", 0);
        for (std::size_t i = 0; i < c.ratings.size(); ++i)
            info["lop"].push_back(player(static_cast<int>(i) + 1, c.ratings[i]));
        for (int id : c.withdrawn) withdraw(info, id);
        info["acceleration"] = c.acceleration;
        if (!c.round_one.is_null()) record_round(info, c.round_one);

        StateMap states = build_states(info);
        // The value 5.0 is neither of the two accepted below, so a player the call leaves
        // untouched fails the test, also when nobody is to be accelerated.
        for (PlayerState& state : states) state.acceleration = 5.0;  // stale values are cleared
        // Copied before the call, since acceleration may only touch its own field and never the
        // real score.
        const std::vector<double> scores = [&] {
            std::vector<double> out;
            for (const PlayerState& state : states) out.push_back(state.score);
            return out;
        }();
        apply_acceleration(info, states, c.round);

        std::vector<int> accelerated;
        std::size_t i = 0;
        for (const PlayerState& state : states) {
            EXPECT_EQ(state.score, scores[i++]) << "real scores stay";
            if (state.acceleration == 1.0) {
                accelerated.push_back(state.tpn);
            } else {
                EXPECT_EQ(state.acceleration, 0.0);
            }
        }
        // The lists are compared in order, so this also relies on the states being walked by
        // ascending TPN.
        EXPECT_EQ(accelerated, c.accelerated);
    }
}

// GoogleTest builds a new fixture object for every test, so each has a scratch directory of its
// own and tests cannot see each other's files.
class PairCommand : public ::testing::Test {
protected:
    // Returns the path to hand to the command. A test that needs several files at once must give
    // them different names, as the default name is the same on every call.
    std::string write(const Json& info, const std::string& name = "event.json") {
        const std::string path = dir.file(name);
        test::write_file(path, info.dump(4));
        return path;
    }
    test::ScratchDir dir;
};

TEST_F(PairCommand, PrintsTheRoundInBoardOrder) {
    Json info = tournament("round_robin", 5);
    record_round(info, Json::array({bye(1), game(2, 5, "0-1"), game(3, 4, "1-0")}));
    const std::string path = write(info);

    const test::CliRun next = test::run_cli({"pair", path});
    EXPECT_EQ(next.exit_code, 0) << next.err;
    // The command has to print just what the engine returns for the same data, boards in the same
    // order.
    EXPECT_EQ(Json::parse(next.out), *generate_next_round(info));

    // Round 5 can be asked for with only round 1 recorded. The bye stays last although player 3
    // has a point and 4 and 2 have none.
    const test::CliRun chosen = test::run_cli({"pair", path, "--round", "5"});
    EXPECT_EQ(chosen.exit_code, 0) << chosen.err;
    EXPECT_EQ(boards_text(Json::parse(chosen.out)), (Boards{"5-1", "4-2", "bye 3"}));

    // Past the schedule there is no round to pair: the number does not fit.
    const test::CliRun beyond = test::run_cli({"pair", path, "--round", "6"});
    EXPECT_EQ(beyond.exit_code, 2);
    EXPECT_EQ(beyond.out, "");
    EXPECT_EQ(beyond.err, "round 6 is beyond the 5 rounds of the schedule.\n");
    // Every round of the schedule recorded: nothing to pair, and that is no failure.
    for (int round = 2; round <= 5; ++round) record_round(info, *generate_next_round(info));
    // The data now holds five rounds, the one recorded by hand and the four added by the loop.
    // Round 6 would be next here as well, but nobody asked for it by number, so the answer is an
    // empty array and exit code 0 instead of 2.
    const test::CliRun finished = test::run_cli({"pair", write(info, "finished.json")});
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    EXPECT_EQ(finished.out, "[]\n");
}

// The exit code tells the kinds of failure apart: 1 when the round cannot be paired as the
// tournament stands, 2 for a file or argument that cannot be used, 3 for an unsupported system.
TEST_F(PairCommand, ReportsFailuresByExitCode) {
    Json undecided = tournament("single_elimination", 2);
    record_round(undecided, Json::array({game(2, 1, "0.5-0.5")}));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exit_code;
        std::string err;
    };
    // The files are written while this list is being built, so they exist before the first command
    // runs.
    const std::vector<Case> cases = {
        {"unknown system", {"pair", write(tournament("swiss_lottery", 4), "lottery.json")}, 3,
         "unsupported pairing system: swiss_lottery\n"},
        {"pairing error",
         {"pair", write(undecided, "knockout.json")},
         1,
         "Round 1 is not decided yet: Player 1 vs Player 2 has no winner. A knockout match must be played "
         "out before the next round can be paired.\n"},
        {"missing file", {"pair", dir.file("absent.json")}, 2, ""},
        {"bad round number", {"pair", write(tournament("round_robin", 4)), "--round", "x"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::CliRun run = test::run_cli(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code);
        // Standard output stays empty on failure, so a program reading it never takes an error
        // text for pairings.
        EXPECT_TRUE(run.out.empty()) << run.out;
        // An empty expected text means that the wording is left open; the check for exactly one
        // line still applies.
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err);
        }
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST_F(PairCommand, ScheduledPrintsTheRoundCount) {
    const test::CliRun robin = test::run_cli({"scheduled", write(tournament("double_round_robin", 6))});
    EXPECT_EQ(robin.exit_code, 0);
    EXPECT_EQ(robin.out, "10\n");
    Json swiss = tournament("swiss_dutch", 6);
    swiss["rounds"] = nullptr;
    const test::CliRun open = test::run_cli({"scheduled", write(swiss, "swiss.json")});
    EXPECT_EQ(open.exit_code, 0);
    // A tournament without a planned number of rounds is no error: the missing value is printed as
    // JSON null with exit code 0.
    EXPECT_EQ(open.out, "null\n");
}

}  // namespace
}  // namespace quorvane
