// The search of one bracket for one number of downfloaters, shared by the units that
// carry it out: search.cpp walks the bracket in the rules' sequence and keeps
// the best candidates; bounds.cpp works out what a partial pairing can still
// reach (the floors), the bar a search may start from, and the proofs that the rest
// of the round can still be paired. Private to the search: its entry points are in
// dutch/dutch.h.
#pragma once

#include "pairing_engine/dutch/dutch.h"
#include "pairing_engine/matching.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quorvane {

// Pair facts by position pair, computed on first use: an open-addressing table from
// the pair's key to its slot in `facts`.
class PairFactsTable {
public:
    template <class Make>
    std::size_t slot(std::uint64_t key, Make&& make) {
        if (2 * (facts_.size() + 1) > keys_.size()) grow();
        std::size_t at = probe(key);
        if (keys_[at] == 0) {
            keys_[at] = key + 1;
            slots_[at] = static_cast<std::uint32_t>(facts_.size());
            facts_.push_back(make());
        }
        return slots_[at];
    }
    const PairInfo& operator[](std::size_t slot) const { return facts_[slot]; }

private:
    std::size_t probe(std::uint64_t key) const {
        const std::size_t mask = keys_.size() - 1;
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (keys_[at] != 0 && keys_[at] != key + 1) at = (at + 1) & mask;
        return at;
    }
    void grow() {
        std::vector<std::uint64_t> old_keys = std::move(keys_);
        std::vector<std::uint32_t> old_slots = std::move(slots_);
        keys_.assign(std::max<std::size_t>(1024, 2 * old_keys.size()), 0);
        slots_.assign(keys_.size(), 0);
        for (std::size_t i = 0; i < old_keys.size(); ++i) {
            if (old_keys[i] == 0) continue;
            const std::size_t at = probe(old_keys[i] - 1);
            keys_[at] = old_keys[i];
            slots_[at] = old_slots[i];
        }
    }

    std::vector<std::uint64_t> keys_;  // key + 1; 0 marks a free entry
    std::vector<std::uint32_t> slots_;
    std::vector<PairInfo> facts_;
};

// What every search of one bracket shares: players in rank order, compatibility as
// a bit matrix, and the pair facts.
struct BracketCandidates::Bracket {
    Bracket(Players bracket, MdpIds ids, const DutchContext& context, MayFloat may_float,
            int limit, int budget, BracketOutlook outlook)
        : players(std::move(bracket)), mdp_ids(std::move(ids)), context(context),
          may_float(std::move(may_float)), outlook(std::move(outlook)), limit(limit),
          budget(budget),
          n(static_cast<int>(players.size())), words((n + 63) / 64) {
        std::stable_sort(players.begin(), players.end(), ranks_before);
        std::vector<CompatibilityFacts> absolute;
        absolute.reserve(players.size());
        for (const PlayerState* player : players)
            absolute.push_back(compatibility_facts(*player, context));
        compatibility.assign(static_cast<std::size_t>(n) * words, 0);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (quorvane::compatible(absolute[i], absolute[j])) {
                    compatibility[i * words + j / 64] |= std::uint64_t(1) << (j % 64);
                    compatibility[j * words + i / 64] |= std::uint64_t(1) << (i % 64);
                }
    }

    bool compatible(int i, int j) const { return (compatibility[i * words + j / 64] >> (j % 64)) & 1; }

    // Slot of the facts of positions i < j, the higher-placed player first.
    std::size_t pair_facts(int i, int j) {
        return facts.slot(static_cast<std::uint64_t>(i) * n + j, [&] {
            return _pair_penalty(*players[i], *players[j], context);
        });
    }

    std::vector<Candidate> search(int float_target);

    // Who may meet whom once the downfloaters have reached the rest of the round:
    // the bracket's positions, then the players below in order, then the bye.
    bool meets(int a, int b) {
        if (meeting.empty()) build_meeting();
        return (meeting[a * meeting_words + b / 64] >> (b % 64)) & 1;
    }
    int meeting_size() const {
        return n + static_cast<int>(outlook.below.size()) + (outlook.bye_below ? 1 : 0);
    }
    void build_meeting();

