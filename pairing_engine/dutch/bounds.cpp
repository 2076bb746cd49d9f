// The bounds of a bracket search: the least vector a partial pairing can still reach
// (its floor), worked out from what is placed, from what the free players must still
// add and from least-cost assignments of them; and the bar a search asked for its best
// candidate starts from. A branch whose floor does not beat the best is not walked.
#include "pairing_engine/dutch/bounds.h"

#include "pairing_engine/colours.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace quorvane {

BracketBounds::BracketBounds(BracketCandidates::Bracket& bracket, int float_target, WalkState& walk)
    : b_(bracket), f_(float_target), w_(walk), bound_(perfect_penalty(bracket, float_target)) {
    for (int resident : walk.residents)
        if (bracket.players[resident]->pairing_score() != bracket.players[walk.residents.front()]->pairing_score())
            spread_residents_ = small_;
}

// ---- What a bracket can reach at best -----------------------------------------------

// Each MDP paired meets a resident, at best the highest. Each MDP the next bracket
// receives pairs at most one more of its players, and the players it leaves
// unpaired keep the parity of its size; at best every MDP is paired there, and
// each player left over counts one point (A.8).
PenaltyVector BracketBounds::perfect_penalty(const BracketCandidates::Bracket& bracket, int float_target) {
    PenaltyVector bound = _perfect_penalty(bracket.players, float_target);
    double highest_resident = 0.0;
    std::vector<double> scores;
    for (const PlayerState* player : bracket.players) {
        scores.push_back(player->pairing_score());
        if (!bracket.mdp_ids.count(player->tpn))
            highest_resident = std::max(highest_resident, player->pairing_score());
    }
    std::sort(scores.begin(), scores.end(), std::greater<>());
    scores.resize(scores.size() - std::min<std::size_t>(std::max(float_target, 0), scores.size()));
    for (const PlayerState* player : bracket.players) {
        if (!bracket.mdp_ids.count(player->tpn)) continue;
        const auto paired = std::find(scores.begin(), scores.end(), player->pairing_score());
        if (paired == scores.end()) continue;
        bound.c7_pairs.push_back(*paired - highest_resident);
        scores.erase(paired);
    }
    std::sort(bound.c7_pairs.begin(), bound.c7_pairs.end(), std::greater<>());

    const BracketOutlook& outlook = bracket.outlook;
    if (outlook.next_bracket) {
        const int parity = (float_target + outlook.next_residents) % 2;
        const int alone = outlook.next_bracket({}).unpaired;
        bound.c8 = std::max(parity, alone - float_target);
        if (bound.c8 % 2 != parity) ++bound.c8;
        // Downfloaters left over below are left to the floors: a candidate that meets
        // the bound ends the search, and ending it sooner would keep fewer candidates
        // for the brackets below to fall back on.
        bound.c8_differences =
            next_differences_floor(bound.c7, bound.c8, outlook.next_score, 0, bracket.context.rules);
    }
    return bound;
}

// With these downfloaters' scores and this many players left unpaired below, the
// next bracket's score differences are at least each downfloater's difference to
// its score and a point for each player left over: a downfloater left over there
// turns his difference into one a point larger, which only loses. Of them, at
// least `left_over` are downfloaters, at best those of the smallest differences.
std::vector<double> BracketBounds::next_differences_floor(const std::vector<double>& downfloater_scores, int unpaired,
                                                          double next_score, int left_over, const DutchRules& rules) {
    std::vector<double> differences;
    for (double score : downfloater_scores) differences.push_back(score - next_score);
    std::sort(differences.begin(), differences.end());
    left_over = std::min(left_over, static_cast<int>(differences.size()));
    for (int k = 0; k < left_over; ++k) differences[k] += 1.0;
    // Under the 2025 rules the downfloaters paired there add nothing.
    if (rules.from_2025()) differences.resize(left_over);
    differences.insert(differences.end(), std::max(0, unpaired - left_over), 1.0);
    std::sort(differences.begin(), differences.end(), std::greater<>());
    return differences;
}

// ---- The bar ------------------------------------------------------------------------

// A search asked for its best candidate alone may start from the vector of any of
// its candidates as if it were the best so far, just above it: only candidates at
// least as good are walked to, and among them the rules' order still decides. The
// pairing taken is one made of the cells that every stage of the assignments left
// open, the least of the relaxation wherever one exists, with every MDP paired; it
// is a candidate when its downfloaters leave the rest of the round pairable (C4).
void BracketBounds::bar_by_assignment() {
    if (b_.limit != 1 || b_.words != 1) return;
    if (!spread_residents_ && w_.mdps.empty()) return;  // no floors, so a bar would cut nothing
    if (!staged_to_the_end({w_.free[0], f_, false, DIFFERENCES})) return;
    const AssignmentKey key{w_.free[0], f_, false, TIED_REPEATS};
    const StagedAssignment* staged = staged_to_the_end(key);
    if (!staged) return;
    std::vector<int> field;  // positions by row; the stand-ins follow
    for (std::uint64_t open = w_.free[0]; open; open &= open - 1) field.push_back(__builtin_ctzll(open));
    const int players = static_cast<int>(field.size());
    const int size = players + f_;
    Adjacency adjacency(static_cast<std::size_t>(size));
    for (int u = 0; u < size; ++u)
        for (int v = u + 1; v < size; ++v)
            if (pair_open(key, *staged, u, v)) {
                adjacency[u].push_back(v);
                adjacency[v].push_back(u);
            }
    const Matching matching = maximum_matching(size, adjacency);
    if (std::count(matching.begin(), matching.end(), -1) != 0) return;
    Totals pairing = w_.totals;
    Candidate candidate;
    for (int row = 0; row < players; ++row) {
        const int partner = matching[row];
        if (partner >= players) {
            pairing.add_float(*b_.players[field[row]], b_.mdp_ids);
            candidate.downfloaters.push_back(b_.players[field[row]]);
        } else if (row < partner) {
            const PairInfo& pair = b_.facts[b_.pair_facts(field[row], field[partner])];
            pairing.add_pair(pair);
            candidate.pairs.emplace_back(pair.white, pair.black);
        }
    }
    if (b_.outlook.rest_pairable && !b_.outlook.rest_pairable(candidate.downfloaters)) return;
    candidate.penalty = pairing.vector(f_);
    if (b_.outlook.next_bracket) {
        NextBracket next = b_.outlook.next_bracket(candidate.downfloaters);
        candidate.penalty.c8 = next.unpaired;
        candidate.penalty.c8_differences = std::move(next.score_differences);
    }
    PenaltyVector bar = candidate.penalty;
    bar.c21.push_back(BELOW_EVERY_DIFFERENCE);
    bar_candidate_ = std::move(candidate);
    w_.best = std::move(bar);
    ++w_.bests;  // what was kept for the best so far, floors and proofs, is stale
    bar_set_ = true;
}

