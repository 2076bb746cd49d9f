// The Dutch round driver: the brackets paired from the top score down, each from its
// candidates best first, backtracking where the rest of the round cannot be paired;
// the pairing-allocated bye of an odd field.
#include "pairing_engine/dutch/dutch.h"

#include "pairing_engine/errors.h"
#include "pairing_engine/json_read.h"
#include "pairing_engine/matching.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

// Finds `mover` a resident of its own (augmenting path), moving the movers already
// placed to others where needed; residents are the vertices from `movers` on.
bool place_mover(const Adjacency& adjacency, int mover, std::vector<int>& mover_of,
                 std::vector<char>& visited) {
    for (int resident : adjacency[mover]) {
        if (visited[resident]) continue;
        visited[resident] = 1;
        if (mover_of[resident] == -1 || place_mover(adjacency, mover_of[resident], mover_of, visited)) {
            mover_of[resident] = mover;
            return true;
        }
    }
    return false;
}

// What the driver remembers a bracket by: its score group and the TPNs of its MDPs in
// ascending order, whichever brackets above floated them down.
using MemoKey = std::pair<int, std::vector<int>>;

MemoKey memo_key(int group, const Players& mdps) {
    MemoKey key{group, {}};
    for (const PlayerState* mdp : mdps) key.second.push_back(mdp->tpn);
    std::sort(key.second.begin(), key.second.end());
    return key;
}

// Pairs the score groups from the top down, passing each bracket's downfloaters on
// and backtracking to the next candidate when the rest cannot be paired (C8); from a
// penultimate bracket on, the rest is one collapsed last bracket (A.9).
class RoundPairing {
public:
    // With `bye`, the field is odd and the last bracket leaves one player over, who
    // must be allowed the pairing-allocated bye (C2).
    RoundPairing(const Players& players, const DutchContext& context, bool bye, int budget)
        : context_(context), ranked_(players), bye_(bye), budget_(budget) {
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
        if (ranked_.size() % 2 != (bye_ ? 1u : 0u)) return std::nullopt;
        const std::size_t pairs = ranked_.size() * ranked_.size();
        compatibility_known_.assign((pairs + 63) / 64, 0);
        compatibility_.assign((pairs + 63) / 64, 0);
        if (ranked_.empty()) return Boards{};
        if (!completable(0, {})) return std::nullopt;
        return solve(0, {});
    }

    const PlayerState* bye_player() const { return bye_player_; }
    // Whether a bracket search or the round's count of attempts ran out on the way.
    bool budget_spent() const { return budget_spent_; }

private:
    int groups() const { return static_cast<int>(group_starts_.size()) - 1; }

    // C1 and C3 for two ranks, each pair worked out once: the matchings of the rest
    // ask the same pairs over and over.
    bool compatible(int a, int b) {
        if (a > b) std::swap(a, b);
        const std::size_t bit = static_cast<std::size_t>(a) * ranked_.size() + b;
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
        std::uint64_t& known = compatibility_known_[bit / 64];
        std::uint64_t& value = compatibility_[bit / 64];
        if (!(known & mask)) {
            known |= mask;
            if (quorvane::compatible(facts_[a], facts_[b])) value |= mask;
        }
        return value & mask;
    }

    // C4: the MDPs and everybody from this group down can still all be paired, the bye
    // standing in as a partner of everybody who may receive it.
    bool completable(int group, const Players& mdps) {
        const MemoKey key = memo_key(group, mdps);
        const auto known = completable_.find(key);
        if (known != completable_.end()) return known->second;
        // Where C5 keeps the bye to the lowest scores, it comes first: the greedy start
        // of the matching then gives it a partner before the lowest pair among themselves.
        const bool bye_first = bye_ && context_.rules.from_2025();
        std::vector<int> field;
        field.reserve(mdps.size() + ranked_.size() - group_starts_[group] + 1);
        if (bye_first) field.push_back(BYE);
        for (const PlayerState* mdp : mdps) field.push_back(position_of_.at(mdp->tpn));
        for (int i = group_starts_[group]; i < static_cast<int>(ranked_.size()); ++i)
            field.push_back(i);
        if (bye_ && !bye_first) field.push_back(BYE);
        const int first_resident = static_cast<int>(mdps.size()) + (bye_first ? 1 : 0);
        looked_at_ += static_cast<long>(field.size());
        return completable_[key] = field.size() % 2 == 0 &&
                                   has_perfect_matching(static_cast<int>(field.size()), [&](int a, int b) {
                                       if (field[a] == BYE) return context_.may_receive_bye(*ranked_[field[b]]);
                                       if (field[b] == BYE) return context_.may_receive_bye(*ranked_[field[a]]);
                                       return b >= first_resident && compatible(field[a], field[b]);
                                   });
    }

