// The tie-break calculators of FIDE C.07 (2024) and the direct-encounter order.
#include "pairing_engine/tiebreaks.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quorvane {

namespace {

using Type = RoundRecord::Type;

bool over_the_board(const RoundRecord& record) { return record.type == Type::Game && record.played; }

bool is_requested_unplayed(const RoundRecord& record) {
    return record.type == Type::Absent ||
           (record.type == Type::Bye && (record.bye == BYE_HALF || record.bye == BYE_ZERO));
}

double sum(const std::vector<Contribution>& terms) {
    double total = 0.0;
    for (const Contribution& term : terms) total += term.value;
    return total;
}

std::size_t largest(const std::vector<Contribution>& terms) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < terms.size(); ++i)
        if (terms[i].value > terms[best].value) best = i;
    return best;
}

// Ratings of the opponents met over the board, one per game; unrated count as 0.
std::vector<int> opponent_ratings(const PlayerState& player, const StateMap& states) {
    std::vector<int> ratings;
    for (const auto& [round, record] : player.results) {
        if (!over_the_board(record)) continue;
        const PlayerState* opponent = states.find(record.opponent);
        ratings.push_back(opponent ? opponent->rating : 0);
    }
    return ratings;
}

// The mean rounded half up, as the ARO of art. 10.1 is published.
double rounded_mean(const std::vector<int>& ratings) {
    if (ratings.empty()) return 0.0;
    double total = 0.0;
    for (int value : ratings) total += value;
    return std::floor(total / static_cast<double>(ratings.size()) + 0.5);
}

}  // namespace

// ---- Unplayed rounds --------------------------------------------------------------

double adjusted_score(const PlayerState& player, int total_rounds) {
    // Walked backwards, so that "followed only by VURs" is known at each round.
    double total = 0.0;
    bool later_rounds = false;
    bool later_all_vurs = true;
    for (auto it = player.results.rbegin(); it != player.results.rend(); ++it) {
        const auto& [round, record] = *it;
        const bool final_round = total_rounds != 0 && round >= total_rounds;
        const bool only_vurs_follow = later_rounds && later_all_vurs;
        if (is_requested_unplayed(record) && (final_round || only_vurs_follow))
            total += 0.5;
        else
            total += record.points;
        later_rounds = true;
        later_all_vurs = later_all_vurs && player.vurs.count(round) != 0;
    }
    return total;
}

std::unordered_map<int, double> adjusted_scores(const StateMap& states, int total_rounds) {
    std::unordered_map<int, double> scores;
    scores.reserve(states.size());
    for (const PlayerState& state : states) scores.emplace(state.tpn, adjusted_score(state, total_rounds));
    return scores;
}

namespace {

double adjusted_score_of(const PlayerState& opponent, const TiebreakContext& context) {
    if (context.adjusted_scores) {
        auto found = context.adjusted_scores->find(opponent.tpn);
        if (found != context.adjusted_scores->end()) return found->second;
    }
    return adjusted_score(opponent, context.total_rounds);
}

}  // namespace

std::vector<Contribution> contributions(const PlayerState& player, const StateMap& states,
                                        const TiebreakContext& context, bool weighted) {
    std::vector<Contribution> terms;
    terms.reserve(player.results.size());
    for (const auto& [round, record] : player.results) {
        Contribution term;
        term.round = round;
        if (over_the_board(record)) {
            const PlayerState* opponent = states.find(record.opponent);
            term.value = opponent ? adjusted_score_of(*opponent, context) : 0.0;
        } else {
            term.value = player.score;  // the dummy opponent of art. 16.4
            term.vur = player.vurs.count(round) != 0;
        }
        if (weighted) term.value *= record.points;
        terms.push_back(term);
    }
    return terms;
}

std::size_t least_significant(const std::vector<Contribution>& terms) {
    const bool any_vur =
        std::any_of(terms.begin(), terms.end(), [](const Contribution& term) { return term.vur; });
    std::size_t best = terms.size();
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (any_vur && !terms[i].vur) continue;
        if (best == terms.size() || terms[i].value < terms[best].value) best = i;
    }
    return best;
}

double sum_after_cuts(std::vector<Contribution> terms, int cuts) {
    for (int cut = 0; cut < cuts && !terms.empty(); ++cut)
        terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(least_significant(terms)));
    return sum(terms);
}

// ---- Counting tie-breaks (arts. 7.1 to 7.5, 14.1) ------------------------------------

double wins(const PlayerState& player, const StateMap&, const TiebreakContext&) {
    return static_cast<double>(std::count_if(player.results.begin(), player.results.end(),
                                             [](const auto& item) { return item.second.points >= 1.0; }));
}

double games_won(const PlayerState& player, const StateMap&, const TiebreakContext&) {
    return static_cast<double>(
        std::count_if(player.results.begin(), player.results.end(), [](const auto& item) {
            return over_the_board(item.second) && item.second.points >= 1.0;
        }));
}

