// Report cost on a generated 2,000-player, 11-round Dutch Swiss: standings with every tie-break of the
// registry, the cross-table, and the HTML and CSV documents; and the standings of a 5,000-player,
// 11-round one by the list of a large open (PTS, BH/C1, BH, SB, DE, WIN, ARO) under each edition.
#include "formats/export_documents.h"
#include "pairing_engine/reports.h"
#include "tools/tournament_generator.h"

#include <benchmark/benchmark.h>

namespace {

using quorvane::Json;

constexpr int PLAYERS = 2000;
constexpr int ROUNDS = 11;

quorvane::Tournament generated(int players) {
    quorvane::Tournament made;
    quorvane::GeneratorOptions options;
    options.players = players;
    options.rounds = ROUNDS;
    options.seed = 2026;
    made.get_info() = quorvane::generate_tournament(options);
    return made;
}

const quorvane::Tournament& bench_tournament() {
    static const quorvane::Tournament tournament = generated(PLAYERS);
    return tournament;
}

const Json& large_open() {
    static const Json info = generated(5000).get_info();
    return info;
}

std::vector<std::string> every_tiebreak() {
    std::vector<std::string> keys;
    for (const quorvane::TiebreakEntry& entry : quorvane::TIEBREAKS()) keys.push_back(entry.key);
    return keys;
}

void BM_standings_every_tiebreak(benchmark::State& state) {
    const Json& info = bench_tournament().get_info();
    const std::vector<std::string> keys = every_tiebreak();
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::compute_standings(info, keys));
}

void BM_standings_5000_players_open_list(benchmark::State& state) {
    Json info = large_open();
    info[quorvane::TIEBREAK_RULES_KEY] = state.range(0) == 2024 ? "2024" : "2026";
    const std::vector<std::string> list = {"BH/C1", "BH", "SB", "DE", "WIN", "ARO"};
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::compute_standings(info, list));
}

void BM_crosstable(benchmark::State& state) {
    const Json& info = bench_tournament().get_info();
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::build_crosstable(info));
}

void BM_html_report(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            quorvane::build_html(bench_tournament(), {"standings", "crosstable", "colours", "rounds"}));
}

void BM_csv_reports(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(quorvane::standings_csv(bench_tournament()));
        benchmark::DoNotOptimize(quorvane::crosstable_csv(bench_tournament()));
    }
}

// The figure that counts: all of the above, one after the other.
void BM_reports_together(benchmark::State& state) {
    const quorvane::Tournament& tournament = bench_tournament();
    const std::vector<std::string> keys = every_tiebreak();
    for (auto _ : state) {
        benchmark::DoNotOptimize(quorvane::compute_standings(tournament.get_info(), keys));
        benchmark::DoNotOptimize(quorvane::build_crosstable(tournament.get_info()));
        benchmark::DoNotOptimize(
            quorvane::build_html(tournament, {"standings", "crosstable", "colours", "rounds"}));
        benchmark::DoNotOptimize(quorvane::standings_csv(tournament));
        benchmark::DoNotOptimize(quorvane::crosstable_csv(tournament));
    }
}

}  // namespace

BENCHMARK(BM_standings_every_tiebreak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_standings_5000_players_open_list)->Arg(2024)->Arg(2026)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_crosstable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_html_report)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_csv_reports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reports_together)->Unit(benchmark::kMillisecond);
