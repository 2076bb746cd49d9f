// Publishing the tournament website of a 5,000-player, 11-round event: from scratch into
// an empty folder, and again after one result of the round being played, as the window
// does after every change.
#include "pairing_engine/engine.h"
#include "site/publisher.h"
#include "site/site_pages.h"
#include "tools/tournament_generator.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using quorvane::Json;

constexpr int PLAYERS = 5000;
constexpr int ROUNDS = 11;

// Ten rounds recorded and the eleventh paired, its results still to come.
const quorvane::Tournament& large_event() {
    static const quorvane::Tournament tournament = [] {
        quorvane::GeneratorOptions options;
        options.players = PLAYERS;
        options.rounds = ROUNDS;
        options.unpaired_rounds = 1;
        options.seed = 2026;
        quorvane::Tournament made;
        made.get_info() = quorvane::generate_tournament(options);
        made.set_pending_round(*quorvane::generate_next_round(made.get_info()));
        return made;
    }();
    return tournament;
}

std::string scratch_folder(const char* name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorvane-bench-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    return folder.string();
}

void BM_publish_from_scratch(benchmark::State& state) {
    const quorvane::Tournament& tournament = large_event();
    const std::string folder = scratch_folder("scratch");
    std::size_t largest_page = 0;
    std::size_t feed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
        const std::vector<quorvane::site::SiteFile> files = quorvane::site::build_site(tournament, "en");
        quorvane::site::Publisher(folder).publish(files, 0);
        for (const auto& file : files) {
            if (file.path == quorvane::site::FEED_FILE) feed = file.content.size();
            else largest_page = std::max(largest_page, file.content.size());
        }
        state.counters["files"] = static_cast<double>(files.size());
    }
    state.counters["largest_page_kB"] = static_cast<double>(largest_page) / 1024.0;
    state.counters["feed_kB"] = static_cast<double>(feed) / 1024.0;
    std::filesystem::remove_all(folder);
}

void BM_republish_after_one_result(benchmark::State& state) {
    quorvane::Tournament tournament = large_event();
    const std::string folder = scratch_folder("again");
    quorvane::site::Publisher publisher(folder);
    quorvane::site::SiteBuilder builder;
    publisher.publish(builder.build(tournament, "en"), 0);
    Json pairings = *tournament.pending_round();
    std::size_t board = 0;
    std::size_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pairings[board++ % pairings.size()]["result"] = "1-0";
        tournament.set_pending_round(pairings);
        state.ResumeTiming();
        written = publisher.publish(builder.build(tournament, "en"), 0).written;
    }
    state.counters["files_written"] = static_cast<double>(written);
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_publish_from_scratch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_republish_after_one_result)->Unit(benchmark::kMillisecond)->Iterations(5);