double black_games(const PlayerState& player, const StateMap&, const TiebreakContext&) {
    return static_cast<double>(std::count(player.colours.begin(), player.colours.end(), 'B'));
}

double black_wins(const PlayerState& player, const StateMap&, const TiebreakContext&) {
    return static_cast<double>(
        std::count_if(player.results.begin(), player.results.end(), [](const auto& item) {
            return over_the_board(item.second) && item.second.colour == 'B' &&
                   item.second.points >= 1.0;
        }));
}

double progressive(const PlayerState& player, const StateMap&, const TiebreakContext&) {
    double total = 0.0;
    for (double score : player.round_scores) total += score;
    return total;
}

double progressive_cut1(const PlayerState& player, const StateMap& states,
                        const TiebreakContext& context) {
    if (player.round_scores.empty()) return 0.0;
    return progressive(player, states, context) - player.round_scores.front();
}

double rating(const PlayerState& player, const StateMap&, const TiebreakContext&) {
    return player.rating;
}

// ---- Buchholz and Sonneborn-Berger (arts. 8, 9.1, 14) -----------------------------------

double buchholz(const PlayerState& player, const StateMap& states, const TiebreakContext& context) {
    return sum(contributions(player, states, context, false));
}

double buchholz_cut1(const PlayerState& player, const StateMap& states, const TiebreakContext& context) {
    return sum_after_cuts(contributions(player, states, context, false), 1);
}

double buchholz_cut2(const PlayerState& player, const StateMap& states, const TiebreakContext& context) {
    return sum_after_cuts(contributions(player, states, context, false), 2);
}

double buchholz_median1(const PlayerState& player, const StateMap& states,
                        const TiebreakContext& context) {
    std::vector<Contribution> terms = contributions(player, states, context, false);
    if (terms.empty()) return 0.0;
    terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(least_significant(terms)));
    if (!terms.empty()) terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(largest(terms)));
    return sum(terms);
}

double average_opponents_buchholz(const PlayerState& player, const StateMap& states,
                                  const TiebreakContext& context) {
    double total = 0.0;
    int games = 0;
    for (const auto& [round, record] : player.results) {
        if (!over_the_board(record)) continue;
        const PlayerState* opponent = states.find(record.opponent);
        total += opponent ? buchholz(*opponent, states, context) : 0.0;
        ++games;
    }
    return games == 0 ? 0.0 : total / games;
}

double sonneborn_berger(const PlayerState& player, const StateMap& states,
                        const TiebreakContext& context) {
    return sum(contributions(player, states, context, true));
}

double sonneborn_berger_cut1(const PlayerState& player, const StateMap& states,
                             const TiebreakContext& context) {
    return sum_after_cuts(contributions(player, states, context, true), 1);
}

// ---- Koya and average rating of opponents (arts. 9.2, 10.1) ----------------------------

double koya(const PlayerState& player, const StateMap& states, const TiebreakContext& context) {
    const double threshold = context.max_score / 2.0;
    double total = 0.0;
    for (const auto& [round, record] : player.results) {
        if (!over_the_board(record)) continue;
        const PlayerState* opponent = states.find(record.opponent);
        if (opponent && opponent->score >= threshold) total += record.points;
    }
    return total;
}

double aro(const PlayerState& player, const StateMap& states, const TiebreakContext&) {
    return rounded_mean(opponent_ratings(player, states));
}

double aro_cut1(const PlayerState& player, const StateMap& states, const TiebreakContext&) {
    std::vector<int> ratings = opponent_ratings(player, states);
    if (ratings.size() <= 1) return 0.0;
    ratings.erase(std::min_element(ratings.begin(), ratings.end()));
    return rounded_mean(ratings);
}

// ---- Direct encounter (art. 6) --------------------------------------------------------

std::vector<const PlayerState*> direct_encounter_order(const std::vector<const PlayerState*>& group,
                                                       const StateMap&) {
    if (group.size() < 2) return group;
    std::set<int> members;
    for (const PlayerState* player : group) members.insert(player->tpn);

    std::vector<std::pair<double, const PlayerState*>> scored;
    for (const PlayerState* player : group) {
        double points = 0.0;
        std::set<int> met;
        for (const auto& [round, record] : player->results) {
            if (record.type != Type::Game || record.opponent == player->tpn ||
                !members.count(record.opponent))
                continue;
            points += record.points;
            met.insert(record.opponent);
        }
        // Art. 6: only a group in which everybody has met everybody is separated;
        // two games against one member do not stand in for a missing one.
        if (met.size() + 1 < group.size()) return group;
        scored.emplace_back(points, player);
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const PlayerState*> ordered;
    for (const auto& item : scored) ordered.push_back(item.second);
    return ordered;
}

}  // namespace quorvane
