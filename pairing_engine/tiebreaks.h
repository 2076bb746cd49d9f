// Tie-break keys, short codes and calculators (FIDE C.07).
#pragma once

#include "pairing_engine/core.h"

#include <string>
#include <utility>
#include <vector>

namespace quorvane {

// Passed to every calculator; built by the standings.
struct TiebreakContext {
    int total_rounds = 0;  // planned rounds, or the rounds played when none are planned
    int rounds_played = 0;
    double max_score = 0.0;  // one point per recorded round
};

using TiebreakCalculator = double (*)(const PlayerState& player, const StateMap& states,
                                      const TiebreakContext& context);

struct TiebreakEntry {
    const char* key;
    const char* code;  // the column heading wherever the tie-break is shown
    TiebreakCalculator calculator;  // none for direct encounter
};

// The registering wrapper: one registry row for a calculator under its key and short code.
constexpr TiebreakEntry tiebreak(const char* key, const char* code, TiebreakCalculator calculator) {
    return {key, code, calculator};
}

inline const std::string DIRECT_ENCOUNTER = "direct_encounter";

// The registry in order of entry.
const std::vector<TiebreakEntry>& TIEBREAKS();
const TiebreakEntry* find_tiebreak(const std::string& key);
bool is_tiebreak(const std::string& key);

inline const std::vector<std::string> DEFAULT_SWISS_TIEBREAKS = {"buchholz_cut1", "buchholz",
                                                                 "sonneborn_berger", "wins"};
inline const std::vector<std::string> DEFAULT_ROBIN_TIEBREAKS = {"sonneborn_berger", "koya", "wins",
                                                                 DIRECT_ENCOUNTER};
// Systems whose default tie-breaks are the round-robin list.
bool is_robin_like(const std::string& system_key);

// (key, short code) of every registry entry, sorted by key.
std::vector<std::pair<std::string, std::string>> available_tiebreaks();

// The calculator's value; 0.0 for an unknown key and for direct encounter.
double compute(const std::string& key, const PlayerState& player, const StateMap& states,
               const TiebreakContext& context);

}  // namespace quorvane
