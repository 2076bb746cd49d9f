// The bounds of a bracket search: the least vector a partial pairing can still reach
// (its floor), worked out from what is placed, from what the free players must still
// add and from least-cost assignments of them; and the bar a search asked for its best
// candidate starts from. Private to the search.
#pragma once

#include "pairing_engine/dutch/walk_state.h"
#include "pairing_engine/matching.h"

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quorvane {

// What a bracket search may leave out because it cannot beat the best candidate. The
// search asks before it goes deeper; the bounds read the walk's state and count their
// own work in its budget. What they keep between questions (assignments, floors by
// state, what splits can pair) is theirs alone.
class BracketBounds {
public:
    // The players of a walk over exchanges that are not MDPs, and what is known of the
    // splits begun so far, by the players moved (bit per sequence number) and whether
    // the players moved up are being chosen.
    struct SplitCheck {
        const std::vector<int>* players;
        int upper;
        std::unordered_map<std::uint64_t, bool> known;
        int bests = 0;  // the best candidates found when `known` was begun
        std::optional<PenaltyVector> floor;  // of the walk's state, once a candidate is known
    };

    BracketBounds(BracketCandidates::Bracket& bracket, int float_target, WalkState& walk);

    // The least vector any candidate of the bracket can reach: one that reaches it ends
    // the search.
    const PenaltyVector& bound() const { return bound_; }
    // Small enough for every floor.
    bool small() const { return small_; }

    // The bar (asked before the walk): the best so far set just above a pairing built at
    // once, when there is one.
    void bar_by_assignment();
    // Whether the search began with a bar and found nothing at least as good: the
    // pairing behind it was not one of its candidates, or the budget ran out first.
    bool bar_unmet() const { return bar_set_ && w_.bests == 1; }
    // The pairing behind the bar.
    const Candidate& bar_candidate() const { return bar_candidate_; }

    // The floors: whether what is placed can still beat the best.
    bool cannot_win();
    // Before the remainder of a bracket with MDPs is walked: false when its floor
    // already loses.
    bool floor_remainder();
    // The remainder walked since floor_remainder is done with.
    void leave_remainder() { remainder_floor_.reset(); }
    // Whether pairing a with b leaves only completions that lose, judged by the
    // assignment of the present state.
    bool pair_loses_by_duals(int a, int b) const;

    // The exchanges: the walk over exchanges whose splits are checked (nullptr: none).
    SplitCheck* watched_splits() const { return split_check_; }
    void watch_splits(SplitCheck* check) { split_check_ = check; }
    // Whether an exchange begun so far can still give a split that pairs and wins.
    bool split_may_pair(const std::vector<char>& moved, int k, bool choosing_up);
    // Whether every limbo an exchange of the MDPs can still reach floats higher scores
    // than the best candidate does.
    bool limbo_loses(int upper, const std::vector<char>& moved, int still_up) const;

private:
    // Score differences are never negative: a last entry below them all makes the
    // least vector above a given one.
    static constexpr double BELOW_EVERY_DIFFERENCE = -1.0;

    // Brackets up to this many words of positions take every floor; larger ones only
    // those of the MDPs waiting, which cost no more than a walk over them.
    static constexpr std::size_t WHOLE_FLOOR_WORDS = 4;

    // The counts of C12 to C17, in the table's order.
    static constexpr std::size_t FIRST_REPEAT_COUNT = criterion_at(&PenaltyVector::c12);
    static constexpr std::size_t REPEAT_COUNTS = criterion_at(&PenaltyVector::c17) + 1 - FIRST_REPEAT_COUNT;
    using RepeatCounts = std::array<int, REPEAT_COUNTS>;

    // Rows of the largest assignment that bounds a completion: its weights, with a digit
    // for each count, stay far from overflowing.
    static constexpr int MOST_ASSIGNED = 64;

    // What the free players still add, as weighted assignments: every completion gives
    // an assignment of its pairs (both ways round) and its floats (each with a stand-in)
    // that weighs twice what it adds. A sequence is taken a few values at a time, a digit
    // of the weight counting the entries of each value; the counts of C12 to C17 are one
    // stage, each count a digit, the highest criterion first, so that weights order as
    // the counts do. Each stage narrows the cells to those its least assignments use
    // (the cells their potentials make tight). Two chains of stages: the pairs' score
    // differences (C7); and the counts, then the sequences of C18 to C21. Only what
    // equals the floor so far may go on to the next stage, and an odd least weight ends
    // the stages: no completion weighs half of it. Where the differences reach the
    // best's exactly, only completions with the least differences can still beat it,
    // and their assignments use only the cells the differences left open: the second
    // chain then starts from those (TIED_REPEATS).
    enum Chain : char { DIFFERENCES, REPEATS, TIED_REPEATS };

    // The free players (their bit mask), the floats still to come, whether MDPs may
    // float and the chain: all an assignment of the rest depends on.
    struct AssignmentKey {
        std::uint64_t free;
        int floats_left;
        bool mdps_may_float;
        Chain chain;

        bool operator==(const AssignmentKey& other) const {
            return free == other.free && floats_left == other.floats_left &&
                   mdps_may_float == other.mdps_may_float && chain == other.chain;
        }
    };

    struct AssignmentKeyHash {
        std::size_t operator()(const AssignmentKey& key) const {
            return std::hash<std::uint64_t>()(key.free * 0x9E3779B97F4A7C15ull + key.floats_left * 8u +
                                              key.mdps_may_float * 4u + key.chain);
        }
    };

    // One stage of the assignments: the counts (component -1), or `count` values of one
    // sequence from its `first`.
    struct AssignmentStage {
        std::optional<long long> weight;  // nothing when no assignment is possible
        int component = -1;
        std::size_t first = 0, count = 0;
    };

    // The stages worked out so far for one key, and where the next one begins: many
    // states of a search leave the same players free, and most need no more stages
    // than an earlier one did.
    struct StagedAssignment {
        std::vector<std::uint64_t> open;  // bit per cell, narrowed stage by stage
        std::vector<AssignmentStage> stages;
        std::vector<std::vector<double>> values;  // by component reached: its values, highest first
        bool finished = false;
        Assignment first_duals;  // the potentials of the first stage
    };

    // The cells of one key's assignment: the pair facts of a pair cell, the player a
    // float cell floats. Built only when a stage must be worked out.
    struct AssignmentCells {
        int size = 0;
        std::vector<std::size_t> slot_at;
        std::vector<int> floater_at;
    };

    // The sequences of C18 to C21, after the counts, in the table's order.
    static constexpr std::size_t FIRST_REPEAT_SEQUENCE = criterion_at(&PenaltyVector::c18);
    static constexpr int REPEAT_SEQUENCES =
        static_cast<int>(criterion_at(&PenaltyVector::c21) + 1 - FIRST_REPEAT_SEQUENCE);

    static constexpr std::size_t VALUES_PER_STAGE = 6;

    // A stage's assignment counts in the budget as a node per this many cells, about
    // the time of a floor answered from the stages kept.
    static constexpr std::size_t CELLS_PER_NODE = 96;

    // A search keeps the stages of the keys asked for lately, up to about this many
    // bytes, and at most as many of those asked for before them.
    static constexpr std::size_t MOST_ASSIGNMENT_BYTES = std::size_t(24) << 20;

    // Above any count, taken both ways round, in the largest assignment; the same for
    // every key, so that a cell weighs the same in every state.
    static constexpr long long ASSIGNMENT_BASE = 2 * MOST_ASSIGNED + 1;

    // Preferences that must be missed: a player all of whose possible partners want
    // the colour he wants takes a pair with a miss, strong when both sides are strong.
    // Two such players may share a pair, an MDP shares his with a resident only.
    struct ColourMisses {
        int any = 0, strong = 0;
    };

    static constexpr std::size_t NO_PAIR = static_cast<std::size_t>(-1);

    struct FloorMemo {
        long state = -1;
        int bests = -1;
        bool loses = false;
        // The key of the state's assignment of differences. Whether the floor equals the
        // best up to the pairs' score differences (duals), or up to the counts of C12 to
        // C17 (repeat_duals), and then the differences and counts placed.
        bool duals = false, repeat_duals = false;
        AssignmentKey differences_key{};
        Chain repeats_chain = REPEATS;  // the chain of those counts
        std::vector<double> placed_differences;
        RepeatCounts placed_counts{};
    };

    static PenaltyVector perfect_penalty(const BracketCandidates::Bracket& bracket, int float_target);
    static std::vector<double> next_differences_floor(const std::vector<double>& downfloater_scores, int unpaired,
                                                      double next_score, int left_over, const DutchRules& rules);
    int misses_to_come(const int* wanting) const;
    bool loses_by_floor();
    std::optional<PenaltyVector> completion_floor();
    static RepeatCounts repeat_counts(const PenaltyVector& vector);
    static RepeatCounts pair_counts(const PairInfo& pair);
    RepeatCounts float_counts(int position) const;
    static long long counts_weight(const RepeatCounts& counts);
    static void add_counts(RepeatCounts& reached, long long weight);
    static void set_repeat_counts(PenaltyVector& vector, const RepeatCounts& counts);
    bool raise_differences(PenaltyVector& floor, const PenaltyVector& placed, int floats_left, bool mdps_may_float);
    bool raise_by_assignment(PenaltyVector& floor, const PenaltyVector& placed, int floats_left,
                             bool mdps_may_float);
    template <class StageAt>
    bool raise_sequence(StageAt& stage_at, const StagedAssignment& staged, std::size_t& index, int component,
                        std::vector<double> PenaltyVector::*sequence, std::vector<double> reached,
                        PenaltyVector& floor, bool& ended, bool* reached_best = nullptr);
    static std::vector<long long> digits_of(long long weight, std::size_t count);
    static long long entry_weight(std::optional<double> entry, const AssignmentStage& stage,
                                  const std::vector<double>& values);
    static void add_stage_entries(std::vector<double>& reached, long long weight, const AssignmentStage& stage,
                                  const std::vector<double>& values);
    static int compare_down_to(const std::vector<double>& a, const std::vector<double>& b, double lowest);
    static const Criterion& sequence_criterion(Chain chain, int component);
    static std::vector<double> PenaltyVector::*sequence_of(Chain chain, int component);
    static const std::optional<double>& entry_of(Chain chain, int component, const PairInfo& pair);
    static int row_of(const AssignmentKey& key, int position);
    static bool pair_open(const AssignmentKey& key, const StagedAssignment& staged, int row, int column);
    const StagedAssignment* first_stage_duals(const AssignmentKey& key) const;
    static long long reduced_pair_cost(const AssignmentKey& key, const Assignment& duals, int a, int b,
                                       long long weight);
    bool loses_on_differences(const AssignmentKey& key, const std::vector<double>& placed, const PairInfo& pair,
                              int a, int b) const;
    bool loses_on_counts(AssignmentKey key, Chain chain, const RepeatCounts& placed, const PairInfo& pair, int a,
                         int b) const;
    bool open_in_differences(const AssignmentKey& key, int a, int b) const;
    StagedAssignment* staged_assignment(const AssignmentKey& key);
    StagedAssignment* staged_to_the_end(const AssignmentKey& key);
    const StagedAssignment* finished_differences(AssignmentKey key) const;
    bool known_unassignable(const AssignmentKey& key) const;
    const AssignmentStage* next_stage(const AssignmentKey& key, StagedAssignment& staged, AssignmentCells& cells,
                                      std::size_t index);
    bool parent_start(const AssignmentKey& key, const StagedAssignment& staged, Assignment& start) const;
    AssignmentCells assignment_cells(const AssignmentKey& key);
    template <class Component>
    bool tied_before(const PenaltyVector& floor, Component PenaltyVector::*component) const;
    ColourMisses colour_misses(const std::vector<int>& waiting, int still_paired,
                               const std::vector<std::uint64_t>& free_residents_mask, int floats_left) const;
    void mdp_pairs_floor(const std::vector<int>& waiting, int still_paired,
                         const std::vector<std::uint64_t>& free_residents_mask, PenaltyVector& floor) const;
    std::optional<std::vector<double>> spread_differences(const std::vector<int>& waiting, int floats_left) const;
    static std::vector<double> pairs_of_least(std::vector<double> least, int stranded, int floats_left);
    static constexpr int sequences_in(Chain chain) { return chain == DIFFERENCES ? 1 : REPEAT_SEQUENCES; }

    BracketCandidates::Bracket& b_;
    const int f_;
    WalkState& w_;
    const PenaltyVector bound_;
    // Small enough for every floor, and among them those with residents of more than
    // one score.
    const bool small_ = b_.words <= WHOLE_FLOOR_WORDS;
    bool spread_residents_ = false;
    bool bar_set_ = false;
    Candidate bar_candidate_;
    std::vector<FloorMemo> floor_memo_;        // by depth of the states
    AssignmentKey floor_key_{};                // of the last floor worked out
    std::optional<PenaltyVector> remainder_floor_;  // of the remainder being walked
    bool differences_tied_ = false;            // whether its differences reached the best's
    SplitCheck* split_check_ = nullptr;        // of the walk over exchanges under way
    std::unordered_map<AssignmentKey, StagedAssignment, AssignmentKeyHash> assignments_, earlier_assignments_;
    std::size_t assignment_bytes_ = 0;  // of those asked for lately
};

}  // namespace quorvane
