// Pairing a late Swiss round by the Dutch system on fields of growing size.
#include "pairing_engine/dutch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>
#include <sys/resource.h>

namespace {

using quorvane::Json;

// N players with spread ratings and `rounds` rounds paired by the engine itself: results
// by rating difference with draws, some forfeits, half-point byes and withdrawals.
Json history(int players, int rounds, unsigned seed) {
    std::mt19937 random(seed);
    Json info = {{"name", "Bench"}, {"rounds", 11}, {"bye_points", 1.0},
                 {"first_table_color", "white"}};
    Json lop = Json::array();
    std::normal_distribution<double> spread(1800, 300);
    for (int id = 1; id <= players; ++id)
        lop.push_back({{"id", id}, {"name", "Player " + std::to_string(id)}, {"title", ""},
                       {"club", ""}, {"rating", std::to_string(std::lround(spread(random)))}});
    info["lop"] = lop;
    info["rounds_played"] = Json::array();

    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 1; round <= rounds; ++round) {
        quorvane::StateMap states = quorvane::build_states(info);
        const Json entries = quorvane::swiss_dutch(info, states, round);
        Json pairings = Json::array();
        for (const Json& entry : entries) {
            if (entry.contains("bye")) {
                pairings.push_back(entry);
                continue;
            }
            const int white = entry["white_id"], black = entry["black_id"];
            const double u = unit(random);
            if (u < 0.01) {  // both asked for a half-point bye instead
                pairings.push_back({{"bye", white}, {"type", "half"}});
                pairings.push_back({{"bye", black}, {"type", "half"}});
                continue;
            }
            const double difference = states.find(white)->rating - states.find(black)->rating;
            const double expected = 1 / (1 + std::pow(10.0, -difference / 400));
            const double v = unit(random);
            std::string result = v < 0.3 ? "0.5-0.5" : (unit(random) < expected ? "1-0" : "0-1");
            if (u < 0.02) result = u < 0.015 ? "+:-" : "-:+";
            pairings.push_back({{"white_id", white}, {"black_id", black}, {"result", result}});
        }
        info["rounds_played"].push_back({{"round", round}, {"pairings", pairings}});
        for (Json& player : info["lop"])
            if (unit(random) < 0.004) player["withdrawn"] = true;
    }
    return info;
}

const Json& late_round_history(int players) {
    static std::map<int, Json> cache;
    auto found = cache.find(players);
    if (found == cache.end()) found = cache.emplace(players, history(players, 8, 20260415u + players)).first;
    return found->second;
}

double peak_rss_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Round 9 of 11: the replay and the pairing, as the engine runs them for the arbiter.
void BM_swiss_dutch_round_9(benchmark::State& state) {
    const Json& info = late_round_history(static_cast<int>(state.range(0)));
    std::size_t boards = 0;
    for (auto _ : state) {
        quorvane::StateMap states = quorvane::build_states(info);
        const Json entries = quorvane::swiss_dutch(info, states, 9);
        boards = entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["boards"] = static_cast<double>(boards);
    state.counters["peak_rss_MB"] = peak_rss_megabytes();
}

// The pairing alone, on states replayed once.
void BM_swiss_dutch_round_9_pairing_only(benchmark::State& state) {
    const Json& info = late_round_history(static_cast<int>(state.range(0)));
    quorvane::StateMap states = quorvane::build_states(info);
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::swiss_dutch(info, states, 9));
    state.counters["peak_rss_MB"] = peak_rss_megabytes();
}

}  // namespace

BENCHMARK(BM_swiss_dutch_round_9_pairing_only)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_swiss_dutch_round_9)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);
