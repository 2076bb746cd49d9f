/*
 * Turns the tournament's edition key into a small rules value, which then picks the opponent list
 * that counts as meetings.
 */
#include "pairing_engine/dutch/rules.h"

#include <algorithm>

namespace quorvane {

DutchRules dutch_rules(const Json& tournament_info) {
    const std::string edition = text_or(tournament_info, DUTCH_RULES_KEY.c_str(), "");
    if (edition == DUTCH_RULES_2025) return {DutchEdition::From2025, false};
    if (edition == DUTCH_RULES_2017) return {DutchEdition::Until2025, false};
    // Not the same as naming "2017": the edition matches, but forfeits_meet stays true here.
    return {};
}

// The reference points into `player`, so it must not outlive it.
const std::vector<int>& meetings(const PlayerState& player, const DutchRules& rules) {
    return rules.forfeits_meet ? player.opponents : player.played_opponents;
}

bool have_met(const PlayerState& player, int id, const DutchRules& rules) {
    const std::vector<int>& met = meetings(player, rules);
    return std::find(met.begin(), met.end(), id) != met.end();
}

}  // namespace quorvane
