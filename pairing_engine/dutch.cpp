#include "pairing_engine/dutch.h"

#include "pairing_engine/matching.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>

namespace quorvane {

namespace {

// C.04.3 art. 1.2: descending pairing score, then ascending TPN.
bool ranks_before(const PlayerState* a, const PlayerState* b) {
    if (a->pairing_score() != b->pairing_score()) return a->pairing_score() > b->pairing_score();
    return a->tpn < b->tpn;
}

}  // namespace

// ---- Partner orders -----------------------------------------------------------

PartnerCursor::PartnerCursor(int size, int position, const std::uint64_t* first_mask,
                             const std::uint64_t* second_mask)
    : size_(size), first_(position + 1), centre_(position + size / 2), first_mask_(first_mask),
      second_mask_(second_mask) {
    below_ = first_ < size_ ? highest_from(std::min(centre_, size_ - 1)) : -1;
    above_ = centre_ + 1 < size_ ? lowest_from(centre_ + 1) : -1;
}

int PartnerCursor::next() {
    if (below_ < 0 && above_ < 0) return -1;
    if (above_ < 0 || (below_ >= 0 && centre_ - below_ <= above_ - centre_)) {
        const int partner = below_;
        below_ = highest_from(partner - 1);
        return partner;
    }
    const int partner = above_;
    above_ = lowest_from(partner + 1);
    return partner;
}

int PartnerCursor::highest_from(int from) const {
    if (from < first_) return -1;
    const int lowest_word = first_ / 64;
    int index = from / 64;
    std::uint64_t bits = word(index) & (~std::uint64_t(0) >> (63 - from % 64));
    for (;;) {
        if (index == lowest_word) bits &= ~std::uint64_t(0) << (first_ % 64);
        if (bits) return index * 64 + 63 - __builtin_clzll(bits);
        if (--index < lowest_word) return -1;
        bits = word(index);
    }
}

int PartnerCursor::lowest_from(int from) const {
    if (from >= size_) return -1;
    const int last_word = (size_ - 1) / 64;
    int index = from / 64;
    std::uint64_t bits = word(index) & (~std::uint64_t(0) << (from % 64));
    for (;;) {
        if (index == last_word && size_ % 64) bits &= ~std::uint64_t(0) >> (64 - size_ % 64);
        if (bits) return index * 64 + __builtin_ctzll(bits);
        if (++index > last_word) return -1;
        bits = word(index);
    }
}

std::vector<std::vector<int>> _partner_orders(int size) {
    const std::vector<std::uint64_t> everybody((std::max(size, 0) + 63) / 64, ~std::uint64_t(0));
    std::vector<std::vector<int>> orders(std::max(size, 0));
    for (int position = 0; position < size; ++position) {
        PartnerCursor cursor(size, position, everybody.data(), everybody.data());
        for (int partner; (partner = cursor.next()) >= 0;) orders[position].push_back(partner);
    }
    return orders;
}

// ---- One bracket ---------------------------------------------------------------

namespace {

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

}  // namespace

// What every search of one bracket shares: players in rank order, compatibility as
// a bit matrix, and the pair facts.
struct BracketCandidates::Bracket {
    Bracket(Players bracket, MdpIds ids, const DutchContext& context, MayFloat may_float,
            int limit, int budget)
        : players(std::move(bracket)), mdp_ids(std::move(ids)), context(context),
          may_float(std::move(may_float)), limit(limit), budget(budget),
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

    const std::uint64_t* compatible_with(int i) const { return &compatibility[i * words]; }

    // Slot of the facts of positions i < j, the higher-placed player first.
    std::size_t pair_facts(int i, int j) {
        return facts.slot(static_cast<std::uint64_t>(i) * n + j, [&] {
            return _pair_penalty(*players[i], *players[j], context, mdp_ids);
        });
    }

    std::vector<Candidate> search(int float_target);

