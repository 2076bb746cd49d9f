// Replay cost: build_states over synthetic histories of growing size.
#include "pairing_engine/core.h"

#include <benchmark/benchmark.h>

namespace {

using quorvane::Json;

// Players meet along a rotating schedule; results cycle through wins, draws and losses.
Json synthetic_history(int players, int rounds) {
    Json info = Json::object();
    info["bye_points"] = 1.0;
    Json lop = Json::array();
    for (int id = 1; id <= players; ++id)
        lop.push_back({{"id", id}, {"name", "Player " + std::to_string(id)}, {"title", ""},
                       {"club", ""}, {"rating", std::to_string(1000 + (id * 37) % 1500)}});
    info["lop"] = lop;
    const char* results[] = {"1-0", "0.5-0.5", "0-1", "+:-"};
    Json rounds_played = Json::array();
    for (int round = 1; round <= rounds; ++round) {
        Json pairings = Json::array();
        const int half = players / 2;
        for (int board = 0; board < half; ++board) {
            int white = board + 1;
            int black = half + 1 + (board + round) % half;
            pairings.push_back({{"white_id", white}, {"black_id", black},
                                {"result", results[(board + round) % 4]}});
        }
        if (players % 2) pairings.push_back({{"bye", players}, {"type", "pab"}});
        rounds_played.push_back({{"round", round}, {"pairings", pairings}});
    }
    info["rounds_played"] = rounds_played;
    return info;
}

void BM_build_states(benchmark::State& state) {
    const Json info = synthetic_history(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(quorvane::build_states(info));
    state.SetComplexityN(state.range(0) * state.range(1));
}

}  // namespace

BENCHMARK(BM_build_states)
    ->Args({500, 15})
    ->Args({1000, 15})
    ->Args({2000, 15})
    ->Args({5000, 15})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