    // What a bracket of these MDPs and the group's residents is left with at best (C8),
    // MDPs meeting residents only. First the most pairs; then the MDPs to be paired are
    // taken from the highest score down, each kept when one matching still covers it
    // with those kept before (the sets a matching covers form a matroid, so this greedy
    // choice leaves the least score differences). A greedy pass that pairs every MDP
    // and leaves no more than the parity over settles both at once.
    NextBracket next_bracket(int group, const Players& mdps) {
        const MemoKey key = memo_key(group, mdps);
        const auto known = next_brackets_.find(key);
        if (known != next_brackets_.end()) return known->second;

        std::vector<int> field;
        for (const PlayerState* mdp : mdps) field.push_back(position_of_.at(mdp->tpn));
        for (int i = group_starts_[group]; i < group_starts_[group + 1]; ++i) field.push_back(i);
        const int size = static_cast<int>(field.size());
        looked_at_ += size;
        const int movers = static_cast<int>(mdps.size());
        auto pairable = [&](int a, int b) {
            return b >= movers && compatible(field[a], field[b]);
        };
        std::vector<char> matched(size, 0);
        int left = 0;
        for (int a = 0; a < size; ++a) {
            if (matched[a]) continue;
            for (int b = a + 1; b < size && !matched[a]; ++b)
                if (!matched[b] && pairable(a, b)) matched[a] = matched[b] = 1;
            if (!matched[a]) ++left;
        }
        std::vector<char> covered(matched.begin(), matched.begin() + movers);
        if (left > size % 2 || std::count(covered.begin(), covered.end(), 0) != 0) {
            Adjacency adjacency(size);
            for (int a = 0; a < size; ++a)
                for (int b = a + 1; b < size; ++b)
                    if (pairable(a, b)) {
                        adjacency[a].push_back(b);
                        adjacency[b].push_back(a);
                    }
            const Matching matching = maximum_matching(size, adjacency);
            left = static_cast<int>(std::count(matching.begin(), matching.end(), -1));
            for (int a = 0; a < movers; ++a) covered[a] = matching[a] != -1;
            if (std::count(covered.begin(), covered.end(), 0) != 0) {
                std::vector<int> highest_first(movers);
                for (int a = 0; a < movers; ++a) highest_first[a] = a;
                std::stable_sort(highest_first.begin(), highest_first.end(), [&](int a, int b) {
                    return ranks_before(mdps[a], mdps[b]);
                });
                // MDPs meet residents only, so a matching covers a set of them exactly
                // when each can have a resident of its own.
                std::vector<int> mover_of(size, -1);
                std::vector<char> visited(size);
                for (int a : highest_first) {
                    std::fill(visited.begin(), visited.end(), 0);
                    covered[a] = place_mover(adjacency, a, mover_of, visited);
                }
            }
        }

        NextBracket next{left, {}};
        const double resident_score = ranked_[group_starts_[group]]->pairing_score();
        int movers_left = 0;
        for (int a = 0; a < movers; ++a) {
            const bool paired = covered[a];
            movers_left += !paired;
            // The 2017 rules weigh every pair's difference (A.8), the 2025 rules only who floats on.
            if (paired && context_.rules.from_2025()) continue;
            next.score_differences.push_back(mdps[a]->pairing_score() - resident_score + (paired ? 0.0 : 1.0));
        }
        next.score_differences.insert(next.score_differences.end(), left - movers_left, 1.0);
        std::sort(next.score_differences.begin(), next.score_differences.end(), std::greater<>());
        if (context_.rules.from_2025())
            if (std::optional<NextBracket> completing = completing_next_bracket(group, mdps, left))
                next = std::move(*completing);
        return next_brackets_[key] = next;
    }

