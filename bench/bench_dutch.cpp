// Pairing a late Swiss round by the Dutch system on fields of growing size, under each
// edition of the rules: the last argument is 2017 or 2025 (histories paired without
// the key, as files written before it were).
#include "pairing_engine/dutch.h"

#include "tools/tournament_generator.h"

#include <benchmark/benchmark.h>

#include <map>
#include <sys/resource.h>

namespace {

using quorvane::Json;

// Eight rounds of eleven played, paired by the engine itself.
const Json& late_round_history(int players) {
    static std::map<int, Json> cache;
    auto found = cache.find(players);
    if (found == cache.end()) {
        quorvane::GeneratorOptions options;
        options.players = players;
        options.rounds = 11;
        options.unpaired_rounds = 3;
        options.seed = 20260415u + players;
        found = cache.emplace(players, quorvane::generate_tournament(options)).first;
    }
    return found->second;
}

Json under_edition(const Json& info, int edition) {
    Json copy = info;
    copy["dutch_rules"] = std::to_string(edition);
    return copy;
}

double peak_rss_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Round 9 of 11: the replay and the pairing, as the engine runs them for the arbiter.
void BM_swiss_dutch_round_9(benchmark::State& state) {
    const Json info = under_edition(late_round_history(static_cast<int>(state.range(0))), static_cast<int>(state.range(1)));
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
    const Json info = under_edition(late_round_history(static_cast<int>(state.range(0))), static_cast<int>(state.range(1)));
    quorvane::StateMap states = quorvane::build_states(info);
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::swiss_dutch(info, states, 9));
    state.counters["peak_rss_MB"] = peak_rss_megabytes();
}

// A small field paired so far into a long event that few pairings are left: every
// round before `round` paired by the engine itself, without withdrawals or requested
// byes, so that the field stays odd.
const Json& exhausted_history(int players, int round) {
    static std::map<std::pair<int, int>, Json> cache;
    auto found = cache.find({players, round});
    if (found == cache.end()) {
        quorvane::GeneratorOptions options;
        options.players = players;
        options.rounds = round;
        options.unpaired_rounds = 1;
        options.half_byes = 0;
        options.withdrawals = 0;
        options.seed = 20261215u + players;
        found = cache.emplace(std::make_pair(players, round), quorvane::generate_tournament(options)).first;
    }
    return found->second;
}

// One round of a nearly exhausted odd field: paired, or proved unpairable.
void BM_swiss_dutch_exhausted(benchmark::State& state) {
    const int round = static_cast<int>(state.range(1));
    const Json info = under_edition(exhausted_history(static_cast<int>(state.range(0)), round),
                                    static_cast<int>(state.range(2)));
    const int recorded = static_cast<int>(info["rounds_played"].size());
    std::size_t entries = 0;
    for (auto _ : state) {
        quorvane::StateMap states = quorvane::build_states(info);
        entries = quorvane::swiss_dutch(info, states, recorded + 1).size();
    }
    state.counters["round"] = recorded + 1;
    state.counters["entries"] = static_cast<double>(entries);
}

}  // namespace

BENCHMARK(BM_swiss_dutch_exhausted)
    ->ArgsProduct({{41}, {24, 26, 28, 30}, {2017, 2025}})
    ->Args({101, 48, 2017})
    ->Args({101, 48, 2025})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_swiss_dutch_round_9_pairing_only)
    ->ArgsProduct({{100, 500, 1000, 2000, 5000}, {2017, 2025}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_swiss_dutch_round_9)
    ->ArgsProduct({{100, 500, 1000, 2000, 5000}, {2017, 2025}})
    ->Unit(benchmark::kMillisecond);