// ---- Floors -------------------------------------------------------------------------

// Every component only grows as the pairing is completed.
bool BracketBounds::cannot_win() {
    if (!w_.best) return false;
    if (remainder_floor_ && compare(*remainder_floor_, *w_.best) >= 0) return true;
    return w_.totals.compare_floor_to(f_, bound_.c7, bound_.c8, bound_.c8_differences,
                                    misses_to_come(w_.unplaced_wanting), misses_to_come(w_.unplaced_strong),
                                    *w_.best) >= 0 ||
           loses_by_floor();
}

// Of the players still unplaced, at most one per board gets White and one Black,
// and at best every downfloater still to come is one who would be disappointed.
int BracketBounds::misses_to_come(const int* wanting) const {
    const int floats_left = f_ - static_cast<int>(w_.floats.size());
    const int boards = (w_.unplaced - floats_left) / 2;
    return std::max({0, wanting[0] - boards - floats_left, wanting[1] - boards - floats_left});
}

// The least vector any completion of the present state can reach, beyond what
// the totals and the bracket's bound give. Worked out once per state of the search,
// and only where the bracket has MDPs or residents of different scores.
// A state undone returns to its earlier one, so each depth keeps its own answer.
bool BracketBounds::loses_by_floor() {
    const std::size_t depth = w_.earlier_states.size();
    if (floor_memo_.size() <= depth) floor_memo_.resize(depth + 1);
    FloorMemo& memo = floor_memo_[depth];
    if (memo.state == w_.state && memo.bests == w_.bests) return memo.loses;
    memo.state = w_.state;
    memo.bests = w_.bests;
    memo.loses = false;
    if (spread_residents_ || std::any_of(w_.mdps.begin(), w_.mdps.end(), [this](int mdp) { return w_.is_free(mdp); })) {
        ++w_.work;
        const std::optional<PenaltyVector> floor = completion_floor();
        memo.loses = !floor || compare(*floor, *w_.best) >= 0;
        memo.duals = floor && !memo.loses && floor->downfloaters == w_.best->downfloaters && floor->c7 == w_.best->c7;
        memo.repeat_duals = floor && !memo.loses && tied_before(*floor, &PenaltyVector::c12);
        memo.differences_key = floor_key_;
        memo.repeats_chain = differences_tied_ ? TIED_REPEATS : REPEATS;
        if (memo.duals || memo.repeat_duals) {
            const PenaltyVector placed = w_.totals.vector(f_);
            memo.placed_differences = placed.c7_pairs;
            memo.placed_counts = repeat_counts(placed);
        }
    }
    return memo.loses;
}

// With the MDPs placed, the remainder's residents share one score and take no floors
// of their own. One floor of the whole remainder, where it begins, bounds every
// candidate of it: the walk is spared when the MDPs' pairs already lose, and ends
// once a candidate reaches that floor. False when the remainder is not to be walked.
bool BracketBounds::floor_remainder() {
    if (!w_.best || !small_ || spread_residents_) return true;
    ++w_.work;
    remainder_floor_ = completion_floor();
    return remainder_floor_ && compare(*remainder_floor_, *w_.best) < 0;
}

// Whether pairing a with b leaves only completions that lose to the best, judged by
// the first stage of an assignment of the present state, before any floor of the
// pair's own state. A completion with the pair uses its two cells, so it weighs at
// least the least weight and their reduced costs: the potentials bound every
// completion at once. Asked where the present floor equals the best up to the pairs'
// score differences (C7), judged by their assignment; or up to the
// counts of C12 to C17, judged by theirs.
bool BracketBounds::pair_loses_by_duals(int a, int b) const {
    const std::size_t depth = w_.earlier_states.size();
    if (!w_.best || b_.words != 1 || depth >= floor_memo_.size() || !w_.may_meet(a, b)) return false;
    const FloorMemo& memo = floor_memo_[depth];
    if (memo.state != w_.state || memo.bests != w_.bests) return false;
    const PairInfo& pair = b_.facts[b_.pair_facts(std::min(a, b), std::max(a, b))];
    return (memo.duals && loses_on_differences(memo.differences_key, memo.placed_differences, pair, a, b)) ||
           (memo.repeat_duals &&
            loses_on_counts(memo.differences_key, memo.repeats_chain, memo.placed_counts, pair, a, b));
}

