#include "pairing_engine/ratings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvane {

namespace {

using Type = RoundRecord::Type;

// Table 8.1.1 from a fractional score of .50 up to 1.0; lower scores mirror it.
constexpr std::array<int, 51> DP_FROM_HALF = {
    0,   7,   14,  21,  29,  36,  43,  50,  57,  65,  72,  80,  87,  95,  102, 110, 117,
    125, 133, 141, 149, 158, 166, 175, 184, 193, 202, 211, 220, 230, 240, 251, 262, 273,
    284, 296, 309, 322, 336, 351, 366, 383, 401, 422, 444, 470, 501, 538, 589, 677, 800};

// Table 8.1.2: the largest difference at which the higher rated player expects .50, .51, ...
// .99; beyond the last he expects 1.00.
constexpr std::array<int, 50> PD_UPPER_BOUNDS = {
    3,   10,  17,  25,  32,  39,  46,  53,  61,  68,  76,  83,  91,  98,  106, 113, 121,
    129, 137, 145, 153, 162, 170, 179, 188, 197, 206, 215, 225, 235, 245, 256, 267, 278,
    290, 302, 315, 328, 344, 357, 374, 391, 411, 432, 456, 484, 517, 559, 619, 735};

// A game that counts for performances and rating changes.
struct CountedGame {
    int opponent_rating = 0;
    double points = 0.0;
};

// Unrated opponents are left out, or count with `unrated` when a tie-break gives them one;
// a rating change leaves out the games marked unrated too.
std::vector<CountedGame> counted_games(const PlayerState& player, const StateMap& states,
                                       std::optional<int> unrated = std::nullopt, bool rated_games_only = false) {
    std::vector<CountedGame> games;
    for (const auto& [round, record] : player.results) {
        if (record.type != Type::Game || !record.played || (rated_games_only && !record.rated)) continue;
        const PlayerState* opponent = states.find(record.opponent);
        if (!opponent) continue;
        if (opponent->rating > 0)
            games.push_back({opponent->rating, record.points});
        else if (unrated)
            games.push_back({*unrated, record.points});
    }
    return games;
}

// Points in hundredths; game points are halves, so this is exact.
int hundredths(double points) { return static_cast<int>(std::lround(points * 100.0)); }

int points_hundredths(const std::vector<CountedGame>& games) {
    int total = 0;
    for (const CountedGame& game : games) total += hundredths(game.points);
    return total;
}

// Half up, as C.07 art. 10 rounds its averages.
double rounded_half_up(double value) { return std::floor(value + 0.5); }

int expected_total(int rating, const std::vector<CountedGame>& games) {
    int total = 0;
    for (const CountedGame& game : games) total += expected_score(rating - game.opponent_rating);
    return total;
}

template <typename Performance>
double average_of_opponents(const PlayerState& player, const StateMap& states, std::optional<int> unrated,
                            Performance performance) {
    double total = 0.0;
    int counted = 0;
    for (const auto& [round, record] : player.results) {
        if (record.type != Type::Game || !record.played) continue;
        const PlayerState* opponent = states.find(record.opponent);
        if (!opponent) continue;
        if (const std::optional<int> value = performance(*opponent, states, unrated)) {
            total += *value;
            ++counted;
        }
    }
    return counted == 0 ? 0.0 : rounded_half_up(total / counted);
}

}  // namespace

// ---- Conversion tables ------------------------------------------------------------

int rating_difference(int score_hundredths) {
    const int score = std::clamp(score_hundredths, 0, 100);
    return score >= 50 ? DP_FROM_HALF[static_cast<std::size_t>(score - 50)]
                       : -DP_FROM_HALF[static_cast<std::size_t>(50 - score)];
}

int expected_score(int difference) {
    if (difference < 0) return 100 - expected_score(-difference);
    const auto bound = std::lower_bound(PD_UPPER_BOUNDS.begin(), PD_UPPER_BOUNDS.end(), difference);
    return 50 + static_cast<int>(bound - PD_UPPER_BOUNDS.begin());
}

// ---- Performances ---------------------------------------------------------------------

std::optional<int> tournament_performance(const PlayerState& player, const StateMap& states,
                                          std::optional<int> unrated) {
    const std::vector<CountedGame> games = counted_games(player, states, unrated);
    if (games.empty()) return std::nullopt;
    const double count = static_cast<double>(games.size());
    double ratings = 0.0;
    for (const CountedGame& game : games) ratings += game.opponent_rating;
    const int average = static_cast<int>(rounded_half_up(ratings / count));
    // The fractional score to two decimals, as table 8.1.1 lists it.
    const int score = static_cast<int>(rounded_half_up(points_hundredths(games) / count));
    return average + rating_difference(score);
}

std::optional<int> perfect_tournament_performance(const PlayerState& player, const StateMap& states,
                                                  std::optional<int> unrated) {
    const std::vector<CountedGame> games = counted_games(player, states, unrated);
    if (games.empty()) return std::nullopt;
    const auto [lowest, highest] = std::minmax_element(
        games.begin(), games.end(),
        [](const CountedGame& a, const CountedGame& b) { return a.opponent_rating < b.opponent_rating; });
    const int target = points_hundredths(games);
    // The expected score grows with the rating: it is 0 everywhere 800 below the lowest
    // opponent (which is where no points leave the performance) and full 736 above the
    // highest, so the lowest rating that reaches the points lies between the two. A full
    // score is thus reached 736 above the highest opponent, as FIDE's checker has it.
    int low = lowest->opponent_rating - 800;
    int high = highest->opponent_rating + PD_UPPER_BOUNDS.back() + 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (expected_total(middle, games) >= target)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// ---- Opponents' performances ----------------------------------------------------------

double average_opponents_performance(const PlayerState& player, const StateMap& states, std::optional<int> unrated) {
    return average_of_opponents(player, states, unrated, tournament_performance);
}

double average_opponents_perfect_performance(const PlayerState& player, const StateMap& states,
                                             std::optional<int> unrated) {
    return average_of_opponents(player, states, unrated, perfect_tournament_performance);
}

// ---- Rating change ----------------------------------------------------------------------

bool usable_k_factor(const Json& value) {
    const std::optional<double> k = to_number(value);
    return k && *k > 0.0 && *k <= MAX_K_FACTOR;
}

double k_factor(const PlayerState& player) {
    if (!player.player) return DEFAULT_K_FACTOR;
    const Json& k = member(*player.player, "k_factor");
    return usable_k_factor(k) ? *to_number(k) : DEFAULT_K_FACTOR;
}

std::optional<double> rating_change(const PlayerState& player, const StateMap& states) {
    if (player.rating <= 0) return std::nullopt;
    int balance = 0;  // points less expectations, in hundredths
    for (const CountedGame& game : counted_games(player, states, std::nullopt, true)) {
        const int difference =
            std::clamp(player.rating - game.opponent_rating, -RATING_DIFFERENCE_CAP, RATING_DIFFERENCE_CAP);
        balance += hundredths(game.points) - expected_score(difference);
    }
    return k_factor(player) * balance / 100.0;
}

bool has_ratings(const StateMap& states) {
    return std::any_of(states.begin(), states.end(), [](const PlayerState& state) { return state.rating > 0; });
}

}  // namespace quorvane
