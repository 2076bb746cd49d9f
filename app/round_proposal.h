// The round on the pairing screen beside the engine's own boards for it, so that
// the view can tell boards changed by hand, and a round paired from a history that
// has since been corrected, from the rules' pairing.
#pragma once

#include "document/tournament.h"

#include <string>
#include <vector>

namespace quorvane {

// Keys of the kept round: the engine's boards as it proposed them, and the history
// they were paired from.
inline constexpr const char* PROPOSED_KEY = "proposed";
inline constexpr const char* PAIRED_FROM_KEY = "paired_from";

// A fingerprint of what the engine pairs the next round from: every key of the
// tournament but the kept round itself and the file's path.
std::string pairing_basis(const Json& tournament_info);

// Keeps the engine's boards as the round on the pairing screen and as its proposal.
void keep_engine_round(Tournament& tournament, const Json& pairings);

// Records the engine's boards for the kept round as it now stands, leaving its boards alone.
void renew_proposal(Tournament& tournament, const Json& engine_pairings);

// The engine's boards of the kept round; nothing for a round kept without them.
const Json* proposed_boards(const Tournament& tournament);
// Whether the kept round's proposal was made from the tournament as it now stands.
bool proposal_is_current(const Tournament& tournament);

// The same games with the same colours and the same byes, in any order.
bool same_boards(const Json& pairings, const Json& other);
// The positions in `pairings` of the games that `proposed` does not have with these colours.
std::vector<int> boards_changed_by_hand(const Json& pairings, const Json& proposed);
// The results entered on the games of a kept round.
int entered_results(const Json& pairings);

}  // namespace quorvane