// Nothing when no completion is possible at all.
std::optional<PenaltyVector> BracketBounds::completion_floor() {
    std::vector<int> waiting;
    int placed_mdps = 0;
    for (int mdp : w_.mdps) {
        if (w_.placed[mdp]) ++placed_mdps;
        else if (w_.is_free(mdp)) waiting.push_back(mdp);
    }
    const int still_paired = std::min(w_.paired_mdps - placed_mdps, static_cast<int>(waiting.size()));
    const int waiting_count = static_cast<int>(waiting.size());
    const int floats_left = f_ - static_cast<int>(w_.floats.size());
    const bool mdps_may_float = still_paired < waiting_count;
    floor_key_ = {b_.words == 1 ? w_.free[0] : 0, floats_left, mdps_may_float, DIFFERENCES};
    differences_tied_ = false;
    if (b_.words == 1 && known_unassignable(floor_key_)) return std::nullopt;
    std::vector<std::uint64_t> free_residents_mask(b_.words);
    for (std::size_t w = 0; w < b_.words; ++w) free_residents_mask[w] = w_.free[w] & w_.resident_bits[w];

    const PenaltyVector placed = w_.totals.vector(f_);
    PenaltyVector floor = placed;
    std::vector<double> spread_pairs;
    if (spread_residents_) {
        const std::optional<std::vector<double>> more = spread_differences(waiting, floats_left);
        if (!more) return std::nullopt;
        spread_pairs = floor.c7_pairs;
        spread_pairs.insert(spread_pairs.end(), more->begin(), more->end());
        std::sort(spread_pairs.begin(), spread_pairs.end(), std::greater<>());
    }
    mdp_pairs_floor(waiting, still_paired, free_residents_mask, floor);

    // The limbo still to float, and the residents' downfloaters still to come.
    const int limbo = waiting_count - still_paired;
    for (int i = 0; i < limbo; ++i) floor.c7.push_back(b_.players[waiting[waiting_count - 1 - i]]->pairing_score());
    int resident_floats = floats_left - limbo;
    for (auto at = w_.residents.rbegin(); at != w_.residents.rend() && resident_floats > 0; ++at)
        if (w_.is_free(*at) && w_.may_float(*at)) {
            floor.c7.push_back(b_.players[*at]->pairing_score());
            --resident_floats;
        }
    if (resident_floats > 0) return std::nullopt;  // too few left who may float
    for (const Criterion& criterion : CRITERIA)
        if (criterion.sequence)
            std::sort((floor.*criterion.sequence).begin(), (floor.*criterion.sequence).end(), std::greater<>());
    if (compare_sequences(spread_pairs, floor.c7_pairs) > 0) floor.c7_pairs = std::move(spread_pairs);
    if (compare_sequences(bound_.c7, floor.c7) > 0) floor.c7 = bound_.c7;
    floor.c8 = bound_.c8;
    floor.c8_differences = bound_.c8_differences;
    if (b_.outlook.next_bracket) {
        // Downfloaters meet residents only there, each pair holding one resident at
        // least: those beyond the residents are left over.
        const int left_over = std::max(0, f_ - b_.outlook.next_residents);
        floor.c8 = std::max(floor.c8, left_over);
        floor.c8_differences =
            next_differences_floor(floor.c7, floor.c8, b_.outlook.next_score, left_over, b_.context.rules);
    }
    const ColourMisses misses = colour_misses(waiting, still_paired, free_residents_mask, floats_left);
    floor.c12 += std::max(misses_to_come(w_.unplaced_wanting), misses.any);
    floor.c13 += std::max(misses_to_come(w_.unplaced_strong), misses.strong);
    if (b_.words == 1 && tied_before(floor, &PenaltyVector::c7_pairs) &&
        !raise_differences(floor, placed, floats_left, mdps_may_float))
        return std::nullopt;
    if (b_.words == 1 && tied_before(floor, &PenaltyVector::c12) &&
        !raise_by_assignment(floor, placed, floats_left, mdps_may_float))
        return std::nullopt;
    return floor;
}

BracketBounds::RepeatCounts BracketBounds::repeat_counts(const PenaltyVector& vector) {
    RepeatCounts counts{};
    for (std::size_t k = 0; k < REPEAT_COUNTS; ++k) counts[k] = vector.*CRITERIA[FIRST_REPEAT_COUNT + k].count;
    return counts;
}

BracketBounds::RepeatCounts BracketBounds::pair_counts(const PairInfo& pair) {
    RepeatCounts counts{};
    for (std::size_t k = 0; k < REPEAT_COUNTS; ++k)
        if (const auto adds = CRITERIA[FIRST_REPEAT_COUNT + k].pair_count) counts[k] = pair.*adds;
    return counts;
}

// What a resident floating down adds: his repeated downfloats.
BracketBounds::RepeatCounts BracketBounds::float_counts(int position) const {
    RepeatCounts counts{};
    for (std::size_t k = 0; k < REPEAT_COUNTS; ++k)
        if (const int back = CRITERIA[FIRST_REPEAT_COUNT + k].repeats_downfloat_of)
            counts[k] = w_.downfloated[back - 1][position];
    return counts;
}

// The counts as one weight, a digit each, the highest criterion first.
long long BracketBounds::counts_weight(const RepeatCounts& counts) {
    long long weight = 0;
    for (int count : counts) weight = weight * ASSIGNMENT_BASE + count;
    return weight;
}

// Adds to counts those that an assignment of the counts' weight gives a completion
// (half the weight, rounded up: pairs are taken both ways round).
void BracketBounds::add_counts(RepeatCounts& reached, long long weight) {
    const std::vector<long long> more = digits_of((weight + 1) / 2, reached.size());
    for (std::size_t k = 0; k < reached.size(); ++k) reached[k] += static_cast<int>(more[k]);
}

void BracketBounds::set_repeat_counts(PenaltyVector& vector, const RepeatCounts& counts) {
    for (std::size_t k = 0; k < REPEAT_COUNTS; ++k) vector.*CRITERIA[FIRST_REPEAT_COUNT + k].count = counts[k];
}

// ---- Floors by least-cost assignments -----------------------------------------------

// The pairs' score differences (C7). False when no completion is possible.
bool BracketBounds::raise_differences(PenaltyVector& floor, const PenaltyVector& placed, int floats_left,
                                      bool mdps_may_float) {
    const AssignmentKey key{w_.free[0], floats_left, mdps_may_float, DIFFERENCES};
    StagedAssignment* staged = staged_assignment(key);
    if (!staged) return true;
    AssignmentCells cells;
    auto stage_at = [&](std::size_t index) { return next_stage(key, *staged, cells, index); };
    std::size_t index = 0;
    bool ended = false;
    bool reached_best = false;
    if (!raise_sequence(stage_at, *staged, index, 0, &PenaltyVector::c7_pairs, placed.c7_pairs, floor, ended,
                        &reached_best))
        return false;
    differences_tied_ = reached_best && staged->finished;
    return true;
}

// C12 to C21. False when no completion is possible.
bool BracketBounds::raise_by_assignment(PenaltyVector& floor, const PenaltyVector& placed, int floats_left,
                                        bool mdps_may_float) {
    const AssignmentKey key{w_.free[0], floats_left, mdps_may_float, differences_tied_ ? TIED_REPEATS : REPEATS};
    StagedAssignment* staged = staged_assignment(key);
    if (!staged) return true;
    AssignmentCells cells;
    auto stage_at = [&](std::size_t index) { return next_stage(key, *staged, cells, index); };

    const std::optional<long long> counts_weight = stage_at(0)->weight;
    if (!counts_weight) return false;
    RepeatCounts reached = repeat_counts(placed);
    add_counts(reached, *counts_weight);
    if (reached < repeat_counts(floor)) return true;
    set_repeat_counts(floor, reached);
    if (*counts_weight % 2 != 0) return true;

    std::size_t index = 1;
    for (int component = 0; component < REPEAT_SEQUENCES; ++component) {
        const auto sequence = sequence_of(REPEATS, component);
        if (!tied_before(floor, sequence)) return true;
        bool ended = false;
        if (!raise_sequence(stage_at, *staged, index, component, sequence, placed.*sequence, floor, ended))
            return false;
        if (ended) return true;
    }
    return true;
}

