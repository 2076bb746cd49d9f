// The checker and the generator at the size FIDE asks of them: a 500-player,
// 11-round Dutch Swiss generated, and its report read and every round checked.
#include "tools/pairing_check.h"
#include "tools/tournament_generator.h"
#include "formats/trf.h"

#include <benchmark/benchmark.h>

namespace {

using quorvane::Json;

quorvane::GeneratorOptions large_event() {
    quorvane::GeneratorOptions options;
    options.players = 500;
    options.rounds = 11;
    options.seed = 2026;
    // The edition a report is read under when it names none.
    options.dutch_rules = "2025";
    return options;
}

void BM_generate_500_players_11_rounds(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::write_trf(quorvane::generate_tournament(large_event())));
}

void BM_check_500_players_11_rounds(benchmark::State& state) {
    const std::string report = quorvane::write_trf(quorvane::generate_tournament(large_event()));
    std::size_t agreeing = 0;
    for (auto _ : state) {
        agreeing = 0;
        for (const quorvane::RoundCheck& check : quorvane::check_rounds(quorvane::read_trf(report)))
            agreeing += check.verdict == quorvane::RoundVerdict::Agrees;
    }
    state.counters["rounds_agreeing"] = static_cast<double>(agreeing);
}

}  // namespace

BENCHMARK(BM_generate_500_players_11_rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_check_500_players_11_rounds)->Unit(benchmark::kMillisecond);
