// FIDE report cost on a generated 5,000-player, 11-round Swiss: writing the report
// (standings included) in either form and reading it back into tournament data.
#include "formats/trf.h"
#include "tools/tournament_generator.h"

#include <benchmark/benchmark.h>

namespace {

using quorvane::Json;

constexpr int PLAYERS = 5000;
constexpr int ROUNDS = 11;

const Json& bench_tournament() {
    static const Json info = [] {
        quorvane::GeneratorOptions options;
        options.players = PLAYERS;
        options.rounds = ROUNDS;
        options.seed = 2026;
        // The report's cost does not depend on the system; Monrad pairs the large field quickly.
        options.system = "swiss_monrad";
        return quorvane::generate_tournament(options);
    }();
    return info;
}

void BM_trf_export(benchmark::State& state) {
    const Json& info = bench_tournament();
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::write_trf(info));
}

void BM_trf16_export(benchmark::State& state) {
    const Json& info = bench_tournament();
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::write_trf(info, quorvane::TrfForm::Trf16));
}

void BM_trf_import(benchmark::State& state) {
    const std::string report = quorvane::write_trf(bench_tournament());
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::read_trf(report));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * report.size()));
}

}  // namespace

BENCHMARK(BM_trf_export)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_trf16_export)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_trf_import)->Unit(benchmark::kMillisecond);