// Raises floor.*sequence to what the stages of one sequence reach from `index` on,
// added to what is placed. `ended` when the stages after it cannot count: one was
// odd, or the outcome against the best is decided. False when no completion is
// possible.
template <class StageAt>
bool BracketBounds::raise_sequence(StageAt& stage_at, const StagedAssignment& staged, std::size_t& index, int component,
                                   std::vector<double> PenaltyVector::*sequence, std::vector<double> reached,
                                   PenaltyVector& floor, bool& ended, bool* reached_best) {
    bool whole = true, decided = false;
    while (whole && !decided) {
        const AssignmentStage* stage = stage_at(index);
        if (!stage || stage->component != component) break;
        ++index;
        if (!stage->weight) return false;
        const std::vector<double>& values = staged.values[component];
        add_stage_entries(reached, *stage->weight, *stage, values);
        whole = *stage->weight % 2 == 0;
        // Once the values so far differ from the best's, the rest cannot change the outcome.
        decided = compare_down_to(reached, (*w_.best).*sequence, values[stage->first + stage->count - 1]) != 0;
    }
    ended = !whole || decided;
    if (reached_best) *reached_best = reached == (*w_.best).*sequence;
    if (compare_sequences(reached, floor.*sequence) < 0) {
        ended = true;
        return true;
    }
    floor.*sequence = std::move(reached);
    return true;
}

std::vector<long long> BracketBounds::digits_of(long long weight, std::size_t count) {
    std::vector<long long> digits(count, 0);
    for (std::size_t k = count; k-- > 1;) {
        digits[k] = weight % ASSIGNMENT_BASE;
        weight /= ASSIGNMENT_BASE;
    }
    if (count > 0) digits[0] = weight;
    return digits;
}

// A stage's weight of a cell whose pair adds `entry` (or nothing): a digit per value
// of the stage, one where the entry is that value.
long long BracketBounds::entry_weight(std::optional<double> entry, const AssignmentStage& stage,
                                      const std::vector<double>& values) {
    long long weight = 0;
    for (std::size_t k = stage.first; k < stage.first + stage.count; ++k)
        weight = weight * ASSIGNMENT_BASE + (entry && *entry == values[k] ? 1 : 0);
    return weight;
}

// Adds to a descending sequence the entries that an assignment of a stage's weight
// gives a completion (half the weight, rounded up: pairs are taken both ways round),
// keeping it descending.
void BracketBounds::add_stage_entries(std::vector<double>& reached, long long weight, const AssignmentStage& stage,
                                      const std::vector<double>& values) {
    const std::vector<long long> entries = digits_of((weight + 1) / 2, stage.count);
    for (std::size_t k = 0; k < stage.count; ++k)
        reached.insert(reached.end(), static_cast<std::size_t>(entries[k]), values[stage.first + k]);
    std::sort(reached.begin(), reached.end(), std::greater<>());
}

// Two descending sequences compared on their entries down to a value.
int BracketBounds::compare_down_to(const std::vector<double>& a, const std::vector<double>& b, double lowest) {
    auto down_to = [lowest](const std::vector<double>& entries) {
        return std::vector<double>(entries.begin(), std::find_if(entries.begin(), entries.end(),
                                                                 [lowest](double entry) { return entry < lowest; }));
    };
    return compare_sequences(down_to(a), down_to(b));
}

const Criterion& BracketBounds::sequence_criterion(Chain chain, int component) {
    return CRITERIA[chain == DIFFERENCES ? criterion_at(&PenaltyVector::c7_pairs)
                                         : FIRST_REPEAT_SEQUENCE + static_cast<std::size_t>(component)];
}

std::vector<double> PenaltyVector::*BracketBounds::sequence_of(Chain chain, int component) {
    return sequence_criterion(chain, component).sequence;
}

// What a pair adds to a sequence: nothing, or one entry.
const std::optional<double>& BracketBounds::entry_of(Chain chain, int component, const PairInfo& pair) {
    return pair.*sequence_criterion(chain, component).pair_entry;
}

// A free player's row (and column) in the assignment of a key.
int BracketBounds::row_of(const AssignmentKey& key, int position) {
    return __builtin_popcountll(key.free & ((std::uint64_t(1) << position) - 1));
}

// Whether the cells of two rows, both ways round, are still open in the stages of a key.
bool BracketBounds::pair_open(const AssignmentKey& key, const StagedAssignment& staged, int row, int column) {
    const auto size = static_cast<std::size_t>(__builtin_popcountll(key.free) + key.floats_left);
    auto open = [&](std::size_t cell) { return (staged.open[cell / 64] >> (cell % 64)) & 1; };
    return open(static_cast<std::size_t>(row) * size + column) && open(static_cast<std::size_t>(column) * size + row);
}

// The stages of a key whose first stage has an assignment and kept its potentials.
const BracketBounds::StagedAssignment* BracketBounds::first_stage_duals(const AssignmentKey& key) const {
    const auto kept = assignments_.find(key);
    if (kept == assignments_.end() || kept->second.stages.empty() || !kept->second.stages.front().weight ||
        kept->second.first_duals.row_potential.empty())
        return nullptr;
    return &kept->second;
}

// The reduced costs of a pair's two cells, each of this weight, under the potentials.
long long BracketBounds::reduced_pair_cost(const AssignmentKey& key, const Assignment& duals, int a, int b,
                                           long long weight) {
    const int row_a = row_of(key, a), row_b = row_of(key, b);
    return (weight - duals.row_potential[row_a] - duals.column_potential[row_b]) +
           (weight - duals.row_potential[row_b] - duals.column_potential[row_a]);
}

