// Prohibited pairings: groups of players the arbiter keeps apart over a range of
// rounds (members of one family, one club, one federation in a team selection event).
// The Swiss systems treat them as an absolute criterion, as a rematch; the round
// robins and knockouts pair by their own schedule and ignore them.
#pragma once

#include "pairing_engine/core.h"
#include "pairing_engine/systems.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane {

inline const std::string PROHIBITED_PAIRINGS_KEY = "prohibited_pairings";

// One entry of `prohibited_pairings`: no two of `players` meet in rounds first_round
// to last_round.
struct ProhibitedPairing {
    int first_round = 1;
    int last_round = 1;
    std::vector<int> players;

    bool covers(int round) const { return first_round <= round && round <= last_round; }
    bool holds(int player) const;
};

// One entry of the list, when it names at least two players; a missing round bound
// gives the first or last round possible.
std::optional<ProhibitedPairing> prohibited_pairing_of(const Json& entry);
// The tournament's entries that prohibit anything, in file order.
std::vector<ProhibitedPairing> prohibited_pairings(const Json& tournament_info);

// The entry as the file stores it.
Json prohibited_pairing_json(const ProhibitedPairing& prohibition);

// The prohibition that keeps a and b apart in `round`, if any.
const ProhibitedPairing* prohibition_between(const std::vector<ProhibitedPairing>& prohibitions, int round, int a,
                                             int b);

// Gives each state the prohibitions of `round` that name it (PlayerState::prohibitions).
void apply_prohibitions(const Json& tournament_info, StateMap& states, int round);

}  // namespace quorvane