    // Under the 2025 rules the next bracket is weighed as it may itself be paired: its
    // downfloaters must leave the rest of the round completable too (C4), the bye where
    // C5 puts it. Its players are ranked from the lowest score up and their sets tried
    // from the fewest, each size in colex order, which is the order of the floaters'
    // scores: the first set the bracket can pair around and the rest can complete is
    // the best. Nothing where the bracket is too large to walk so, or holds no such set:
    // the weighing without the rest stands.
    std::optional<NextBracket> completing_next_bracket(int group, const Players& mdps, int fewest) {
        Players field(ranked_.begin() + group_starts_[group], ranked_.begin() + group_starts_[group + 1]);
        std::reverse(field.begin(), field.end());
        Players movers = mdps;
        std::stable_sort(movers.begin(), movers.end(), [](const PlayerState* a, const PlayerState* b) {
            return !ranks_before(a, b);
        });
        const int residents = static_cast<int>(field.size());
        field.insert(field.end(), movers.begin(), movers.end());
        const int size = static_cast<int>(field.size());
        if (size > COMPLETING_FIELD_MOST) return std::nullopt;
        // Who may meet whom in the bracket, a bit per place in the field; MDPs meet
        // residents only.
        std::vector<std::uint64_t> meets(size, 0);
        for (int a = 0; a < size; ++a)
            for (int b = a + 1; b < size; ++b)
                if ((a < residents || b < residents) &&
                    compatible(position_of_.at(field[a]->tpn), position_of_.at(field[b]->tpn))) {
                    meets[a] |= std::uint64_t(1) << b;
                    meets[b] |= std::uint64_t(1) << a;
                }
        const std::uint64_t everybody = (std::uint64_t(1) << size) - 1;
        const double resident_score = ranked_[group_starts_[group]]->pairing_score();
        int sets_left = COMPLETING_SETS_MOST;
        std::vector<int> paired;
        Players downfloaters;
        for (int floaters = fewest; floaters <= size; floaters += 2) {
            std::vector<int> chosen(floaters);
            for (int i = 0; i < floaters; ++i) chosen[i] = i;
            while (true) {
                if (--sets_left < 0) return std::nullopt;
                std::uint64_t staying = everybody;
                for (int at : chosen) staying &= ~(std::uint64_t(1) << at);
                paired.clear();
                for (std::uint64_t rest = staying; rest; rest &= rest - 1) paired.push_back(__builtin_ctzll(rest));
                // Most sets leave somebody nobody left may meet: no matching needed there.
                const bool bracket_pairs =
                    std::all_of(paired.begin(), paired.end(), [&](int at) { return (meets[at] & staying) != 0; }) &&
                    has_perfect_matching(static_cast<int>(paired.size()), [&](int a, int b) {
                        return (meets[paired[a]] >> paired[b]) & 1;
                    });
                downfloaters.clear();
                for (int at : chosen) downfloaters.push_back(field[at]);
                if (bracket_pairs && completable(group + 1, downfloaters)) {
                    NextBracket next{floaters, {}};
                    for (int at : chosen)
                        next.score_differences.push_back(at < residents ? 1.0
                                                                        : field[at]->pairing_score() - resident_score + 1.0);
                    std::sort(next.score_differences.begin(), next.score_differences.end(), std::greater<>());
                    return next;
                }
                int i = 0;
                while (i < floaters && chosen[i] + 1 == (i + 1 < floaters ? chosen[i + 1] : size)) ++i;
                if (i == floaters) break;
                ++chosen[i];
                for (int j = 0; j < i; ++j) chosen[j] = j;
            }
        }
        return std::nullopt;
    }