// Pairing a with b judged by a state's first stage of the differences (key), or of
// the counts (the same key in the other chain), with what that state had placed.
bool BracketBounds::loses_on_differences(const AssignmentKey& key, const std::vector<double>& placed,
                                         const PairInfo& pair, int a, int b) const {
    const StagedAssignment* staged = first_stage_duals(key);
    if (!staged) return false;
    const AssignmentStage& stage = staged->stages.front();
    const std::vector<double>& values = staged->values[0];
    const long long weight = entry_weight(entry_of(DIFFERENCES, 0, pair), stage, values);
    const long long reduced = reduced_pair_cost(key, staged->first_duals, a, b, weight);
    if (reduced <= 0) return false;
    std::vector<double> reached = placed;
    add_stage_entries(reached, *stage.weight + reduced, stage, values);
    return compare_down_to(reached, w_.best->c7_pairs, values[stage.count - 1]) > 0;
}

bool BracketBounds::loses_on_counts(AssignmentKey key, Chain chain, const RepeatCounts& placed, const PairInfo& pair,
                                    int a, int b) const {
    key.chain = chain;
    const StagedAssignment* staged = first_stage_duals(key);
    if (!staged) return false;
    // The potentials hold for the cells the differences left open only.
    if (chain == TIED_REPEATS && !open_in_differences(key, a, b)) return false;
    const long long reduced = reduced_pair_cost(key, staged->first_duals, a, b, counts_weight(pair_counts(pair)));
    if (reduced <= 0) return false;
    RepeatCounts reached = placed;
    add_counts(reached, *staged->stages.front().weight + reduced);
    return reached > repeat_counts(*w_.best);
}

// Whether both cells of a pair are among those the differences' stages left open.
bool BracketBounds::open_in_differences(const AssignmentKey& key, int a, int b) const {
    const StagedAssignment* differences = finished_differences(key);
    return differences && pair_open(key, *differences, row_of(key, a), row_of(key, b));
}

// The stages of a key, kept or begun; nothing when its assignment is too large.
BracketBounds::StagedAssignment* BracketBounds::staged_assignment(const AssignmentKey& key) {
    if (__builtin_popcountll(key.free) + key.floats_left > MOST_ASSIGNED) return nullptr;
    const auto kept = assignments_.find(key);
    if (kept != assignments_.end()) return &kept->second;
    // Keys not asked for since the last turn are dropped at the next.
    if (assignment_bytes_ > MOST_ASSIGNMENT_BYTES) {
        earlier_assignments_ = std::move(assignments_);
        assignments_.clear();
        assignment_bytes_ = 0;
    }
    // Its open cells, the potentials of its first stage, a few stages and values.
    const auto size = static_cast<std::size_t>(__builtin_popcountll(key.free) + key.floats_left);
    assignment_bytes_ += sizeof(AssignmentKey) + sizeof(StagedAssignment) + size * size / 8 +
                         2 * size * sizeof(long long) + 512;
    StagedAssignment& staged = assignments_[key];
    const auto earlier = earlier_assignments_.find(key);
    if (earlier != earlier_assignments_.end()) {
        staged = std::move(earlier->second);
        earlier_assignments_.erase(earlier);
    }
    return &staged;
}

// The stages of a key, all worked out; nothing when it has no assignment.
BracketBounds::StagedAssignment* BracketBounds::staged_to_the_end(const AssignmentKey& key) {
    StagedAssignment* staged = staged_assignment(key);
    if (!staged) return nullptr;
    AssignmentCells cells;
    for (std::size_t index = 0;; ++index) {
        const AssignmentStage* stage = next_stage(key, *staged, cells, index);
        if (!stage) break;
        if (!stage->weight) return nullptr;
    }
    return staged;
}

// The differences' stages of a key, all worked out: where they reach the best's,
// their open cells hold every completion that can still beat it.
const BracketBounds::StagedAssignment* BracketBounds::finished_differences(AssignmentKey key) const {
    key.chain = DIFFERENCES;
    for (const auto* kept : {&assignments_, &earlier_assignments_}) {
        const auto found = kept->find(key);
        if (found != kept->end() && found->second.finished && !found->second.open.empty()) return &found->second;
    }
    return nullptr;
}

// Whether the free players of a key are already known to have no assignment, so
// that no completion is possible: many states of a search are of players who cannot
// all be placed, and this spares their floors the rest of the work.
bool BracketBounds::known_unassignable(const AssignmentKey& key) const {
    const auto kept = assignments_.find(key);
    return kept != assignments_.end() && !kept->second.stages.empty() && !kept->second.stages.front().weight;
}