    Players players;
    MdpIds mdp_ids;
    DutchContext context;
    MayFloat may_float;
    int limit;
    int budget;
    int n;
    std::size_t words;
    std::vector<std::uint64_t> compatibility;
    PairFactsTable facts;
};

namespace {

// The depth-first search of one bracket for one number of downfloaters. The player
// placed at each step is the highest ranked one still free; his partners are tried
// in partner order, and floating him only after all of them.
class Search {
public:
    Search(BracketCandidates::Bracket& bracket, int float_target, std::vector<char> may_float)
        : b_(bracket), f_(float_target), may_float_(std::move(may_float)),
          bound_(_perfect_penalty(bracket.players, float_target)), placed_(bracket.n, 0),
          free_(bracket.words, ~std::uint64_t(0)) {
        pairs_.reserve(bracket.n / 2);
        floats_.reserve(bracket.n);
    }

    std::vector<Candidate> run() {
        step(0);
        return std::move(found_);
    }

private:
    struct Pair {
        int upper, lower;
        std::size_t facts;
    };

    bool spent() const { return nodes_ > b_.budget; }

    void step(int from) {
        if (done_) return;
        if (++nodes_ > b_.budget) return;
        int position = from;
        while (position < b_.n && placed_[position]) ++position;
        if (position == b_.n) {
            record();
            return;
        }
        // Every component only grows as the pairing is completed.
        if (best_ && totals_.compare_to(f_, *best_) > 0) return;
        const int remaining = b_.n - placed_count_;
        const int floats_left = f_ - static_cast<int>(floats_.size());
        if (floats_left < 0 || floats_left > remaining) return;

        place(position);
        PartnerCursor partners(b_.n, position, b_.compatible_with(position), free_.data());
        for (int partner; (partner = partners.next()) >= 0;) {
            const std::size_t slot = b_.pair_facts(position, partner);
            place(partner);
            pairs_.push_back({position, partner, slot});
            totals_.add_pair(b_.facts[slot]);
            step(position + 1);
            totals_.remove_pair(b_.facts[slot]);
            pairs_.pop_back();
            unplace(partner);
            if (done_ || spent()) break;
        }
        if (floats_left > 0 && !done_ && !spent() && (may_float_.empty() || may_float_[position])) {
            const PlayerState& player = *b_.players[position];
            floats_.push_back(position);
            totals_.add_float(player, b_.mdp_ids);
            step(position + 1);
            totals_.remove_float(player, b_.mdp_ids);
            floats_.pop_back();
        }
        unplace(position);
    }

    void record() {
        if (static_cast<int>(floats_.size()) != f_) return;
        const int limit = std::max(b_.limit, 1);
        if (static_cast<int>(found_.size()) >= limit &&
            totals_.compare_to(f_, found_.back().penalty) >= 0)
            return;

        Candidate candidate;
        candidate.penalty = totals_.vector(f_);
        candidate.pairs.reserve(pairs_.size());
        for (const Pair& pair : pairs_) {
            const PairInfo& info = b_.facts[pair.facts];
            candidate.pairs.emplace_back(info.white, info.black);
        }
        for (int position : floats_) candidate.downfloaters.push_back(b_.players[position]);

        const bool improves = !best_ || candidate.penalty < *best_;
        const bool perfect = compare(candidate.penalty, bound_) <= 0;
        if (improves) best_ = candidate.penalty;
        // After the candidates of equal vector: the earlier found stays first.
        auto at = std::upper_bound(found_.begin(), found_.end(), candidate,
                                   [](const Candidate& a, const Candidate& b) {
                                       return a.penalty < b.penalty;
                                   });
        found_.insert(at, std::move(candidate));
        if (static_cast<int>(found_.size()) > limit) found_.pop_back();
        if (perfect) done_ = true;
    }

    void place(int position) {
        placed_[position] = 1;
        free_[position / 64] &= ~(std::uint64_t(1) << (position % 64));
        ++placed_count_;
    }
    void unplace(int position) {
        placed_[position] = 0;
        free_[position / 64] |= std::uint64_t(1) << (position % 64);
        --placed_count_;
    }