    std::optional<Boards> solve(int group, const Players& mdps) {
        const MemoKey key = memo_key(group, mdps);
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
        if (group == groups() - 1) {
            if (auto boards = pair_last(group, mdps)) return boards;
            return fail();
        }

        Players bracket = mdps;
        bracket.insert(bracket.end(), ranked_.begin() + group_starts_[group],
                       ranked_.begin() + group_starts_[group + 1]);
        const MdpIds mdp_ids(key.second.begin(), key.second.end());
        const int size = static_cast<int>(bracket.size());
        std::vector<int> targets;
        for (int f = size % 2; f <= size; f += 2) targets.push_back(f);
        BracketOutlook outlook;
        outlook.rest_pairable = [this, group](const Players& downfloaters) {
            return completable(group + 1, downfloaters);
        };
        outlook.below.assign(ranked_.begin() + group_starts_[group + 1], ranked_.end());
        outlook.bye_below = bye_;
        outlook.looked_at = &looked_at_;
        outlook.floater_takes_bye =
            bye_ && context_.rules.from_2025() &&
            std::none_of(outlook.below.begin(), outlook.below.end(),
                         [this](const PlayerState* player) { return context_.may_receive_bye(*player); });
        // Not above the last bracket, which must take whoever comes down.
        const bool above_last = group + 2 == groups();
        if (!above_last) {
            outlook.next_bracket = [this, group](const Players& downfloaters) {
                return next_bracket(group + 1, downfloaters);
            };
            outlook.next_residents = group_starts_[group + 2] - group_starts_[group + 1];
            outlook.next_score = ranked_[group_starts_[group + 1]]->pairing_score();
        }

        BracketCandidates candidates(bracket, mdp_ids, context_, targets, nullptr,
                                     CANDIDATES_PER_BRACKET, budget_, outlook);
        const Candidate* candidate = candidates.next();
        // A.9: when the bracket's own best pairing leaves a rest that cannot be paired,
        // it is the penultimate bracket. Above the last bracket that route is this one.
        // Should the search not pair a collapsed last bracket within its budget, the
        // round goes on bracket by bracket, as the brackets above were paired.
        if (candidate && !above_last && collapsing_ && candidates.completion_excluded() &&
            strands_the_rest(group, bracket, mdp_ids, targets, outlook)) {
            if (auto boards = pair_penultimate(group, std::move(bracket), mdp_ids, std::move(targets), outlook))
                return boards;
            collapsing_ = false;
        }
        for (; candidate; candidate = candidates.next()) {
            if (!take_attempt()) break;
            if (auto below = solve(group + 1, candidate->downfloaters)) {
                Boards boards = candidate->pairs;
                boards.insert(boards.end(), below->begin(), below->end());
                return boards;
            }
        }
        budget_spent_ |= candidates.budget_spent();
        return fail();
    }

    // Whether the best pairing of the bracket, C4 left aside, strands the rest.
    bool strands_the_rest(int group, Players bracket, MdpIds mdp_ids, std::vector<int> targets,
                          BracketOutlook outlook) {
        // Where the whole bracket can be paired, its best pairing floats nobody and
        // leaves the rest as it stands: which pairing that is does not matter.
        if (pairs_whole(bracket, mdp_ids)) return !completable(group + 1, {});
        outlook.rest_pairable = nullptr;
        BracketCandidates unrestricted(std::move(bracket), std::move(mdp_ids), context_,
                                       std::move(targets), nullptr, 1, budget_,
                                       std::move(outlook));
        const Candidate* best = unrestricted.next();
        budget_spent_ |= unrestricted.budget_spent();
        return best && !completable(group + 1, best->downfloaters);
    }

    // Every player of the bracket paired, no two MDPs together.
    bool pairs_whole(const Players& bracket, const MdpIds& mdp_ids) {
        if (bracket.size() % 2 != 0) return false;
        std::vector<int> positions;
        for (const PlayerState* player : bracket) positions.push_back(position_of_.at(player->tpn));
        return has_perfect_matching(static_cast<int>(bracket.size()), [&](int a, int b) {
            return (!mdp_ids.count(bracket[a]->tpn) || !mdp_ids.count(bracket[b]->tpn)) &&
                   compatible(positions[a], positions[b]);
        });
    }