// The stage at `index`, worked out (with those before it) if no search has needed it
// yet; nothing past the last stage.
const BracketBounds::AssignmentStage* BracketBounds::next_stage(const AssignmentKey& key, StagedAssignment& staged,
                                                                AssignmentCells& cells, std::size_t index) {
    while (index >= staged.stages.size() && !staged.finished) {
        if (cells.size == 0) cells = assignment_cells(key);
        const int size = cells.size;
        const std::size_t cell_count = static_cast<std::size_t>(size) * size;
        if (staged.open.empty()) {
            const StagedAssignment* differences = key.chain == TIED_REPEATS ? finished_differences(key) : nullptr;
            if (differences) {
                staged.open = differences->open;
            } else {
                staged.open.assign((cell_count + 63) / 64, 0);
                for (std::size_t cell = 0; cell < cell_count; ++cell)
                    if (cells.slot_at[cell] != NO_PAIR || cells.floater_at[cell] >= 0)
                        staged.open[cell / 64] |= std::uint64_t(1) << (cell % 64);
            }
        }
        // Later stages leave few cells open: only those are walked.
        auto for_each_open = [&](const auto& visit) {
            for (std::size_t word = 0; word < staged.open.size(); ++word)
                for (std::uint64_t open = staged.open[word]; open; open &= open - 1)
                    visit(word * 64 + static_cast<std::size_t>(__builtin_ctzll(open)));
        };
        auto pair_at = [&](std::size_t cell) {
            return cells.slot_at[cell] == NO_PAIR ? nullptr : &b_.facts[cells.slot_at[cell]];
        };
        AssignmentStage stage;
        std::vector<long long> costs(cell_count, FORBIDDEN);
        auto weigh_open_cells = [&](const auto& weight_of) {
            for_each_open([&](std::size_t cell) { costs[cell] = weight_of(cell); });
        };
        if (staged.stages.empty() && key.chain != DIFFERENCES) {
            weigh_open_cells([&](std::size_t cell) {
                RepeatCounts adds{};
                if (const PairInfo* pair = pair_at(cell))
                    adds = pair_counts(*pair);
                else if (w_.is_resident(cells.floater_at[cell]))  // an MDP floating on repeats no downfloat
                    adds = float_counts(cells.floater_at[cell]);
                return counts_weight(adds);
            });
        } else {
            int component = -1;
            std::size_t first = 0;
            if (!staged.stages.empty()) {
                component = staged.stages.back().component;
                first = staged.stages.back().first + staged.stages.back().count;
            }
            const int components = sequences_in(key.chain);
            // A component's values are those its cells still open hold.
            while (component < components && (component < 0 || first >= staged.values[component].size())) {
                if (++component == components) break;
                first = 0;
                std::vector<double> values;
                for_each_open([&](std::size_t cell) {
                    if (const PairInfo* pair = pair_at(cell))
                        if (const std::optional<double> entry = entry_of(key.chain, component, *pair))
                            values.push_back(*entry);
                });
                std::sort(values.begin(), values.end(), std::greater<>());
                values.erase(std::unique(values.begin(), values.end()), values.end());
                staged.values.push_back(std::move(values));
            }
            if (component == components) {
                staged.finished = true;
                break;
            }
            stage.component = component;
            stage.first = first;
            stage.count = std::min(VALUES_PER_STAGE, staged.values[component].size() - first);
            const std::vector<double>& values = staged.values[component];
            weigh_open_cells([&, component](std::size_t cell) {
                const PairInfo* pair = pair_at(cell);
                return entry_weight(pair ? entry_of(key.chain, component, *pair) : std::nullopt, stage, values);
            });
        }

        Assignment start;
        const bool warm = staged.stages.empty() && parent_start(key, staged, start);
        const std::optional<Assignment> least = least_cost_assignment(size, costs, warm ? &start : nullptr);
        w_.work += static_cast<long>(cell_count / CELLS_PER_NODE);
        if (least) {
            stage.weight = least->cost;
            if (staged.stages.empty()) staged.first_duals = *least;
        }
        // An odd least weight leaves the cells as they were: completions weigh more
        // than it, so they need not use its tight cells.
        if (least && least->cost % 2 == 0) {
            for_each_open([&](std::size_t cell) {
                if (!least->tight(static_cast<int>(cell / size), static_cast<int>(cell % size), costs[cell]))
                    staged.open[cell / 64] &= ~(std::uint64_t(1) << (cell % 64));
            });
        }
        // An odd least weight, or none, ends the stages.
        staged.finished = !least || least->cost % 2 != 0;
        staged.stages.push_back(stage);
    }
    return index < staged.stages.size() ? &staged.stages[index] : nullptr;
}

// The first stage of the state this one came from, as a start for a first stage:
// the cells of a state are those of its parent's, fewer, and weigh the same while
// the stage's values are the same. Its potentials and the cells it took that are
// left, as rows and columns of this key.
bool BracketBounds::parent_start(const AssignmentKey& key, const StagedAssignment& staged, Assignment& start) const {
    const std::size_t depth = w_.earlier_states.size();
    if (depth == 0 || depth > floor_memo_.size()) return false;
    const FloorMemo& parent = floor_memo_[depth - 1];
    if (parent.state != w_.earlier_states[depth - 1]) return false;
    AssignmentKey parent_key = parent.differences_key;
    parent_key.chain = key.chain;
    if ((key.free & ~parent_key.free) != 0 || key.floats_left > parent_key.floats_left) return false;
    const StagedAssignment* earlier = first_stage_duals(parent_key);
    if (!earlier) return false;
    if (key.chain == DIFFERENCES) {
        const std::size_t count = std::min(VALUES_PER_STAGE, staged.values[0].size());
        if (earlier->stages.front().count != count ||
            !std::equal(staged.values[0].begin(), staged.values[0].begin() + static_cast<long>(count),
                        earlier->values[0].begin()))
            return false;
    }
    // Rows and columns alike: the free players in order, then the stand-ins.
    const int parent_players = __builtin_popcountll(parent_key.free);
    std::vector<int> parent_index;  // by index of this key
    for (std::uint64_t open = key.free; open; open &= open - 1) {
        const int position = __builtin_ctzll(open);
        parent_index.push_back(row_of(parent_key, position));
    }
    for (int stand_in = 0; stand_in < key.floats_left; ++stand_in) parent_index.push_back(parent_players + stand_in);
    std::vector<int> index_of(static_cast<std::size_t>(parent_players + parent_key.floats_left), -1);
    for (std::size_t index = 0; index < parent_index.size(); ++index)
        index_of[parent_index[index]] = static_cast<int>(index);
    const Assignment& duals = earlier->first_duals;
    start.column_potential.clear();
    start.column_of.clear();
    for (int index : parent_index) {
        start.column_potential.push_back(duals.column_potential[index]);
        start.column_of.push_back(index_of[duals.column_of[index]]);
    }
    return true;
}

BracketBounds::AssignmentCells BracketBounds::assignment_cells(const AssignmentKey& key) {
    std::vector<int> field;
    for (std::uint64_t open = key.free; open; open &= open - 1) field.push_back(__builtin_ctzll(open));
    const int players = static_cast<int>(field.size());
    AssignmentCells cells;
    cells.size = players + key.floats_left;
    const int size = cells.size;
    const auto cell_count = static_cast<std::size_t>(size) * size;
    cells.slot_at.assign(cell_count, NO_PAIR);
    cells.floater_at.assign(cell_count, -1);
    for (int row = 0; row < players; ++row) {
        const int a = field[row];
        for (int column = row + 1; column < players; ++column) {
            const int b = field[column];
            if (!w_.may_meet(a, b)) continue;
            const std::size_t slot = b_.pair_facts(a, b);
            cells.slot_at[row * std::size_t(size) + column] = slot;
            cells.slot_at[column * std::size_t(size) + row] = slot;
        }
        if (!w_.may_float(a) || (!w_.is_resident(a) && !key.mdps_may_float)) continue;
        for (int stand_in = players; stand_in < size; ++stand_in) {
            cells.floater_at[row * std::size_t(size) + stand_in] = a;
            cells.floater_at[stand_in * std::size_t(size) + row] = a;
        }
    }
    return cells;
}

// Whether the floor lies below the best so far but equals it in every component
// before this one, so that this component's floor may still decide.
template <class Component>
bool BracketBounds::tied_before(const PenaltyVector& floor, Component PenaltyVector::*component) const {
    if (compare(floor, *w_.best) >= 0) return false;
    PenaltyVector beyond = floor;
    if constexpr (std::is_same_v<Component, int>)
        beyond.*component = std::numeric_limits<int>::max() / 2;
    else
        beyond.*component = {std::numeric_limits<double>::max()};
    return compare(beyond, *w_.best) > 0;
}

