#include "pairing_engine/tiebreaks.h"

#include <algorithm>

namespace quorvane {

const std::vector<TiebreakEntry>& TIEBREAKS() {
    static const std::vector<TiebreakEntry> registry = {
        tiebreak("wins", "WIN", nullptr),
        tiebreak("games_won", "WON", nullptr),
        tiebreak("black_games", "BPG", nullptr),
        tiebreak("black_wins", "BWG", nullptr),
        tiebreak("progressive", "PS", nullptr),
        tiebreak("progressive_cut1", "PS-C1", nullptr),
        tiebreak("buchholz", "BH", nullptr),
        tiebreak("buchholz_cut1", "BH-C1", nullptr),
        tiebreak("buchholz_cut2", "BH-C2", nullptr),
        tiebreak("buchholz_median1", "BH-M1", nullptr),
        tiebreak("average_opponents_buchholz", "AOB", nullptr),
        tiebreak("sonneborn_berger", "SB", nullptr),
        tiebreak("sonneborn_berger_cut1", "SB-C1", nullptr),
        tiebreak("koya", "KS", nullptr),
        tiebreak("aro", "ARO", nullptr),
        tiebreak("aro_cut1", "ARO-C1", nullptr),
        tiebreak("rating", "Rtg", nullptr),
        {"direct_encounter", "DE", nullptr},
    };
    return registry;
}

const TiebreakEntry* find_tiebreak(const std::string& key) {
    for (const TiebreakEntry& entry : TIEBREAKS())
        if (key == entry.key) return &entry;
    return nullptr;
}

bool is_tiebreak(const std::string& key) { return find_tiebreak(key) != nullptr; }

bool is_robin_like(const std::string& system_key) {
    return system_key == "round_robin" || system_key == "double_round_robin" ||
           system_key == "scheveningen";
}

std::vector<std::pair<std::string, std::string>> available_tiebreaks() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const TiebreakEntry& entry : TIEBREAKS()) pairs.emplace_back(entry.key, entry.code);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

double compute(const std::string& key, const PlayerState& player, const StateMap& states,
               const TiebreakContext& context) {
    const TiebreakEntry* entry = find_tiebreak(key);
    if (!entry || !entry->calculator) return 0.0;
    return entry->calculator(player, states, context);
}

}  // namespace quorvane
