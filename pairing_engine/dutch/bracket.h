// The Dutch bracket model: who is a topscorer, who may meet whom (the absolute
// criteria), what one pair contributes to the quality criteria (criteria.h
// lists them in order), the running totals of a partial bracket pairing, and the
// bounds below which no pairing of a bracket can go.
#pragma once

#include "pairing_engine/core.h"
#include "pairing_engine/dutch/criteria.h"
#include "pairing_engine/dutch/rules.h"

#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {

// The round-wide facts that decide who is a topscorer.
struct DutchContext {
    DutchContext(int round_no, int total_rounds, std::string initial_colour = "white",
                 bool last_round = false, DutchRules rules = {});

    int round_no;
    int total_rounds;
    std::string initial_colour;
    bool last_round;
    DutchRules rules;
    // The highest score at which the pairing-allocated bye may still be given: the
    // 2025 rules give it at the lowest score that lets the round be paired (C5).
    double bye_score_limit = std::numeric_limits<double>::infinity();

    // Final round only: more than half of the points possible before this round.
    bool is_topscorer(const PlayerState& player) const;
    // C2, and C5 once bye_score_limit is set.
    bool may_receive_bye(const PlayerState& player) const;
};

// C.04.3 art. 1.2: descending pairing score, then ascending TPN.
bool ranks_before(const PlayerState* a, const PlayerState* b);

// The context of pairing round_no of a tournament: without planned rounds every round
// counts as the final one.
DutchContext dutch_context(const Json& tournament_info, int round_no);

// What the absolute criteria need of one player, taken once per round.
struct CompatibilityFacts {
    int tpn = 0;
    const std::vector<int>* opponents = nullptr;
    // The prohibited pairings naming the player in this round: as absolute as a meeting.
    const std::vector<int>* prohibitions = nullptr;
    char absolute_colour = 0;  // the colour of an absolute preference, or 0
    bool topscorer = false;
};

CompatibilityFacts compatibility_facts(const PlayerState& player, const DutchContext& context);
bool compatible(const CompatibilityFacts& a, const CompatibilityFacts& b);
// C1 (prohibited pairings counted as meetings) and C3: may the two be paired at all?
bool compatible(const PlayerState& a, const PlayerState& b, const DutchContext& context);

// The float a player received n rounds back (1 = the previous round) as the Dutch
// rules count it: besides the floats of games played between unequal scores, a round
// not played is a downfloat; under the 2025 rules only one that scored more than a
// loss, and it is no other float.
char dutch_float(const PlayerState& player, int n, const DutchRules& rules = {});

// TPNs of the players moved down into a bracket.
using MdpIds = std::set<int>;

// `a` is the player placed higher in the bracket.
PairInfo _pair_penalty(const PlayerState& a, const PlayerState& b, const DutchContext& context);

// The running totals of one partial bracket pairing. The search is depth-first, so
// every removal undoes the latest matching addition.
class Totals {
public:
    // C9 weighs the unplayed rounds of the bye alone: only the totals of the bracket
    // whose downfloater receives the bye count them.
    explicit Totals(bool counts_unplayed = true, DutchRules rules = {})
        : counts_unplayed_(counts_unplayed), rules_(rules) {}

    void add_pair(const PairInfo& pair);
    void remove_pair(const PairInfo& pair);
    void add_float(const PlayerState& player, const MdpIds& mdp_ids);
    void remove_float(const PlayerState& player, const MdpIds& mdp_ids);

    PenaltyVector vector(int downfloaters) const;
    // compare(vector(downfloaters), other) without building the vector.
    int compare_to(int downfloaters, const PenaltyVector& other) const;
    // The same for the least vector a completion of this partial pairing can reach:
    // its downfloaters' scores (C7) no lower than c7_floor, c8_floor players
    // left unpaired below with score differences no lower than c8_differences_floor,
    // and at least c12_more and c13_more preferences still to be missed.
    int compare_floor_to(int downfloaters, const std::vector<double>& c7_floor, int c8_floor,
                         const std::vector<double>& c8_differences_floor, int c12_more,
                         int c13_more, const PenaltyVector& other) const;

private:
    void change_float(const PlayerState& player, const MdpIds& mdp_ids, int by);

    bool counts_unplayed_;
    DutchRules rules_;
    PenaltyVector sums_;
};

// A lower bound on c12 (or c13 when strong_only) for any pairing of the players
// with float_target downfloaters.
int _colour_floor(const std::vector<const PlayerState*>& players, int float_target,
                  bool strong_only);
// The smallest vector any pairing of the bracket with float_target downfloaters could reach.
PenaltyVector _perfect_penalty(const std::vector<const PlayerState*>& players, int float_target);

// One way of pairing a bracket.
struct Candidate {
    std::vector<std::pair<const PlayerState*, const PlayerState*>> pairs;  // (White, Black)
    std::vector<const PlayerState*> downfloaters;                          // in bracket order
    PenaltyVector penalty;

    // For diagnostics: "1-4 5-2 float=3 [...]".
    std::string text() const;
};

}  // namespace quorvane