// ---- Floors of colours, floats and score differences --------------------------------

BracketBounds::ColourMisses BracketBounds::colour_misses(const std::vector<int>& waiting, int still_paired,
                                                         const std::vector<std::uint64_t>& free_residents_mask,
                                                         int floats_left) const {
    int forced[2] = {0, 0};        // players: any, strong
    int forced_mdps[2] = {0, 0};   // waiting MDPs
    auto examine = [&](int player, const std::vector<std::uint64_t>& partners) {
        if (w_.wish[player] == NO_WISH) return std::make_pair(false, false);
        const std::uint64_t* row = &b_.compatibility[player * b_.words];
        bool any = false, all_same = true, all_strong = true;
        for (std::size_t w = 0; w < b_.words && all_same; ++w) {
            std::uint64_t open = row[w] & partners[w];
            while (open) {
                const int other = static_cast<int>(w * 64) + __builtin_ctzll(open);
                open &= open - 1;
                any = true;
                if (w_.wish[other] != w_.wish[player]) {
                    all_same = false;
                    break;
                }
                all_strong &= bool(w_.strong[other]);
            }
        }
        const bool missed = any && all_same;
        return std::make_pair(missed, missed && all_strong && w_.strong[player]);
    };
    for (int mdp : waiting) {
        const auto [missed, strong] = examine(mdp, free_residents_mask);
        forced[0] += missed;
        forced[1] += strong;
        forced_mdps[0] += missed;
        forced_mdps[1] += strong;
    }
    if (small_)
        for (int resident : w_.residents) {
            if (!w_.is_free(resident)) continue;
            const auto [missed, strong] = examine(resident, w_.free);
            forced[0] += missed;
            forced[1] += strong;
        }
    const int waiting_count = static_cast<int>(waiting.size());
    ColourMisses misses;
    int* out[2] = {&misses.any, &misses.strong};
    for (int kind = 0; kind < 2; ++kind)
        *out[kind] = std::max({0, (forced[kind] - floats_left + 1) / 2,
                               still_paired - (waiting_count - forced_mdps[kind])});
    return misses;
}

// What the MDPs still waiting to be paired add: each meets a free resident he may
// meet, at best the highest, and so floats down by at least the difference; where
// every such resident floated up last round (or two rounds back), or he himself
// floated down, the float is a repeated one.
void BracketBounds::mdp_pairs_floor(const std::vector<int>& waiting, int still_paired,
                                    const std::vector<std::uint64_t>& free_residents_mask, PenaltyVector& floor) const {
    if (still_paired <= 0) return;
    struct Waiting {
        double difference = 0.0;  // 0: he may meet no resident below him
        bool up[2] = {false, false}, down[2] = {false, false};
    };
    std::vector<Waiting> facts;
    for (int mdp : waiting) {
        Waiting fact;
        const std::uint64_t* row = &b_.compatibility[mdp * b_.words];
        int highest = -1;
        bool escapes[2] = {false, false};
        for (std::size_t w = 0; w < b_.words; ++w) {
            const std::uint64_t open = row[w] & free_residents_mask[w];
            if (!open) continue;
            if (highest < 0) highest = static_cast<int>(w * 64) + __builtin_ctzll(open);
            for (int back = 0; back < 2; ++back) escapes[back] |= (open & ~w_.upfloated[back][w]) != 0;
        }
        const double score = b_.players[mdp]->pairing_score();
        if (highest >= 0 && b_.players[highest]->pairing_score() < score) {
            fact.difference = score - b_.players[highest]->pairing_score();
            for (int back = 0; back < 2; ++back) {
                fact.up[back] = !escapes[back];
                fact.down[back] = w_.downfloated[back][mdp];
            }
        }
        facts.push_back(fact);
    }
    std::sort(facts.begin(), facts.end(),
              [](const Waiting& a, const Waiting& b) { return a.difference < b.difference; });
    for (int i = 0; i < still_paired; ++i)
        if (facts[i].difference > 0) floor.c7_pairs.push_back(facts[i].difference);

    // At least `count` of those paired repeat a float, each by no less than the
    // least difference among the MDPs who could.
    const int waiting_count = static_cast<int>(waiting.size());
    auto repeated = [&](auto has, int spare_residents) {
        int with = 0;
        double least = 0.0;
        for (const Waiting& fact : facts)
            if (has(fact)) least = with++ == 0 ? fact.difference : std::min(least, fact.difference);
        const int count = std::max(0, still_paired - (waiting_count - with));
        if (spare_residents >= 0 && still_paired - spare_residents > count)
            return std::make_pair(still_paired - spare_residents, facts.front().difference);
        return std::make_pair(count, least);
    };
    auto spare = [&](int back) {
        int spare = 0;
        for (std::size_t w = 0; w < b_.words; ++w)
            spare += __builtin_popcountll(free_residents_mask[w] & ~w_.upfloated[back][w]);
        return spare;
    };
    const auto up1 = repeated([](const Waiting& fact) { return fact.up[0]; }, spare(0));
    const auto up2 = repeated([](const Waiting& fact) { return fact.up[1]; }, spare(1));
    const auto down1 = repeated([](const Waiting& fact) { return fact.down[0]; }, -1);
    const auto down2 = repeated([](const Waiting& fact) { return fact.down[1]; }, -1);
    floor.c15 += up1.first;
    floor.c17 += up2.first;
    floor.c18.insert(floor.c18.end(), down1.first, down1.second);
    floor.c19.insert(floor.c19.end(), up1.first, up1.second);
    floor.c20.insert(floor.c20.end(), down2.first, down2.second);
    floor.c21.insert(floor.c21.end(), up2.first, up2.second);
}

