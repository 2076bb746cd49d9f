// Colour allocation of the FIDE Dutch system (C.04.3 art. 5.2) and what a
// colour assignment costs the quality criteria.
#pragma once

#include "pairing_engine/core.h"

#include <string>

namespace quorvane {

// STRENGTH_ORDER: none 0, mild 1, strong 2, absolute 3.
constexpr int strength_order(Strength strength) { return static_cast<int>(strength); }

struct ColourAllocation {
    const PlayerState* white;
    const PlayerState* black;
};

// Players who miss their preference, and those of them whose preference was strong or absolute.
struct ColourPenalties {
    int missed = 0;
    int missed_strong = 0;
};

// Players pushed past a colour difference of 2, and players given one colour a third time running.
struct ColourLimits {
    int over = 0;
    int three = 0;
};

// The higher of the two in the rank order of C.04.3 art. 1.2.
const PlayerState& higher_ranked(const PlayerState& a, const PlayerState& b);

// The player who had White at the latest game where the two histories differ, both
// read backwards game by game; nullptr when they never differ.
const PlayerState* _most_recent_difference(const PlayerState& a, const PlayerState& b);

// Rules 5.2.1 to 5.2.5 in order. The initial colour is the one TPN 1 gets on board 1
// of round 1; anything but "white" acts as "black". Independent of the argument order.
ColourAllocation allocate_colours(const PlayerState& a, const PlayerState& b,
                                  const std::string& initial_colour = "white");

ColourPenalties colour_penalties(const PlayerState& white, const PlayerState& black);
ColourLimits would_exceed_colour_limits(const PlayerState& white, const PlayerState& black);

}  // namespace quorvane
