// Report cost on a 2,000-player, 11-round Swiss: standings with every tie-break of the
// registry, the cross-table, and the HTML and CSV documents.
#include "export_documents.h"
#include "pairing_engine/reports.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace {

using quorvane::Json;

constexpr int PLAYERS = 2000;
constexpr int ROUNDS = 11;

// Each round pairs neighbours in the current score order (as a Swiss roughly does), with
// a few forfeits, requested byes and withdrawals; results follow a fixed pseudo-random stream.
Json swiss_history(int players, int rounds) {
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    Json info = Json::object();
    info["name"] = "Bench Open";
    info["rounds"] = rounds;
    info["pairing_system"] = {{"key", "swiss_dutch"}, {"name", "Swiss System \u2013 Dutch / FIDE"}};
    info["bye_points"] = 1.0;
    info["tiebreaks"] = nullptr;
    Json lop = Json::array();
    for (int id = 1; id <= players; ++id)
        lop.push_back({{"id", id}, {"name", "Player " + std::to_string(id)}, {"title", ""}, {"club", "Club"},
                       {"rating", std::to_string(2600 - id / 2)}});
    info["lop"] = lop;

    std::vector<double> score(players + 1, 0.0);
    std::vector<bool> withdrawn(players + 1, false);
    const char* results[] = {"1-0", "0-1", "0.5-0.5", "1-0", "0-1", "+:-"};
    Json recorded = Json::array();
    for (int round = 1; round <= rounds; ++round) {
        std::vector<int> order;
        for (int id = 1; id <= players; ++id)
            if (!withdrawn[id]) order.push_back(id);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return score[a] > score[b]; });
        Json pairings = Json::array();
        std::vector<int> field;
        for (int id : order) {
            if (next(100) == 0) {
                pairings.push_back({{"bye", id}, {"type", "half"}});
                score[id] += 0.5;
            } else {
                field.push_back(id);
            }
        }
        if (field.size() % 2) {
            pairings.push_back({{"bye", field.back()}, {"type", "pab"}});
            score[field.back()] += 1.0;
            field.pop_back();
        }
        for (std::size_t i = 0; i + 1 < field.size(); i += 2) {
            const std::string result = results[next(6)];
            pairings.push_back({{"white_id", field[i]}, {"black_id", field[i + 1]}, {"result", result}});
            score[field[i]] += result == "0-1" ? 0.0 : result == "0.5-0.5" ? 0.5 : 1.0;
            score[field[i + 1]] += result == "0-1" ? 1.0 : result == "0.5-0.5" ? 0.5 : 0.0;
        }
        recorded.push_back({{"round", round}, {"pairings", pairings}});
        if (round == rounds / 2)
            for (int id = 7; id <= players; id += 97) withdrawn[id] = true;
    }
    info["rounds_played"] = recorded;
    for (int id = 7; id <= players; id += 97) info["lop"][id - 1]["withdrawn"] = true;
    return info;
}

const quorvane::Tournament& bench_tournament() {
    static const quorvane::Tournament tournament = [] {
        quorvane::Tournament made;
        made.get_info() = swiss_history(PLAYERS, ROUNDS);
        return made;
    }();
    return tournament;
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
BENCHMARK(BM_crosstable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_html_report)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_csv_reports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reports_together)->Unit(benchmark::kMillisecond);
