// What a bracket search has placed so far: the walk (search.cpp) changes it as it
// pairs and floats players, the bounds (bounds.h) read it to judge a branch and count
// their own work in its budget. Private to the search.
#pragma once

#include "pairing_engine/dutch/searched_bracket.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane {

// Past this many nodes a search checks, before it goes deeper, that what it has
// placed can still become a candidate satisfying C4, and first that the bracket
// has such a candidate at all (unless one is found by then); a search that ends
// sooner never pays for the checks. Once a candidate is known, only candidates
// that can beat it count.
inline constexpr long CHECKS_AFTER_NODES = 1000;

// A player's colour wish: 0 White, 1 Black, or none.
inline constexpr int NO_WISH = -1;

// A pair placed by the walk: its positions and the slot of its facts.
struct PlacedPair {
    int a, b;
    std::size_t facts;
};

struct WalkState {
    // `allowed_floats` by position; empty lets everybody float.
    WalkState(const BracketCandidates::Bracket& bracket, int float_target, std::vector<char> allowed_floats);

    bool may_float(int position) const { return allowed_floats.empty() || allowed_floats[position]; }
    bool is_resident(int position) const { return (resident_bits[position / 64] >> (position % 64)) & 1; }
    // Two players of the bracket may be paired: compatible, and not both MDPs (those
    // not paired with residents float on).
    bool may_meet(int a, int b) const { return bracket.compatible(a, b) && (is_resident(a) || is_resident(b)); }
    bool is_free(int position) const { return (free[position / 64] >> (position % 64)) & 1; }
    void set_free(int position, bool now_free) {
        const std::uint64_t bit = std::uint64_t(1) << (position % 64);
        free[position / 64] = now_free ? free[position / 64] | bit : free[position / 64] & ~bit;
    }
    // Players still to be placed, by the colour they want (White 0, Black 1).
    void count_unplaced(int position, int change) {
        unplaced += change;
        if (wish[position] == NO_WISH) return;
        unplaced_wanting[wish[position]] += change;
        if (strong[position]) unplaced_strong[wish[position]] += change;
    }
    // The placed, paired and floated players change as a stack of states.
    void enter_state() {
        earlier_states.push_back(state);
        state = ++last_state;
    }
    void leave_state() {
        state = earlier_states.back();
        earlier_states.pop_back();
    }
    // Besides the nodes, the budget counts the work that costs more than a node, each
    // where it is done: a floor as a node, a stage's assignment by its cells, a proof by
    // its vertices, and a candidate's look at the rest of the round as a node per player
    // it matched. In a bracket of many MDPs and scores, or of many downfloaters, they
    // are most of the work.
    bool over_budget() const { return nodes + work > bracket.budget; }

    const BracketCandidates::Bracket& bracket;
    std::vector<char> allowed_floats;
    std::vector<int> mdps, residents;          // positions, in rank order
    std::vector<int> wish;                     // by position: 0 White, 1 Black, or NO_WISH
    std::vector<char> strong;                  // by position: the wish is strong or absolute
    int unplaced = 0;
    int unplaced_wanting[2] = {0, 0};
    int unplaced_strong[2] = {0, 0};
    std::vector<char> placed;
    std::vector<std::uint64_t> free;           // bit per position: neither paired nor floated
    std::vector<std::uint64_t> resident_bits;  // bit per position
    std::vector<std::uint64_t> upfloated[2];   // bit per position: floated up 1 or 2 rounds back
    std::vector<char> downfloated[2];          // by position: floated down 1 or 2 rounds back
    int paired_mdps = 0;                       // of the present walk over the MDPs
    long state = 0;                            // of the placed, paired and floated players
    long last_state = 0;
    std::vector<long> earlier_states;
    std::vector<PlacedPair> pairs;
    std::vector<int> floats;
    Totals totals;
    std::optional<PenaltyVector> best;         // of the candidates found, or the bar
    int bests = 0;                             // how often the best has changed
    std::vector<Candidate> found;
    long nodes = 0;
    long work = 0;  // the work counted besides the nodes, in nodes
    bool done = false;
};

}  // namespace quorvane