// Where residents differ in score, every free player is paired by no less than the
// least difference to a free player he may meet, or floats. Each pair holds two
// players, so past the floats still to come the k-th largest difference is at least
// the (2k-1)-th largest of those least differences. Nothing when more players can
// meet nobody than may still float.
std::optional<std::vector<double>> BracketBounds::spread_differences(const std::vector<int>& waiting,
                                                                     int floats_left) const {
    std::vector<double> least;
    int stranded = 0;
    auto nearest = [&](int player, bool residents_only) {
        const std::uint64_t* row = &b_.compatibility[player * b_.words];
        const double score = b_.players[player]->pairing_score();
        double best = -1.0;
        for (std::size_t w = 0; w < b_.words; ++w) {
            std::uint64_t open = row[w] & w_.free[w] & (residents_only ? w_.resident_bits[w] : ~std::uint64_t(0));
            while (open) {
                const int other = static_cast<int>(w * 64) + __builtin_ctzll(open);
                open &= open - 1;
                const double difference = std::fabs(score - b_.players[other]->pairing_score());
                if (best < 0 || difference < best) best = difference;
            }
        }
        if (best < 0) ++stranded;
        else least.push_back(best);
    };
    for (int mdp : waiting) nearest(mdp, true);
    for (int resident : w_.residents)
        if (w_.is_free(resident)) nearest(resident, false);
    if (stranded > floats_left) return std::nullopt;
    return pairs_of_least(std::move(least), stranded, floats_left);
}

// The players' least differences, `stranded` players (who meet nobody) left out:
// past the floats still to come, each pair holds two of them, so its difference is at
// least every other one of the rest, largest first.
std::vector<double> BracketBounds::pairs_of_least(std::vector<double> least, int stranded, int floats_left) {
    std::sort(least.begin(), least.end(), std::greater<>());
    std::vector<double> pairs;
    for (std::size_t at = static_cast<std::size_t>(std::max(0, floats_left - stranded));
         at < least.size() && least[at] > 0; at += 2)
        pairs.push_back(least[at]);
    return pairs;
}

// ---- Exchanges that cannot pair or win ----------------------------------------------

// Whether an exchange begun so far can still give a split that pairs: S1 and S2
// pair across, so no two players certain to stay on one side may meet, and only
// players not in S1 float. The players moved down are chosen first, highest
// sequence number first, then those moved up, lowest first: below the last one
// moved down, or above the last one moved up, a side is still open until all `k`
// are chosen. Asked only of a long walk, as a short one pays more for it than it
// spares.
bool BracketBounds::split_may_pair(const std::vector<char>& moved, int k, bool choosing_up) {
    if (!split_check_ || w_.nodes < CHECKS_AFTER_NODES) return true;
    const std::vector<int>& players = *split_check_->players;
    const int size = static_cast<int>(players.size());
    const int upper = split_check_->upper;
    std::uint64_t key = choosing_up ? std::uint64_t(1) << 63 : 0;
    int chosen = 0, boundary = choosing_up ? upper : upper - 1;
    for (int i = 0; i < size; ++i) {
        if (!moved[i]) continue;
        key |= std::uint64_t(1) << i;
        if ((i >= upper) == choosing_up) {
            ++chosen;
            boundary = choosing_up ? std::max(boundary, i) : std::min(boundary, i);
        }
    }
    if (split_check_->bests != w_.bests) {
        split_check_->known.clear();
        split_check_->bests = w_.bests;
        split_check_->floor = completion_floor();
    }
    if (w_.best && !split_check_->floor) return false;
    const auto known = split_check_->known.find(key);
    if (known != split_check_->known.end()) return known->second;
    const bool complete = chosen == k;
    enum Side : char { OPEN, S1, S2 };
    std::vector<Side> side(size);
    for (int i = 0; i < size; ++i) {
        if (i < upper)
            side[i] = moved[i] ? S2 : (choosing_up || complete || i > boundary) ? S1 : OPEN;
        else
            side[i] = !choosing_up ? OPEN : moved[i] ? S1 : (complete || i < boundary) ? S2 : OPEN;
    }
    auto across = [&](int a, int b) {
        return (side[a] == OPEN || side[a] != side[b]) && b_.compatible(players[a], players[b]);
    };
    const int floats = size - 2 * upper;
    bool pairs = has_perfect_matching(size + floats, [&](int a, int b) {
        if (b >= size) return a < size && side[a] != S1 && w_.may_float(players[a]);
        return across(a, b);
    });
    if (pairs && w_.best && spread_residents_) {
        // Each player pairs by no less than his least difference to one he may still
        // meet; past the floats, each pair holds two of them (as for the whole bracket).
        std::vector<double> least;
        for (int a = 0; a < size; ++a) {
            double nearest = -1.0;
            for (int b = 0; b < size; ++b)
                if (b != a && across(a, b)) {
                    const double difference = std::fabs(b_.players[players[a]]->pairing_score() -
                                                        b_.players[players[b]]->pairing_score());
                    if (nearest < 0 || difference < nearest) nearest = difference;
                }
            if (nearest >= 0) least.push_back(nearest);
        }
        PenaltyVector floor = *split_check_->floor;
        std::vector<double> differences = w_.totals.vector(f_).c7_pairs;
        const int stranded = size - static_cast<int>(least.size());
        const std::vector<double> more = pairs_of_least(std::move(least), stranded, floats);
        differences.insert(differences.end(), more.begin(), more.end());
        std::sort(differences.begin(), differences.end(), std::greater<>());
        if (compare_sequences(differences, floor.c7_pairs) > 0) floor.c7_pairs = std::move(differences);
        pairs = compare(floor, *w_.best) < 0;
    }
    return split_check_->known[key] = pairs;
}

// Whether every limbo this exchange can still reach floats players of higher scores
// than the best candidate does: the MDPs moved down float, and so do those of the
// limbo not moved up, at best all but the highest `still_up` of them, and the
// lowest residents to make up the downfloaters.
bool BracketBounds::limbo_loses(int upper, const std::vector<char>& moved, int still_up) const {
    if (!w_.best) return false;
    const int size = static_cast<int>(w_.mdps.size());
    std::vector<double> scores;
    for (int i = 0; i < size; ++i) {
        const bool floats = i < upper ? bool(moved[i]) : !moved[i] && still_up-- <= 0;
        if (floats) scores.push_back(b_.players[w_.mdps[i]]->pairing_score());
    }
    int resident_floats = f_ - (size - upper);
    for (auto at = w_.residents.rbegin(); at != w_.residents.rend() && resident_floats > 0; ++at, --resident_floats)
        scores.push_back(b_.players[*at]->pairing_score());
    std::sort(scores.begin(), scores.end(), std::greater<>());
    return compare_sequences(scores, w_.best->c7) > 0;
}

}  // namespace quorvane
