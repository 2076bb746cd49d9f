// Pairing a late Swiss round by the Dutch system on fields of growing size.
#include "pairing_engine/dutch.h"

#include "support/generator.h"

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
        quorvane::test::GeneratorOptions options;
        options.players = players;
        options.rounds = 11;
        options.unpaired_rounds = 3;
        options.seed = 20260415u + players;
        found = cache.emplace(players, quorvane::test::generate_tournament(options)).first;
    }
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
