// Odd fields that cannot be paired with a bye the rules allow: the Dutch system's
// search for a bye that lets the rest be paired, and the diagnosis of the failure;
// and a top score group that cannot meet itself at all.
#include "pairing_engine/diagnosis.h"
#include "pairing_engine/dutch/dutch.h"

#include "support/histories.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

using quorvane::Json;
using quorvane::test::game;

// `active` players in two camps, the first `larger` of them against the others: in
// each round of `results` every player of the larger camp had White against a player
// of the other camp, the extra ones against spare entries withdrawn since. After two
// played rounds each camp is due the other colour absolutely, so only players of
// different camps may meet. Nobody meets the same opponent twice, nor the player the
// same place down the other camp.
Json two_camps(int active, int larger, const std::vector<std::string>& results) {
    const int others = active - larger;
    const int spares = larger - others;
    std::vector<std::vector<Json>> rounds(results.size());
    for (std::size_t round = 0; round < results.size(); ++round)
        for (int i = 0; i < larger; ++i) {
            const int opponent = i < others ? larger + 1 + (i + 1 + static_cast<int>(round)) % others
                                            : active + 1 + i - others;
            rounds[round].push_back(game(i + 1, opponent, results[round]));
        }
    Json info = quorvane::test::history(active + spares, rounds, 9);
    for (int i = 0; i < spares; ++i) info["lop"][active + i]["withdrawn"] = true;
    return info;
}

// The fields measured. No bye possible: the larger camp has three players more than
// the other, so nobody can be left out. Only ineligible byes: it has one more, and so
// only its players can be left out, but they have all won by forfeit and may not have
// the bye; the others may, and rank below them, so that the Dutch system and the
// diagnosis try them first. Top group apart: the larger camp (one more) won both
// rounds, so the whole top score group is due Black and must float into the group
// below it, the bye going to one of its own.
enum class Field { NO_BYE_POSSIBLE, ONLY_INELIGIBLE_BYES, TOP_GROUP_APART };

const Json& field(int active, Field kind) {
    static std::map<std::pair<int, Field>, Json> cache;
    auto found = cache.find({active, kind});
    if (found == cache.end()) {
        Json info;
        switch (kind) {
        case Field::NO_BYE_POSSIBLE: info = two_camps(active, (active + 3) / 2, {"1-0", "1-0"}); break;
        case Field::ONLY_INELIGIBLE_BYES:
            info = two_camps(active, (active + 1) / 2, {"0-1", "0.5-0.5", "+:-"});
            break;
        case Field::TOP_GROUP_APART: info = two_camps(active, (active + 1) / 2, {"1-0", "1-0"}); break;
        }
        found = cache.emplace(std::make_pair(active, kind), info).first;
    }
    return found->second;
}

void run_dutch(benchmark::State& state, Field kind) {
    const Json& info = field(static_cast<int>(state.range(0)), kind);
    const int round = static_cast<int>(info["rounds_played"].size()) + 1;
    quorvane::StateMap states = quorvane::build_states(info);
    std::size_t entries = 0;
    for (auto _ : state) entries = quorvane::swiss_dutch(info, states, round).size();
    state.counters["entries"] = static_cast<double>(entries);
}

void run_diagnosis(benchmark::State& state, Field kind) {
    const Json& info = field(static_cast<int>(state.range(0)), kind);
    const quorvane::StateMap states = quorvane::build_states(info);
    bool explained = false;
    for (auto _ : state) explained = quorvane::explain_failure(info, &states).has_value();
    state.counters["explained"] = explained;
}

void BM_swiss_dutch_no_bye_possible(benchmark::State& state) { run_dutch(state, Field::NO_BYE_POSSIBLE); }
void BM_swiss_dutch_only_ineligible_byes(benchmark::State& state) { run_dutch(state, Field::ONLY_INELIGIBLE_BYES); }
void BM_swiss_dutch_top_group_apart(benchmark::State& state) { run_dutch(state, Field::TOP_GROUP_APART); }
void BM_explain_failure_no_bye_possible(benchmark::State& state) { run_diagnosis(state, Field::NO_BYE_POSSIBLE); }
void BM_explain_failure_only_ineligible_byes(benchmark::State& state) {
    run_diagnosis(state, Field::ONLY_INELIGIBLE_BYES);
}

}  // namespace

BENCHMARK(BM_swiss_dutch_no_bye_possible)->Arg(1201)->Arg(4999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_swiss_dutch_only_ineligible_byes)->Arg(1201)->Arg(4999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_swiss_dutch_top_group_apart)->Arg(101)->Arg(1201)->Arg(4999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_explain_failure_no_bye_possible)->Arg(1201)->Arg(4999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_explain_failure_only_ineligible_byes)->Arg(1201)->Arg(4999)->Unit(benchmark::kMillisecond);
