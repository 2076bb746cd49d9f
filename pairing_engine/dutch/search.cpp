// The bracket search's walk: the bracket's candidates in the rules' sequence of
// transpositions and exchanges, MDPs first, each complete pairing weighed by the
// criteria and kept among the best; and BracketCandidates, which runs one search per
// number of downfloaters as the round driver asks for more.
#include "pairing_engine/dutch/search.h"

#include "pairing_engine/colours.h"

#include <algorithm>

namespace quorvane {

// ---- The bracket --------------------------------------------------------------------

void BracketCandidates::Bracket::build_meeting() {
    const int size = meeting_size();
    const int players_size = n + static_cast<int>(outlook.below.size());
    auto player = [&](int at) { return at < n ? players[at] : outlook.below[at - n]; };
    std::vector<CompatibilityFacts> absolute;
    absolute.reserve(players_size);
    for (int at = 0; at < players_size; ++at) absolute.push_back(compatibility_facts(*player(at), context));
    meeting_words = (size + 63) / 64;
    meeting.assign(static_cast<std::size_t>(size) * meeting_words, 0);
    auto join = [&](int a, int b) {
        meeting[a * meeting_words + b / 64] |= std::uint64_t(1) << (b % 64);
        meeting[b * meeting_words + a / 64] |= std::uint64_t(1) << (a % 64);
    };
    for (int a = 0; a < players_size; ++a) {
        for (int b = a + 1; b < players_size; ++b)
            if (quorvane::compatible(absolute[a], absolute[b])) join(a, b);
        if (size > players_size && context.may_receive_bye(*player(a))) join(a, players_size);
    }
}

// ---- The walk -----------------------------------------------------------------------

WalkState::WalkState(const BracketCandidates::Bracket& bracket, int float_target, std::vector<char> allowed)
    : bracket(bracket), allowed_floats(std::move(allowed)), placed(bracket.n, 0), free(bracket.words, 0),
      resident_bits(bracket.words, 0),
      upfloated{std::vector<std::uint64_t>(bracket.words, 0), std::vector<std::uint64_t>(bracket.words, 0)},
      downfloated{std::vector<char>(bracket.n, 0), std::vector<char>(bracket.n, 0)},
      totals(!allowed_floats.empty() || (float_target == 1 && bracket.outlook.floater_takes_bye),
             bracket.context.rules) {
    for (int position = 0; position < bracket.n; ++position) {
        const bool mdp = bracket.mdp_ids.count(bracket.players[position]->tpn) != 0;
        (mdp ? mdps : residents).push_back(position);
        set_free(position, true);
        if (!mdp) resident_bits[position / 64] |= std::uint64_t(1) << (position % 64);
        const ColourPreference preference = bracket.players[position]->colour_preference();
        wish.push_back(preference.colour == 'W' ? 0 : preference.colour == 'B' ? 1 : NO_WISH);
        strong.push_back(strength_order(preference.strength) >= strength_order(Strength::Strong));
        count_unplaced(position, +1);
        for (int back = 0; back < 2; ++back) {
            const char float_then = dutch_float(*bracket.players[position], back + 1, bracket.context.rules);
            if (float_then == FLOAT_UP) upfloated[back][position / 64] |= std::uint64_t(1) << (position % 64);
            downfloated[back][position] = float_then == FLOAT_DOWN;
        }
    }
}

BracketSearch::BracketSearch(BracketCandidates::Bracket& bracket, int float_target, std::vector<char> may_float,
                             bool barred)
    : b_(bracket), f_(float_target), barred_(barred), w_(bracket, float_target, std::move(may_float)),
      bounds_(bracket, float_target, w_), proofs_(bracket, float_target, w_, bounds_.bound()) {}

std::vector<Candidate> BracketSearch::run() {
    const int pairs = (b_.n - f_) / 2;
    if (!settle_single_floaters()) return {};
    if (barred_) bounds_.bar_by_assignment();
    if (w_.mdps.empty()) {
        pair_homogeneous(w_.residents, pairs);
        return std::move(w_.found);
    }
    const int residents = static_cast<int>(w_.residents.size());
    const int most = std::min({static_cast<int>(w_.mdps.size()), pairs, residents});
    for (int paired_mdps = most; paired_mdps >= std::max(0, 2 * pairs - residents); --paired_mdps) {
        w_.paired_mdps = paired_mdps;
        w_.state = ++w_.last_state;  // the MDPs to be paired change what is still to come
        if (stopped()) break;
        if (!pairs_mdps(paired_mdps, pairs)) continue;
        walk_exchanges(w_.mdps, paired_mdps, true, [&](const std::vector<int>& s1, const std::vector<int>& limbo) {
            if (!float_all(limbo)) return;
            pair_mdps(s1, 0, pairs - paired_mdps);
            unfloat_all(limbo);
        });
    }
    return std::move(w_.found);
}

// Without downfloaters, or with one, C4 is settled before the search: who may be
// the one to float is known beforehand, and a search in vain is spared.
bool BracketSearch::settle_single_floaters() {
    if (f_ == 1 && !only_missable_float()) return false;
    const auto& rest_pairable = b_.outlook.rest_pairable;
    if (!rest_pairable || f_ > 1) return true;
    if (f_ == 0) {
        if (rest_pairable({})) return true;
        b_.completion_excluded = true;
        return false;
    }
    if (w_.allowed_floats.empty()) w_.allowed_floats.assign(b_.n, 1);
    bool anybody = false;
    for (int position = 0; position < b_.n; ++position) {
        if (w_.allowed_floats[position] && !rest_pairable({b_.players[position]})) {
            w_.allowed_floats[position] = 0;
            b_.completion_excluded = true;
        }
        anybody |= bool(w_.allowed_floats[position]);
    }
    return anybody;
}

// The one downfloater must leave the others of the bracket all paired (no two MDPs
// together): only a player some maximum matching leaves over can.
bool BracketSearch::only_missable_float() {
    const Deficiency deficiency =
        quorvane::deficiency(b_.n, [this](int a, int b) { return w_.may_meet(a, b); });
    if (deficiency.unmatched() != 1) return false;
    if (w_.allowed_floats.empty()) w_.allowed_floats.assign(b_.n, 1);
    bool anybody = false;
    for (int position = 0; position < b_.n; ++position) {
        w_.allowed_floats[position] = w_.allowed_floats[position] && deficiency.missable[position];
        anybody |= bool(w_.allowed_floats[position]);
    }
    return anybody;
}

// Whether the bracket has a pairing with exactly `paired_mdps` of its MDPs paired
// (with residents) and `pairs` pairs in all: the others float, each with a
// stand-in of his own, and so do the residents left over.
bool BracketSearch::pairs_mdps(int paired_mdps, int pairs) const {
    const int mdps = static_cast<int>(w_.mdps.size());
    const int mdp_floats = mdps - paired_mdps;
    const int resident_floats = b_.n - 2 * pairs - mdp_floats;
    if (resident_floats < 0) return false;
    const int stand_ins = mdp_floats + resident_floats;
    return has_perfect_matching(b_.n + stand_ins, [&](int a, int b) {
        if (b >= b_.n) {
            if (a >= b_.n || !w_.may_float(a)) return false;
            return (b < b_.n + mdp_floats) != w_.is_resident(a);
        }
        return w_.may_meet(a, b);
    });
}

std::vector<int> BracketSearch::unplaced(const std::vector<int>& players) const {
    std::vector<int> left;
    for (int player : players)
        if (!w_.placed[player]) left.push_back(player);
    return left;
}

// The original split of `players` after `upper` of them, then every exchange in the
// rules' order: fewest players exchanged, then the smallest difference between the
// sums of the sequence numbers moved up and moved down, then the highest sequence
// number moved down, then the lowest moved up. Both halves stay in rank order. In
// the walk over the MDPs (`limbo`), the lower half floats.
void BracketSearch::walk_exchanges(const std::vector<int>& players, int upper, bool limbo, const Split& visit) {
    const int size = static_cast<int>(players.size());
    std::vector<char> moved(size, 0);
    BracketBounds::SplitCheck split_check{&players, upper, {}, 0, std::nullopt};
    BracketBounds::SplitCheck* const outer_check = bounds_.watched_splits();
    if (!limbo && size < 64) bounds_.watch_splits(&split_check);
    auto visit_current = [&] {
        std::vector<int> s1, s2;
        for (int i = 0; i < size; ++i) ((i < upper) != bool(moved[i]) ? s1 : s2).push_back(players[i]);
        visit(s1, s2);
    };
    visit_current();
    for (int k = 1; k <= std::min(upper, size - upper) && !stopped(); ++k) {
        split_check.known.clear();
        const int least = k * k;
        int most = 0;
        for (int i = 0; i < k; ++i) most += (size - 1 - i) - i;
        for (int difference = least; difference <= most && !stopped(); ++difference) {
            std::vector<int> down, up;
            choose_down(upper, size, k, difference, 0, limbo, down, up, moved, visit_current);
        }
    }
    bounds_.watch_splits(outer_check);
}

// The players moved down, highest sequence numbers first; each choice is followed
// by every choice of players moved up whose sum differs by `difference`.
template <class Visit>
void BracketSearch::choose_down(int upper, int size, int k, int difference, int sum, bool limbo, std::vector<int>& down,
                                std::vector<int>& up, std::vector<char>& moved, Visit& visit) {
    if (static_cast<int>(down.size()) == k) {
        choose_up(upper, size, k, sum + difference, upper, limbo, up, moved, visit);
        return;
    }
    const int from = down.empty() ? upper - 1 : down.back() - 1;
    const int still = k - static_cast<int>(down.size());
    for (int i = from; i >= still - 1 && !stopped(); --i) {
        ++w_.nodes;
        down.push_back(i);
        moved[i] = 1;
        if (limbo ? !bounds_.limbo_loses(upper, moved, k) : bounds_.split_may_pair(moved, k, false))
            choose_down(upper, size, k, difference, sum + i, limbo, down, up, moved, visit);
        moved[i] = 0;
        down.pop_back();
    }
}

// The players moved up, lowest sequence numbers first, adding up to `target`.
template <class Visit>
void BracketSearch::choose_up(int upper, int size, int k, int target, int from, bool limbo, std::vector<int>& up,
                              std::vector<char>& moved, Visit& visit) {
    const int still = k - static_cast<int>(up.size());
    if (still == 0) {
        if (target == 0) visit();
        return;
    }
    for (int i = from; i + still <= size && !stopped(); ++i) {
        // The smallest and largest sums the remaining choices can still reach.
        const int lowest = still * i + still * (still - 1) / 2;
        const int highest = still * (size - 1) - still * (still - 1) / 2;
        if (target < lowest) break;
        if (target > highest) return;
        ++w_.nodes;
        up.push_back(i);
        moved[i] = 1;
        const int still_up = k - static_cast<int>(up.size());
        if (limbo ? !bounds_.limbo_loses(upper, moved, still_up) : bounds_.split_may_pair(moved, k, true))
            choose_up(upper, size, k, target - i, i + 1, limbo, up, moved, visit);
        moved[i] = 0;
        up.pop_back();
    }
}

// The MDPs of S1 in order, each with the first free resident in rank order; what is
// left of the residents is then paired as a homogeneous remainder.
void BracketSearch::pair_mdps(const std::vector<int>& s1, std::size_t next, int remainder_pairs,
                              const Proof* proof) {
    unless_settled(SettledStates::MDPS, s1, next, [&] { walk_mdps(s1, next, remainder_pairs, proof); });
}

template <class WalkOn>
void BracketSearch::unless_settled(SettledStates::Walk walk, const std::vector<int>& s1, std::size_t next,
                                   const WalkOn& walk_on) {
    if (b_.words != 1 || w_.nodes < CHECKS_AFTER_NODES ||
        (walk == SettledStates::TRANSPOSITIONS && next == s1.size())) {
        walk_on();
        return;
    }
    SettledStates::Key key{w_.free[0], 0, 0, walk};
    for (int position : w_.floats) key.floated |= std::uint64_t(1) << position;
    for (std::size_t at = next; at < s1.size(); ++at) key.to_pair |= std::uint64_t(1) << s1[at];
    if (settled_.settled(key, w_.totals, f_)) return;
    const long work_before = w_.nodes + w_.work;
    walk_on();
    const long work = w_.nodes + w_.work - work_before;
    if (!w_.done && !w_.over_budget() && work >= SETTLED_AFTER_WORK) settled_.settle(key, w_.totals, f_);
}

void BracketSearch::walk_mdps(const std::vector<int>& s1, std::size_t next, int remainder_pairs, const Proof* proof) {
    if (stopped()) return;
    ++w_.nodes;
    if (next == s1.size()) {
        if (bounds_.floor_remainder()) pair_homogeneous(unplaced(w_.residents), remainder_pairs);
        bounds_.leave_remainder();
        return;
    }
    std::optional<Proof> own;
    if (proof && proof->bests != w_.bests) proof = nullptr;
    // A proof carried down holds the MDPs to their pairings but not the remainder to
    // its own, so until the first candidate the remainder of a small bracket is
    // checked at every step (in a large one, that costs more than it spares).
    if (proof ? bounds_.small() && w_.found.empty() && proofs_.checking() : proofs_.proof_due()) {
        const std::vector<int> must(s1.begin() + static_cast<long>(next), s1.end());
        const std::vector<int> open = unplaced(w_.residents);
        if (!proofs_.bracket_completes(must, open, 2 * remainder_pairs)) return;
        if (!proof) {
            own = proofs_.proof_of(must, open, w_.floats, 2 * remainder_pairs);
            if (!own) return;
            proof = &*own;
        }
    }
    for (int resident : w_.residents) {
        if (w_.placed[resident] || !b_.compatible(s1[next], resident)) continue;
        if (bounds_.pair_loses_by_duals(s1[next], resident)) continue;
        std::optional<Proof> step;
        if (proof) {
            step = *proof;
            if (!proofs_.pair_in(*step, s1[next], resident)) continue;
        }
        push_pair(s1[next], resident);
        pair_mdps(s1, next + 1, remainder_pairs, step ? &*step : nullptr);
        pop_pair();
        if (stopped()) break;
    }
}

void BracketSearch::pair_homogeneous(const std::vector<int>& players, int pairs) {
    if (proofs_.proof_due() && !proofs_.completes({}, players, w_.floats, 2 * pairs)) return;
    walk_exchanges(players, pairs, false, [&](const std::vector<int>& s1, const std::vector<int>& s2) {
        transpose(s1, s2, 0);
    });
}

// S1[next] and the ones after it against the free players of S2, in rank order
// (transpositions in lexicographic order); the players of S2 left over float.
void BracketSearch::transpose(const std::vector<int>& s1, const std::vector<int>& s2, std::size_t next,
                              const Proof* proof) {
    unless_settled(SettledStates::TRANSPOSITIONS, s1, next, [&] { walk_transpositions(s1, s2, next, proof); });
}

void BracketSearch::walk_transpositions(const std::vector<int>& s1, const std::vector<int>& s2, std::size_t next,
                                        const Proof* proof) {
    if (stopped()) return;
    ++w_.nodes;
    if (next == s1.size()) {
        std::vector<int> left;
        for (int player : s2)
            if (!w_.placed[player]) left.push_back(player);
        if (!float_all(left)) return;
        record();
        unfloat_all(left);
        return;
    }
    std::optional<Proof> own;
    if (proof && proof->bests != w_.bests) proof = nullptr;
    if (!proof && proofs_.proof_due()) {
        own = proofs_.proof_of({s1.begin() + static_cast<long>(next), s1.end()}, unplaced(s2), w_.floats, 0);
        if (!own) return;
        proof = &*own;
    }
    for (int partner : s2) {
        if (w_.placed[partner] || !b_.compatible(s1[next], partner)) continue;
        std::optional<Proof> step;
        if (proof) {
            step = *proof;
            if (!proofs_.pair_in(*step, s1[next], partner)) continue;
        }
        push_pair(s1[next], partner);
        transpose(s1, s2, next + 1, step ? &*step : nullptr);
        pop_pair();
        if (stopped()) break;
    }
}

void BracketSearch::push_pair(int a, int b) {
    const std::size_t slot = b_.pair_facts(std::min(a, b), std::max(a, b));
    w_.count_unplaced(a, -1);
    w_.count_unplaced(b, -1);
    w_.placed[a] = w_.placed[b] = 1;
    w_.set_free(a, false);
    w_.set_free(b, false);
    w_.enter_state();
    w_.pairs.push_back({a, b, slot});
    w_.totals.add_pair(b_.facts[slot]);
}

void BracketSearch::pop_pair() {
    const PlacedPair pair = w_.pairs.back();
    w_.pairs.pop_back();
    w_.totals.remove_pair(b_.facts[pair.facts]);
    w_.placed[pair.a] = w_.placed[pair.b] = 0;
    w_.set_free(pair.a, true);
    w_.set_free(pair.b, true);
    w_.leave_state();
    w_.count_unplaced(pair.a, +1);
    w_.count_unplaced(pair.b, +1);
}

// False, with nothing changed, when one of them may not float.
bool BracketSearch::float_all(const std::vector<int>& players) {
    if (static_cast<int>(w_.floats.size() + players.size()) > f_) return false;
    if (!w_.allowed_floats.empty())
        for (int player : players)
            if (!w_.allowed_floats[player]) return false;
    w_.enter_state();
    for (int player : players) {
        w_.floats.push_back(player);
        w_.set_free(player, false);
        w_.totals.add_float(*b_.players[player], b_.mdp_ids);
        w_.count_unplaced(player, -1);
    }
    return true;
}

void BracketSearch::unfloat_all(const std::vector<int>& players) {
    w_.leave_state();
    for (std::size_t i = players.size(); i-- > 0;) {
        w_.totals.remove_float(*b_.players[players[i]], b_.mdp_ids);
        w_.floats.pop_back();
        w_.set_free(players[i], true);
        w_.count_unplaced(players[i], +1);
    }
}

void BracketSearch::record() {
    if (static_cast<int>(w_.floats.size()) != f_) return;
    const int limit = std::max(b_.limit, 1);
    if (static_cast<int>(w_.found.size()) >= limit && w_.totals.compare_to(f_, w_.found.back().penalty) >= 0)
        return;

    Candidate candidate;
    candidate.penalty = w_.totals.vector(f_);
    std::vector<int> floating = w_.floats;
    std::sort(floating.begin(), floating.end());
    for (int position : floating) candidate.downfloaters.push_back(b_.players[position]);
    const long looked_before = b_.outlook.looked_at ? *b_.outlook.looked_at : 0;
    const auto count_look = [&] {
        if (b_.outlook.looked_at) w_.work += *b_.outlook.looked_at - looked_before;
    };
    const auto completes_round = [&] {  // C4
        return !b_.outlook.rest_pairable || b_.outlook.rest_pairable(candidate.downfloaters);
    };
    // Once C4 has kept a pairing out, it is asked only of candidates that would be
    // kept: of the others, it would change nothing.
    const bool asked_last = b_.completion_excluded;
    if (!asked_last && !completes_round()) {
        count_look();
        b_.completion_excluded = true;
        return;
    }
    if (b_.outlook.next_bracket) {
        NextBracket next = b_.outlook.next_bracket(candidate.downfloaters);
        candidate.penalty.c8 = next.unpaired;
        candidate.penalty.c8_differences = std::move(next.score_differences);
    }
    const bool kept = static_cast<int>(w_.found.size()) < limit || candidate.penalty < w_.found.back().penalty;
    if (!kept || (asked_last && !completes_round())) {
        count_look();
        return;
    }
    count_look();
    candidate.pairs.reserve(w_.pairs.size());
    for (const PlacedPair& pair : w_.pairs) {
        const PairInfo& info = b_.facts[pair.facts];
        candidate.pairs.emplace_back(info.white, info.black);
    }

    const bool perfect = compare(candidate.penalty, bounds_.bound()) <= 0;
    if (!w_.best || candidate.penalty < *w_.best) {
        w_.best = candidate.penalty;
        ++w_.bests;
    }
    // After the candidates of equal vector: the earlier found stays first.
    auto at = std::upper_bound(w_.found.begin(), w_.found.end(), candidate,
                               [](const Candidate& a, const Candidate& b) { return a.penalty < b.penalty; });
    w_.found.insert(at, std::move(candidate));
    if (static_cast<int>(w_.found.size()) > limit) w_.found.pop_back();
    if (perfect) w_.done = true;
}

// ---- Candidates, one number of downfloaters after another ---------------------------

std::vector<Candidate> BracketCandidates::Bracket::search(int float_target) {
    std::vector<char> allowed;
    if (may_float) {
        allowed.reserve(players.size());
        for (const PlayerState* player : players) allowed.push_back(may_float(*player) ? 1 : 0);
    }
    BracketSearch search(*this, float_target, allowed, true);
    std::vector<Candidate> found = search.run();
    budget_spent |= search.out_of_budget();
    if (!search.bar_unmet()) return found;
    // Within the budget, nothing walked was as good as the bar's pairing: that pairing
    // is the best known. A search that ended without it walks again without a bar.
    if (search.out_of_budget()) return {search.bar_candidate()};
    BracketSearch unbarred(*this, float_target, std::move(allowed), false);
    found = unbarred.run();
    budget_spent |= unbarred.out_of_budget();
    return found;
}

BracketCandidates::BracketCandidates(Players bracket, MdpIds mdp_ids, const DutchContext& context,
                                     std::vector<int> float_targets, MayFloat may_float,
                                     int limit, int budget, BracketOutlook outlook)
    : bracket_(std::make_unique<Bracket>(std::move(bracket), std::move(mdp_ids), context,
                                         std::move(may_float), limit, budget,
                                         std::move(outlook))),
      float_targets_(std::move(float_targets)) {}

BracketCandidates::BracketCandidates(BracketCandidates&&) noexcept = default;
BracketCandidates::~BracketCandidates() = default;

bool BracketCandidates::completion_excluded() const { return bracket_->completion_excluded; }

bool BracketCandidates::budget_spent() const { return bracket_->budget_spent; }

const Candidate* BracketCandidates::next() {
    while (next_found_ >= found_.size()) {
        if (next_target_ >= float_targets_.size()) return nullptr;
        const int target = float_targets_[next_target_++];
        found_.clear();
        next_found_ = 0;
        if (!fewest_downfloaters_) {
            const Bracket& bracket = *bracket_;
            fewest_downfloaters_ =
                unmatched_count(bracket.n, [&bracket](int a, int b) { return bracket.compatible(a, b); });
        }
        if (target < *fewest_downfloaters_ || target > bracket_->n || (bracket_->n - target) % 2 != 0)
            continue;
        found_ = bracket_->search(target);
    }
    return &found_[next_found_++];
}

BracketCandidates bracket_candidates(Players bracket, MdpIds mdp_ids, const DutchContext& context,
                                     std::vector<int> float_targets, MayFloat may_float,
                                     int limit, int budget, BracketOutlook outlook) {
    return BracketCandidates(std::move(bracket), std::move(mdp_ids), context,
                             std::move(float_targets), std::move(may_float), limit, budget,
                             std::move(outlook));
}

}  // namespace quorvane
