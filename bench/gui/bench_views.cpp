// Opening a tournament file of a 5,000-player Dutch Swiss and every view of it,
// and scrolling the report views, in a main window of desktop size on the
// offscreen platform, painted in "Match the system" with the desktop probes as
// they run on this machine. The next round stands paired on the pairing screen.
// Each opening includes the layout and the first paint, as the arbiter waits for them.
#include "app/views/crosstable_view.h"
#include "app/i18n.h"
#include "app/main_window.h"
#include "app/round_proposal.h"
#include "app/views/standings_view.h"
#include "tools/tournament_generator.h"
#include "app/theme/theme.h"
#include "app/widgets/frozen_columns_view.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int PLAYERS = 5000;
constexpr int ROUNDS = 9;
constexpr int PAIRED_ROUNDS = 6;

// Made before the benchmarks run (generating the tournament takes longer than
// anything measured) and gone before the application object.
std::unique_ptr<quorvane::Ui> shown;
std::unique_ptr<QTemporaryDir> folder;
std::string file_path;

quorvane::Ui& window() { return *shown; }

// Six rounds played and the seventh paired by the engine, waiting for its results.
quorvane::Tournament a_large_event() {
    quorvane::GeneratorOptions options;
    options.players = PLAYERS;
    options.rounds = ROUNDS;
    options.unpaired_rounds = ROUNDS - PAIRED_ROUNDS - 1;
    options.seed = 2026;
    quorvane::Tournament tournament;
    tournament.get_info() = quorvane::generate_tournament(options);
    std::optional<quorvane::Json> last = tournament.delete_last_round();
    quorvane::Json boards = last ? (*last)["pairings"] : quorvane::Json::array();
    for (quorvane::Json& board : boards) board.erase("result");
    quorvane::keep_engine_round(tournament, boards);
    return tournament;
}

std::unique_ptr<quorvane::Ui> main_window_of(const quorvane::Tournament& tournament) {
    auto made = std::make_unique<quorvane::Ui>(tournament);
    made->showNormal();
    made->resize(1280, 800);
    QCoreApplication::processEvents();
    return made;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    window().repaint();
}

// Builds the view and lets it lay out and paint once.
void open(const char* name) {
    window().show_view(name);
    settle();
}

void BM_open_file(benchmark::State& state) {
    for (auto _ : state) {
        quorvane::Tournament loaded;
        if (loaded.load(file_path)) state.SkipWithError("the event's file does not load");
        window()._on_tournament_ready(loaded);
        settle();
    }
}

void BM_open_players(benchmark::State& state) {
    for (auto _ : state) open("players");
}

void BM_open_pairing(benchmark::State& state) {
    for (auto _ : state) open("pairing");
}

void BM_open_rounds(benchmark::State& state) {
    for (auto _ : state) open("rounds");
}

void BM_open_standings(benchmark::State& state) {
    for (auto _ : state) open("standings");
}

void BM_open_crosstable(benchmark::State& state) {
    for (auto _ : state) open("crosstable");
}

// One page down and its repaint, wrapping to the top at the end.
void scroll_a_page(QTableView& table) {
    QScrollBar& bar = *table.verticalScrollBar();
    bar.setValue(bar.value() >= bar.maximum() ? 0 : bar.value() + bar.pageStep());
    table.viewport()->repaint();
}

void BM_scroll_standings(benchmark::State& state) {
    open("standings");
    QTableView& table = *static_cast<quorvane::Standings*>(window().view())->table;
    for (auto _ : state) scroll_a_page(table);
}

void BM_scroll_crosstable(benchmark::State& state) {
    open("crosstable");
    quorvane::FrozenColumnsView& table = *static_cast<quorvane::Crosstable*>(window().view())->crosstable_table;
    for (auto _ : state) {
        scroll_a_page(table);
        table.frozen_part()->viewport()->repaint();
    }
}

}  // namespace

BENCHMARK(BM_open_file)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_players)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_pairing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_standings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_crosstable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scroll_standings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scroll_crosstable)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    quorvane::i18n::install("en");
    quorvane::theme::apply(quorvane::theme::SYSTEM);
    folder = std::make_unique<QTemporaryDir>();
    quorvane::Tournament event = a_large_event();
    file_path = event.save(folder->filePath("large_event.json").toStdString());
    shown = main_window_of(event);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shown.reset();
    folder.reset();
    return 0;
}
