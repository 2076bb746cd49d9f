// The random tournament generator: deterministic, in the file's shape, with the
// events it promises.
#include "tools/tournament_generator.h"
#include "pairing_engine/errors.h"

#include "pairing_engine/core.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct Events {
    int games = 0, draws = 0, forfeits = 0, pabs = 0, half_byes = 0, withdrawn = 0;
};

Events events_of(const Json& info) {
    Events events;
    for (const Json& round : info["rounds_played"])
        for (const Json& entry : round["pairings"]) {
            if (auto kind = bye_type_of(entry)) {
                ++(*kind == BYE_HALF ? events.half_byes : events.pabs);
                continue;
            }
            ++events.games;
            const std::string result = normalise_result(member(entry, "result"));
            events.draws += result == DRAW;
            events.forfeits += is_forfeit(result);
        }
    for (const Json& record : info["lop"]) events.withdrawn += flag_or(record, "withdrawn", false);
    return events;
}

TEST(Generator, SameSeedSameTournament) {
    GeneratorOptions options;
    options.players = 30;
    options.rounds = 7;
    const Json first = generate_tournament(options);
    EXPECT_EQ(generate_tournament(options), first);
    options.seed = 2;
    EXPECT_NE(generate_tournament(options), first);
}

// The dice and every chance are whole numbers: these draws are the same on any machine.
TEST(Generator, SameNumbersOnEveryMachine) {
    GeneratorOptions options;
    options.players = 6;
    options.rounds = 2;
    options.seed = 42;
    options.forfeits = 4;
    const Json info = generate_tournament(options);
    std::vector<std::string> ratings, results;
    for (const Json& record : info["lop"]) ratings.push_back(text_or(record, "rating", ""));
    for (const Json& round : info["rounds_played"])
        for (const Json& entry : round["pairings"])
            results.push_back(std::to_string(int_or(entry, "white_id", 0)) + "-" +
                              std::to_string(int_or(entry, "black_id", 0)) + " " + text_or(entry, "result", ""));
    EXPECT_EQ(ratings, std::vector<std::string>({"2548", "2418", "2170", "1992", "1744", "1487"}));
    EXPECT_EQ(results, std::vector<std::string>({"1-4 1-0", "5-2 0-1", "3-6 1-0", "2-1 0-1", "4-3 -:+", "6-5 0-1"}));
}

TEST(Generator, OptionsReachTheData) {
    GeneratorOptions options;
    options.players = 20;
    options.rounds = 3;
    options.rating_low = 1500;
    options.rating_high = 1600;
    options.dutch_rules = "2025";
    options.draw_percent = 0;
    options.forfeits = 0;
    const Json info = generate_tournament(options);
    EXPECT_EQ(info["dutch_rules"], "2025");
    for (const Json& record : info["lop"]) {
        EXPECT_GE(int_or(record, "rating", 0), 1500);
        EXPECT_LE(int_or(record, "rating", 0), 1600);
    }
    const Events events = events_of(info);
    EXPECT_EQ(events.draws, 0);
    EXPECT_EQ(events.forfeits, 0);
    options.dutch_rules.clear();
    EXPECT_FALSE(generate_tournament(options).contains("dutch_rules"));
    options.rating_low = 1700;
    EXPECT_THROW(generate_tournament(options), Error);
}

TEST(Generator, RoundsPlayersAndEvents) {
    GeneratorOptions options;
    options.players = 41;
    options.rounds = 11;
    options.unpaired_rounds = 3;
    options.forfeits = 10;
    options.half_byes = 20;
    options.withdrawals = 6;
    const Json info = generate_tournament(options);

    EXPECT_EQ(info["rounds"], 11);
    EXPECT_EQ(info["rounds_played"].size(), 8u);
    EXPECT_EQ(next_round_number(info), 9);
    ASSERT_EQ(info["lop"].size(), 41u);
    for (std::size_t i = 1; i < info["lop"].size(); ++i)
        EXPECT_GE(int_or(info["lop"][i - 1], "rating", 0), int_or(info["lop"][i], "rating", 0));
    const Events events = events_of(info);
    EXPECT_GT(events.draws, 0);
    EXPECT_GT(events.forfeits, 0);
    EXPECT_GT(events.pabs, 0);
    EXPECT_GT(events.half_byes, 0);
    EXPECT_GT(events.withdrawn, 0);
    for (const Json& round : info["rounds_played"])
        for (const Json& entry : round["pairings"])
            if (!bye_type_of(entry)) {
                EXPECT_NE(normalise_result(member(entry, "result")), "");
            }
}

TEST(Generator, OtherSystems) {
    struct Case {
        const char* system;
        int players;
        int planned_rounds;
        std::size_t rounds_played;
    };
    // Round robins end with their schedule, knockouts with their winner.
    const std::vector<Case> cases = {
        {"round_robin", 7, 11, 7},        {"double_round_robin", 4, 11, 6}, {"single_elimination", 8, 11, 3},
        {"scheveningen", 8, 11, 4},       {"swiss_monrad", 12, 6, 6},       {"swiss_danish", 12, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        GeneratorOptions options;
        options.system = c.system;
        options.players = c.players;
        options.rounds = c.planned_rounds;
        options.withdrawals = 0;
        options.half_byes = 0;
        const Json info = generate_tournament(options);
        EXPECT_EQ(info["pairing_system"]["key"], c.system);
        EXPECT_EQ(info["rounds_played"].size(), c.rounds_played);
        if (std::string(c.system) == "single_elimination") {
            EXPECT_EQ(events_of(info).draws, 0);
        }
    }
}

TEST(Generator, ObserverSeesEveryPairing) {
    GeneratorOptions options;
    options.players = 6;
    options.rounds = 9;
    std::vector<int> rounds;
    options.on_pairing = [&](const Json& info, int round_no, const Json& pairings) {
        EXPECT_EQ(next_round_number(info), round_no);
        rounds.push_back(pairings.empty() ? -round_no : round_no);
    };
    const Json info = generate_tournament(options);
    // Six players run out of opponents after five rounds at the latest.
    ASSERT_FALSE(rounds.empty());
    EXPECT_LT(rounds.back(), 0);
    EXPECT_EQ(static_cast<int>(info["rounds_played"].size()), -rounds.back() - 1);
}

TEST(Generator, UnknownSystem) {
    GeneratorOptions options;
    options.system = "swiss_unknown";
    EXPECT_THROW(generate_tournament(options), Error);
}

}  // namespace
}  // namespace quorvane