    Players players;
    MdpIds mdp_ids;
    DutchContext context;
    MayFloat may_float;
    BracketOutlook outlook;
    int limit;
    int budget;
    int n;
    std::size_t words;
    bool completion_excluded = false;
    bool budget_spent = false;
    std::vector<std::uint64_t> compatibility;
    PairFactsTable facts;
    std::vector<std::uint64_t> meeting;
    std::size_t meeting_words = 0;
};

// One bracket and one number of downfloaters, walked in the rules' sequence (C.04.3
// B.3 to B.6 and D.1 to D.3). A homogeneous bracket puts its first `pairs` players in
// S1 and the others in S2; every transposition of S2 is tried, in lexicographic order,
// before the first exchange between S1 and S2, and the exchanges come in their own
// order. A heterogeneous bracket pairs its MDPs first (S1, as many as can be paired)
// with the residents (S2), and then pairs the remainder as a bracket of its own. Of
// equally good candidates the first in this sequence wins, so a branch that cannot
// beat the best so far is cut even when it could only equal it.
class BracketSearch {
public:
    BracketSearch(BracketCandidates::Bracket& bracket, int float_target, std::vector<char> may_float, bool barred);
    std::vector<Candidate> run();
    // Whether the search began with a bar and found nothing at least as good: the
    // pairing behind it was not one of its candidates, or the budget ran out first.
    bool bar_unmet() const { return bar_set_ && bests_ == 1; }
    bool out_of_budget() const { return nodes_ + work_ > b_.budget; }
    // The pairing behind the bar.
    const Candidate& bar_candidate() const { return bar_candidate_; }

private:
    // Score differences are never negative: a last entry below them all makes the
    // least vector above a given one.
    static constexpr double BELOW_EVERY_DIFFERENCE = -1.0;

    using Split = std::function<void(const std::vector<int>&, const std::vector<int>&)>;

    // Past this many nodes a search checks, before it goes deeper, that what it has
    // placed can still become a candidate satisfying C4, and first that the bracket
    // has such a candidate at all (unless one is found by then); a search that ends
    // sooner never pays for the checks. Once a candidate is known, only candidates
    // that can beat it count.
    static constexpr long CHECKS_AFTER_NODES = 1000;

    // The rest of the search as a matching, kept as proof that a candidate satisfying
    // C4 can still be reached: every player of `must` pairs with one of `open`,
    // `absorbed` players of `open` pair among themselves (a stand-in takes each), and
    // the rest of `open` float with `floated` into the rest of the round. Only the
    // absorbed players are not held to their own pairings, so without them the proof
    // is exact; pairing two players of it costs one augmenting search.
    struct Proof {
        PerfectCompletion matching;
        std::shared_ptr<const std::vector<int>> vertex_of;  // by bracket position
        int bests;  // the best candidates found when it was built

        bool pair(int a, int b) { return matching.pair((*vertex_of)[a], (*vertex_of)[b]); }
    };

    // A proof's matching counts in the budget as a node per vertex, and each pair made in
    // it as a node per this many vertices, up to a most: the searches with proofs spend
    // most of their time on them, though in a large field an augmenting search mostly
    // ends early.
    static constexpr int PROOF_VERTICES_PER_NODE = 8;
    static constexpr int MOST_NODES_PER_PROOF_PAIR = 32;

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

    // The settled states kept take about this many bytes at most; past it the store
    // begins anew.
    static constexpr std::size_t MOST_SETTLED_BYTES = std::size_t(24) << 20;

    // Above any count, taken both ways round, in the largest assignment; the same for
    // every key, so that a cell weighs the same in every state.
    static constexpr long long ASSIGNMENT_BASE = 2 * MOST_ASSIGNED + 1;

    // Preferences that must be missed: a player all of whose possible partners want
    // the colour he wants takes a pair with a miss, strong when both sides are strong.
    // Two such players may share a pair, an MDP shares his with a resident only.
    struct ColourMisses {
        int any = 0, strong = 0;
    };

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

    // The same pairs made in another order leave the same players free and floated, and
    // so the same completions: a state placed no better than a settled one is not
    // walked again. A walk and the players of S1 still to pair make the rest of the key.
    // Only states whose walk took some work are kept: the others cost no more to walk
    // again than to look up. Asked only in a long search of a bracket of up to 64
    // players, where the keys are small; a short search pays more for them than it spares.
    enum Walk : char { MDPS, TRANSPOSITIONS };

