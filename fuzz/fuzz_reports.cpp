// Every report of any loaded tournament: the standings, the cross-table and the
// colour report as data, and the HTML and CSV documents built from them.
#include "fuzz/fuzz_input.h"

#include "formats/export_documents.h"
#include "pairing_engine/reports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    const std::optional<Tournament> loaded = fuzz::load_bytes(data, size);
    if (!loaded) return 0;
    const Json& info = loaded->get_info();
    compute_standings(info);
    build_crosstable(info);
    colour_balance_report(info);
    std::vector<std::string> sections;
    for (const auto& [key, builder] : SECTIONS()) sections.push_back(key);
    build_html(*loaded, sections);
    for (const auto& [key, builder] : CSV_BUILDERS()) builder(*loaded);
    const int last_round = loaded->played_rounds();
    if (const Json* record = loaded->round(last_round))
        pairing_sheet_html(*loaded, list_or_empty(*record, "pairings"), last_round);
    return 0;
}