    // A.9: the penultimate bracket is paired again under C4 and without C8; its
    // downfloaters and the residents of every group below form the last bracket, which
    // C4 keeps pairable: only the best candidate counts.
    std::optional<Boards> pair_penultimate(int group, Players bracket, MdpIds mdp_ids,
                                           std::vector<int> targets, const BracketOutlook& outlook) {
        BracketOutlook completion;
        completion.rest_pairable = outlook.rest_pairable;
        completion.below = outlook.below;
        completion.bye_below = outlook.bye_below;
        BracketCandidates candidates(std::move(bracket), std::move(mdp_ids), context_,
                                     std::move(targets), nullptr, 1, budget_,
                                     std::move(completion));
        const Candidate* candidate = candidates.next();
        budget_spent_ |= candidates.budget_spent();
        if (!candidate || !take_attempt()) return std::nullopt;
        std::optional<Boards> below = pair_last(group + 1, candidate->downfloaters);
        if (!below) return std::nullopt;
        Boards boards = candidate->pairs;
        boards.insert(boards.end(), below->begin(), below->end());
        return boards;
    }

    // The last bracket: these MDPs and everybody from the group down, all paired but
    // the bye.
    std::optional<Boards> pair_last(int group, const Players& mdps) {
        Players bracket = mdps;
        bracket.insert(bracket.end(), ranked_.begin() + group_starts_[group], ranked_.end());
        MdpIds mdp_ids;
        for (const PlayerState* mdp : mdps) mdp_ids.insert(mdp->tpn);
        MayFloat may_float;
        if (bye_) may_float = [this](const PlayerState& player) { return context_.may_receive_bye(player); };
        // Nothing below it falls back on a spare: its best alone is asked for.
        BracketCandidates candidates(std::move(bracket), std::move(mdp_ids), context_, {bye_ ? 1 : 0},
                                     std::move(may_float), 1, budget_);
        const Candidate* candidate = candidates.next();
        budget_spent_ |= candidates.budget_spent();
        if (!candidate || !take_attempt()) return std::nullopt;
        if (bye_) bye_player_ = candidate->downfloaters.front();
        return candidate->pairs;
    }

    // Counts one bracket candidate tried; false, with the budget marked spent, when the
    // round's attempts are used up.
    bool take_attempt() {
        if (attempts_left_ == 0) {
            budget_spent_ = true;
            return false;
        }
        --attempts_left_;
        return true;
    }

    static constexpr int BYE = -1;  // the bye's place in a completability field
    // How far the next bracket is walked for the sets of floaters that complete the round.
    static constexpr int COMPLETING_FIELD_MOST = 40;
    static_assert(COMPLETING_FIELD_MOST < 64, "the next bracket's field is a bit mask");
    static constexpr int COMPLETING_SETS_MOST = 4096;

    const DutchContext& context_;
    Players ranked_;
    bool bye_;
    int budget_;  // of each bracket search
    bool budget_spent_ = false;
    const PlayerState* bye_player_ = nullptr;
    std::vector<CompatibilityFacts> facts_;
    std::vector<std::uint64_t> compatibility_known_, compatibility_;  // bit per pair of ranks
    std::unordered_map<int, int> position_of_;
    std::vector<int> group_starts_;
    std::set<MemoKey> failed_;
    // A.9 of the 2017 rules; the 2025 rules ask C4 of every bracket instead.
    bool collapsing_ = !context_.rules.from_2025();
    std::map<MemoKey, bool> completable_;
    std::map<MemoKey, NextBracket> next_brackets_;
    long looked_at_ = 0;  // players of the fields completable and next_bracket worked out
    int attempts_left_ = ROUND_BACKTRACK_BUDGET;
};

}  // namespace

RoundBoards pair_round(const Players& players, const DutchContext& context, int budget) {
    RoundPairing pairing(players, context, false, budget);
    std::optional<Boards> boards = pairing.run();
    return {std::move(boards), pairing.budget_spent()};
}