    // A bit per position for the players free, floated and of S1 still to pair.
    struct SettledKey {
        std::uint64_t free, floated, to_pair;
        Walk walk;

        bool operator==(const SettledKey& other) const {
            return free == other.free && floated == other.floated && to_pair == other.to_pair && walk == other.walk;
        }
    };

    struct SettledKeyHash {
        std::size_t operator()(const SettledKey& key) const {
            std::uint64_t hash = key.walk;
            for (std::uint64_t word : {key.free, key.floated, key.to_pair})
                hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(hash ^ (hash >> 29));
        }
    };

    static constexpr long SETTLED_AFTER_WORK = 4;

    struct Pair {
        int a, b;
        std::size_t facts;
    };

    static constexpr int NO_WISH = -1;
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

    // The walk in the rules' sequence (search.cpp).
    bool settle_single_floaters();
    bool only_missable_float();
    bool pairs_mdps(int paired_mdps, int pairs) const;
    std::vector<int> unplaced(const std::vector<int>& players) const;
    void walk_exchanges(const std::vector<int>& players, int upper, bool limbo, const Split& visit);
    template <class Visit>
    void choose_down(int upper, int size, int k, int difference, int sum, bool limbo, std::vector<int>& down,
                     std::vector<int>& up, std::vector<char>& moved, Visit& visit);
    template <class Visit>
    void choose_up(int upper, int size, int k, int target, int from, bool limbo, std::vector<int>& up,
                   std::vector<char>& moved, Visit& visit);
    void pair_mdps(const std::vector<int>& s1, std::size_t next, int remainder_pairs,
                   const Proof* proof = nullptr);
    template <class WalkOn>
    void unless_settled(Walk walk, const std::vector<int>& s1, std::size_t next, const WalkOn& walk_on);
    void settle(const SettledKey& key);
    static std::size_t bytes_of(const PenaltyVector& placed);
    void walk_mdps(const std::vector<int>& s1, std::size_t next, int remainder_pairs, const Proof* proof);
    void pair_homogeneous(const std::vector<int>& players, int pairs);
    void transpose(const std::vector<int>& s1, const std::vector<int>& s2, std::size_t next,
                   const Proof* proof = nullptr);
    void walk_transpositions(const std::vector<int>& s1, const std::vector<int>& s2, std::size_t next,
                             const Proof* proof);
    void push_pair(int a, int b);
    void pop_pair();
    bool float_all(const std::vector<int>& players);
    void unfloat_all(const std::vector<int>& players);
    void record();

    // The bounds: floors, the bar and the proofs (bounds.cpp).
    static PenaltyVector perfect_penalty(const BracketCandidates::Bracket& bracket, int float_target);
    static std::vector<double> next_differences_floor(const std::vector<double>& downfloater_scores, int unpaired,
                                                      double next_score, int left_over, const DutchRules& rules);
    void bar_by_assignment();
    bool checking();
    void check_bracket();
    bool proof_due();
    bool may_still_float(int position);
    bool pair_in(Proof& proof, int a, int b);
    std::optional<Proof> proof_of(const std::vector<int>& must, const std::vector<int>& open,
                                  const std::vector<int>& floated, int absorbed);
    bool bracket_completes(const std::vector<int>& must, const std::vector<int>& open, int absorbed) const;
    bool completes(const std::vector<int>& must, const std::vector<int>& open,
                   const std::vector<int>& floated, int absorbed);
    bool cannot_win();
    int misses_to_come(const int* wanting) const;
    bool loses_by_floor();
    bool floor_remainder();
    bool pair_loses_by_duals(int a, int b) const;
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
    bool split_may_pair(const std::vector<char>& moved, int k, bool choosing_up);
    bool limbo_loses(int upper, const std::vector<char>& moved, int still_up) const;

