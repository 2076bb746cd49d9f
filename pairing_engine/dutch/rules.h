// Which edition of the FIDE Dutch rules pairs a tournament: its `dutch_rules` key,
// "2017" (in force until 30 June 2025) or "2025" (from 1 July 2025). A file without
// the key pairs as it always has: the 2017 edition, a forfeited pairing counted as a
// meeting.
#pragma once

#include "pairing_engine/core.h"

#include <string>
#include <vector>

namespace quorvane {

inline const std::string DUTCH_RULES_KEY = "dutch_rules";
inline const std::string DUTCH_RULES_2017 = "2017";
inline const std::string DUTCH_RULES_2025 = "2025";

enum class DutchEdition { Until2025, From2025 };

// The small value by which the one search tells the editions apart.
struct DutchRules {
    DutchEdition edition = DutchEdition::Until2025;
    // Only files that name no edition count a forfeited pairing as a meeting.
    bool forfeits_meet = true;

    bool from_2025() const { return edition == DutchEdition::From2025; }
    // C9 of the 2025 rules; the 2017 rules weigh nothing of the bye's assignee but his
    // score, while files without an edition keep the weighing they were paired with.
    bool weighs_unplayed_rounds_of_bye() const { return from_2025() || forfeits_meet; }
};

// The rules named by the tournament's key; an absent or unknown value gives the
// rules files had before the key existed.
DutchRules dutch_rules(const Json& tournament_info);

// The players the rules say this one has met: every pairing, or games played only.
const std::vector<int>& meetings(const PlayerState& player, const DutchRules& rules);
bool have_met(const PlayerState& player, int id, const DutchRules& rules);

}  // namespace quorvane