    BracketCandidates::Bracket& b_;
    const int f_;
    const std::vector<char> may_float_;
    const PenaltyVector bound_;
    std::vector<char> placed_;
    std::vector<std::uint64_t> free_;  // the same, as bits set for the free positions
    int placed_count_ = 0;
    std::vector<Pair> pairs_;
    std::vector<int> floats_;
    Totals totals_;
    std::optional<PenaltyVector> best_;
    std::vector<Candidate> found_;
    long nodes_ = 0;
    bool done_ = false;
};

}  // namespace

std::vector<Candidate> BracketCandidates::Bracket::search(int float_target) {
    std::vector<char> allowed;
    if (may_float) {
        allowed.reserve(players.size());
        for (const PlayerState* player : players) allowed.push_back(may_float(*player) ? 1 : 0);
    }
    return Search(*this, float_target, std::move(allowed)).run();
}

BracketCandidates::BracketCandidates(Players bracket, MdpIds mdp_ids, const DutchContext& context,
                                     std::vector<int> float_targets, MayFloat may_float,
                                     int limit, int budget)
    : bracket_(std::make_unique<Bracket>(std::move(bracket), std::move(mdp_ids), context,
                                         std::move(may_float), limit, budget)),
      float_targets_(std::move(float_targets)) {}

BracketCandidates::BracketCandidates(BracketCandidates&&) noexcept = default;
BracketCandidates::~BracketCandidates() = default;

const Candidate* BracketCandidates::next() {
    while (next_found_ >= found_.size()) {
        if (next_target_ >= float_targets_.size()) return nullptr;
        const int target = float_targets_[next_target_++];
        found_.clear();
        next_found_ = 0;
        if (target < 0 || target > bracket_->n || (bracket_->n - target) % 2 != 0) continue;
        found_ = bracket_->search(target);
    }
    return &found_[next_found_++];
}

BracketCandidates bracket_candidates(Players bracket, MdpIds mdp_ids, const DutchContext& context,
                                     std::vector<int> float_targets, MayFloat may_float,
                                     int limit, int budget) {
    return BracketCandidates(std::move(bracket), std::move(mdp_ids), context,
                             std::move(float_targets), std::move(may_float), limit, budget);
}

// ---- The round ------------------------------------------------------------------

namespace {

// Pairs the score groups from the top down, passing each bracket's downfloaters on
// and backtracking to the next candidate when the rest cannot be paired (C8).
class RoundPairing {
public:
    RoundPairing(const Players& players, const DutchContext& context)
        : context_(context), ranked_(players) {
        std::stable_sort(ranked_.begin(), ranked_.end(), ranks_before);
        facts_.reserve(ranked_.size());
        for (std::size_t i = 0; i < ranked_.size(); ++i) {
            facts_.push_back(compatibility_facts(*ranked_[i], context));
            position_of_[ranked_[i]->tpn] = static_cast<int>(i);
            if (i == 0 || ranked_[i]->pairing_score() != ranked_[i - 1]->pairing_score())
                group_starts_.push_back(static_cast<int>(i));
        }
        group_starts_.push_back(static_cast<int>(ranked_.size()));
    }

    std::optional<Boards> run() {
        if (ranked_.size() % 2 != 0) return std::nullopt;
        if (!completable(0, {})) return std::nullopt;
        return solve(0, {});
    }

private:
    int groups() const { return static_cast<int>(group_starts_.size()) - 1; }

    // C4: the MDPs and everybody from this group down can still all be paired.
    bool completable(int group, const Players& mdps) const {
        std::vector<int> field;
        field.reserve(mdps.size() + ranked_.size() - group_starts_[group]);
        for (const PlayerState* mdp : mdps) field.push_back(position_of_.at(mdp->tpn));
        for (int i = group_starts_[group]; i < static_cast<int>(ranked_.size()); ++i)
            field.push_back(i);
        if (field.size() % 2 != 0) return false;
        return has_perfect_matching(static_cast<int>(field.size()), [&](int a, int b) {
            return compatible(facts_[field[a]], facts_[field[b]]);
        });
    }