int search_budget(const Json& tournament_info) {
    const long long budget = int_or(tournament_info, SEARCH_BUDGET_KEY, SEARCH_BUDGET);
    return budget >= 1 && budget <= std::numeric_limits<int>::max() ? static_cast<int>(budget) : SEARCH_BUDGET;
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

// The first player in `order` whose absence lets the others be paired, with their boards.
// Only a player whom some maximum matching of the field (under C1 and C3) leaves over
// can be left out with a perfect matching of the rest, so only those are tried.
// `budget_spent` is set when a budget ran out while the others were paired.
std::optional<std::pair<const PlayerState*, Boards>> first_workable_bye(
    const Players& order, const Players& active, const DutchContext& context, int budget, bool& budget_spent) {
    std::vector<CompatibilityFacts> facts;
    facts.reserve(active.size());
    for (const PlayerState* player : active) facts.push_back(compatibility_facts(*player, context));
    const Deficiency field = deficiency(static_cast<int>(active.size()),
                                        [&](int a, int b) { return compatible(facts[a], facts[b]); });
    if (field.unmatched() != 1) return std::nullopt;
    std::set<const PlayerState*> leavable;
    for (std::size_t i = 0; i < active.size(); ++i)
        if (field.missable[i]) leavable.insert(active[i]);

    for (const PlayerState* bye : order) {
        if (!leavable.count(bye)) continue;
        Players others;
        others.reserve(active.size() - 1);
        for (const PlayerState* player : active)
            if (player != bye) others.push_back(player);
        RoundBoards round = pair_round(others, context, budget);
        budget_spent |= round.budget_spent;
        if (round.boards) return std::make_pair(bye, std::move(*round.boards));
    }
    return std::nullopt;
}

// C5 of the 2025 rules: the lowest score of a player allowed the pairing-allocated bye
// whom the rest of the field can be paired without, found among the scores of those
// allowed it from the lowest up; nothing when no such player exists.
std::optional<double> lowest_bye_score(const Players& active, const DutchContext& context) {
    std::vector<double> scores;
    for (const PlayerState* player : active)
        if (player->can_receive_pab()) scores.push_back(player->pairing_score());
    std::sort(scores.begin(), scores.end());
    scores.erase(std::unique(scores.begin(), scores.end()), scores.end());
    std::vector<CompatibilityFacts> facts;
    facts.reserve(active.size());
    for (const PlayerState* player : active) facts.push_back(compatibility_facts(*player, context));
    // The bye is vertex 0, so that the greedy start of the matching gives it a partner first.
    auto pairable_with_bye_up_to = [&](double limit) {
        return has_perfect_matching(static_cast<int>(active.size()) + 1, [&](int a, int b) {
            if (a == 0) return active[b - 1]->can_receive_pab() && active[b - 1]->pairing_score() <= limit;
            return compatible(facts[a - 1], facts[b - 1]);
        });
    };
    // Whether the round pairs with the bye up to a score only grows with the score.
    const auto first = std::partition_point(scores.begin(), scores.end(),
                                            [&](double score) { return !pairable_with_bye_up_to(score); });
    if (first == scores.end()) return std::nullopt;
    return *first;
}

}  // namespace

Json swiss_dutch(const Json& tournament_info, StateMap& states, int round_no) {
    Players active;
    for (const PlayerState* player : active_states(std::as_const(states))) active.push_back(player);
    if (active.size() < 2) return Json::array();
    DutchContext context = dutch_context(tournament_info, round_no);
    const int budget = search_budget(tournament_info);

    if (active.size() % 2 == 0) {
        RoundBoards round = pair_round(active, context, budget);
        if (!round.boards && round.budget_spent) throw SearchBudgetExhausted(round_no);
        return _emit(round.boards, nullptr);
    }
    if (context.rules.from_2025())
        if (const std::optional<double> score = lowest_bye_score(active, context)) context.bye_score_limit = *score;

    // The bye goes to a player of the last bracket left over as its downfloater (C5, C9).
    RoundPairing with_bye(active, context, true, budget);
    if (auto boards = with_bye.run()) return _emit(boards, with_bye.bye_player());
    bool budget_spent = with_bye.budget_spent();
    // Nobody eligible lets the round be paired: the lowest ranked who does gets it.
    Players lowest_first = active;
    std::stable_sort(lowest_first.begin(), lowest_first.end(), [](const PlayerState* a, const PlayerState* b) {
        if (a->pairing_score() != b->pairing_score()) return a->pairing_score() < b->pairing_score();
        return a->tpn > b->tpn;
    });
    const auto paired = first_workable_bye(lowest_first, active, context, budget, budget_spent);
    if (!paired && budget_spent) throw SearchBudgetExhausted(round_no);
    if (!paired) return Json::array();
    return _emit(paired->second, paired->first);
}

}  // namespace quorvane