    bool may_float(int position) const { return may_float_.empty() || may_float_[position]; }
    // Besides the nodes, the budget counts the work that costs more than a node, each
    // where it is done: a floor as a node, a stage's assignment by its cells, a proof by
    // its vertices, and a candidate's look at the rest of the round as a node per player
    // it matched. In a bracket of many MDPs and scores, or of many downfloaters, they
    // are most of the work.
    bool stopped() { return done_ || nodes_ + work_ > b_.budget || cannot_win(); }
    // The placed, paired and floated players change as a stack of states.
    void enter_state() {
        earlier_states_.push_back(state_);
        state_ = ++last_state_;
    }
    void leave_state() {
        state_ = earlier_states_.back();
        earlier_states_.pop_back();
    }
    static constexpr int sequences_in(Chain chain) { return chain == DIFFERENCES ? 1 : REPEAT_SEQUENCES; }
    bool is_resident(int position) const { return (resident_bits_[position / 64] >> (position % 64)) & 1; }
    // Two players of the bracket may be paired: compatible, and not both MDPs (those
    // not paired with residents float on).
    bool may_meet(int a, int b) const { return b_.compatible(a, b) && (is_resident(a) || is_resident(b)); }
    bool is_free(int position) const { return (free_[position / 64] >> (position % 64)) & 1; }
    void set_free(int position, bool free) {
        const std::uint64_t bit = std::uint64_t(1) << (position % 64);
        free_[position / 64] = free ? free_[position / 64] | bit : free_[position / 64] & ~bit;
    }
    // Players still to be placed, by the colour they want (White 0, Black 1).
    void count_unplaced(int position, int change) {
        unplaced_ += change;
        if (wish_[position] == NO_WISH) return;
        unplaced_wanting_[wish_[position]] += change;
        if (strong_[position]) unplaced_strong_[wish_[position]] += change;
    }

    BracketCandidates::Bracket& b_;
    const int f_;
    std::vector<char> may_float_;
    const bool barred_;  // whether a pairing of the bracket may set a bar before the walk
    bool bar_set_ = false;
    Candidate bar_candidate_;
    const PenaltyVector bound_;
    std::vector<int> mdps_, residents_;  // positions, in rank order
    // Small enough for every floor, and among them those with residents of more than
    // one score.
    const bool small_ = b_.words <= WHOLE_FLOOR_WORDS;
    bool spread_residents_ = false;
    std::vector<int> wish_;              // by position: 0 White, 1 Black, or NO_WISH
    std::vector<char> strong_;           // by position: the wish is strong or absolute
    int unplaced_ = 0;
    int unplaced_wanting_[2] = {0, 0};
    int unplaced_strong_[2] = {0, 0};
    std::vector<char> placed_;
    std::vector<std::uint64_t> free_;           // bit per position: neither paired nor floated
    std::vector<std::uint64_t> resident_bits_;  // bit per position
    std::vector<std::uint64_t> upfloated_[2];  // bit per position: floated up 1 or 2 rounds back
    std::vector<char> downfloated_[2];         // by position: floated down 1 or 2 rounds back
    int paired_mdps_ = 0;                      // of the present walk over the MDPs
    long state_ = 0;                           // of the placed, paired and floated players
    long last_state_ = 0;
    std::vector<long> earlier_states_;
    std::vector<FloorMemo> floor_memo_;        // by depth of the states
    AssignmentKey floor_key_{};                // of the last floor worked out
    std::optional<PenaltyVector> remainder_floor_;  // of the remainder being walked
    bool differences_tied_ = false;            // whether its differences reached the best's
    SplitCheck* split_check_ = nullptr;        // of the walk over exchanges under way
    std::unordered_map<AssignmentKey, StagedAssignment, AssignmentKeyHash> assignments_, earlier_assignments_;
    std::size_t assignment_bytes_ = 0;  // of those asked for lately
    // The least placed totals of the settled states, by key.
    std::unordered_map<SettledKey, PenaltyVector, SettledKeyHash> settled_;
    std::size_t settled_bytes_ = 0;
    std::vector<Pair> pairs_;
    std::vector<int> floats_;
    Totals totals_;
    std::optional<PenaltyVector> best_;
    std::vector<Candidate> found_;
    long nodes_ = 0;
    long work_ = 0;  // the work counted besides the nodes, in nodes
    bool done_ = false;
    bool bracket_checked_ = false;
    int bests_ = 0;
    long last_proof_at_ = 0;
};

}  // namespace quorvane