    std::optional<Boards> solve(int group, const Players& mdps) {
        MemoKey key{group, {}};
        for (const PlayerState* mdp : mdps) key.second.push_back(mdp->tpn);
        std::sort(key.second.begin(), key.second.end());
        if (failed_.count(key)) return std::nullopt;
        auto fail = [&] {
            failed_.insert(key);
            return std::nullopt;
        };
        if (group == groups()) {
            if (mdps.empty()) return Boards{};
            return fail();
        }
        if (!completable(group, mdps)) return fail();

        Players bracket = mdps;
        bracket.insert(bracket.end(), ranked_.begin() + group_starts_[group],
                       ranked_.begin() + group_starts_[group + 1]);
        const MdpIds mdp_ids(key.second.begin(), key.second.end());
        const int size = static_cast<int>(bracket.size());
        std::vector<int> targets;
        if (group == groups() - 1)
            targets.push_back(0);  // the last bracket pairs everybody
        else
            for (int f = size % 2; f <= size; f += 2) targets.push_back(f);

        BracketCandidates candidates(std::move(bracket), mdp_ids, context_, std::move(targets));
        while (const Candidate* candidate = candidates.next()) {
            if (attempts_left_ == 0) break;
            --attempts_left_;
            if (auto below = solve(group + 1, candidate->downfloaters)) {
                Boards boards = candidate->pairs;
                boards.insert(boards.end(), below->begin(), below->end());
                return boards;
            }
        }
        return fail();
    }

    using MemoKey = std::pair<int, std::vector<int>>;

    const DutchContext& context_;
    Players ranked_;
    std::vector<CompatibilityFacts> facts_;
    std::unordered_map<int, int> position_of_;
    std::vector<int> group_starts_;
    std::set<MemoKey> failed_;
    int attempts_left_ = ROUND_BACKTRACK_BUDGET;
};

}  // namespace

std::optional<Boards> pair_round(const Players& players, const DutchContext& context) {
    return RoundPairing(players, context).run();
}

Players _bye_candidates(const Players& active) {
    Players eligible;
    for (const PlayerState* player : active)
        if (player->can_receive_pab()) eligible.push_back(player);
    std::stable_sort(eligible.begin(), eligible.end(), [](const PlayerState* a, const PlayerState* b) {
        if (a->pairing_score() != b->pairing_score()) return a->pairing_score() < b->pairing_score();
        if (a->unplayed.size() != b->unplayed.size()) return a->unplayed.size() < b->unplayed.size();
        return a->tpn > b->tpn;
    });
    return eligible;
}

Json _emit(const std::optional<Boards>& boards, const PlayerState* bye) {
    Json entries = Json::array();
    if (!boards) return entries;
    for (const auto& [white, black] : *boards)
        entries.push_back({{"white_id", white->tpn}, {"black_id", black->tpn}, {"result", ""}});
    if (bye) entries.push_back({{"bye", bye->tpn}, {"type", BYE_PAB}});
    return entries;
}

namespace {

// The first player in `order` whose absence lets the others be paired, with their
// boards. Players in `tried` are known not to work and are passed over.
std::optional<std::pair<const PlayerState*, Boards>> first_workable_bye(
    const Players& order, const Players& active, const DutchContext& context,
    const Players& tried = {}) {
    for (const PlayerState* bye : order) {
        if (std::find(tried.begin(), tried.end(), bye) != tried.end()) continue;
        Players others;
        others.reserve(active.size() - 1);
        for (const PlayerState* player : active)
            if (player != bye) others.push_back(player);
        if (auto boards = pair_round(others, context)) return std::make_pair(bye, std::move(*boards));
    }
    return std::nullopt;
}

}  // namespace

Json swiss_dutch(const Json& tournament_info, StateMap& states, int round_no) {
    Players active;
    for (const PlayerState* player : active_states(std::as_const(states))) active.push_back(player);
    if (active.size() < 2) return Json::array();
    const DutchContext context = dutch_context(tournament_info, round_no);

    if (active.size() % 2 == 0) return _emit(pair_round(active, context), nullptr);

    const Players eligible = _bye_candidates(active);
    auto paired = first_workable_bye(eligible, active, context);
    if (!paired) {
        // Nobody eligible lets the round be paired: the lowest ranked who does gets it.
        Players lowest_first = active;
        std::stable_sort(lowest_first.begin(), lowest_first.end(),
                         [](const PlayerState* a, const PlayerState* b) {
                             if (a->pairing_score() != b->pairing_score())
                                 return a->pairing_score() < b->pairing_score();
                             return a->tpn > b->tpn;
                         });
        paired = first_workable_bye(lowest_first, active, context, eligible);
    }
    if (!paired) return Json::array();
    return _emit(paired->second, paired->first);
}

}  // namespace quorvane
