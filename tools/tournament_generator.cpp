#include "tools/tournament_generator.h"

#include "pairing_engine/core.h"
#include "pairing_engine/dutch/rules.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/requests.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quorvane {

namespace {

bool is_knockout(const std::string& system_key) {
    const PairingSystemRow* system = find_system(system_key);
    return system && system->family == SystemFamily::Knockout;
}

bool has_teams(const std::string& system_key) {
    const PairingSystemRow* system = find_system(system_key);
    return system && system->teams;
}

// xoshiro256** seeded through splitmix64: the same numbers on every platform, which
// the library's engines and distributions do not all promise.
class Dice {
public:
    explicit Dice(std::uint64_t seed) {
        for (std::uint64_t& word : state_) word = splitmix(seed);
    }

    std::uint64_t next() {
        const std::uint64_t result = rotate(state_[1] * 5, 7) * 9;
        const std::uint64_t shifted = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= shifted;
        state_[3] = rotate(state_[3], 45);
        return result;
    }

    // A whole number in [0, bound); the bias of the remainder is far below any
    // chance asked for here.
    std::int64_t below(std::int64_t bound) { return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(bound)); }
    // True one time in n; never for n <= 0.
    bool one_in(int n) { return n > 0 && below(n) == 0; }

private:
    static std::uint64_t rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static std::uint64_t splitmix(std::uint64_t& seed) {
        std::uint64_t z = (seed += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::array<std::uint64_t, 4> state_{};
};

// Chances are counted in millionths.
constexpr std::int64_t MILLION = 1000000;

// The Elo expectation of the stronger player in millionths, every 25 points of
// difference from 0 to 800, 1 / (1 + 10^(-d/400)) rounded; a table keeps it exact.
constexpr std::array<std::int64_t, 33> EXPECTATION = {
    500000, 535916, 571463, 606288, 640065, 672510, 703385, 732507, 759747, 785027, 808318,
    829633, 849020, 866557, 882338, 896477, 909091, 920305, 930242, 939022, 946760, 953565,
    959537, 964769, 969347, 973346, 976836, 979878, 982528, 984834, 986840, 988584, 990099};
constexpr int EXPECTATION_STEP = 25;

// White's expected score in millionths, interpolated between the table's points.
std::int64_t white_expectation(int white_rating, int black_rating) {
    const int difference = std::min(std::abs(white_rating - black_rating), EXPECTATION_STEP * 32);
    const std::size_t at = static_cast<std::size_t>(difference / EXPECTATION_STEP);
    const std::int64_t within = difference % EXPECTATION_STEP;
    const std::int64_t stronger =
        within == 0 ? EXPECTATION[at]
                    : EXPECTATION[at] + (EXPECTATION[at + 1] - EXPECTATION[at]) * within / EXPECTATION_STEP;
    return white_rating >= black_rating ? stronger : MILLION - stronger;
}

Json entry_list(const GeneratorOptions& options, Dice& dice) {
    const std::int64_t span = static_cast<std::int64_t>(options.rating_high) - options.rating_low + 1;
    std::vector<int> ratings;
    for (int i = 0; i < options.players; ++i) ratings.push_back(options.rating_low + static_cast<int>(dice.below(span)));
    std::sort(ratings.rbegin(), ratings.rend());
    Json lop = Json::array();
    for (int id = 1; id <= options.players; ++id) {
        Json record = {{"id", id}, {"name", "Player " + std::to_string(id)}, {"title", ""}, {"club", ""},
                       {"rating", std::to_string(ratings[id - 1])}};
        // A team system splits the list into two teams by this name.
        if (has_teams(options.system)) record["team"] = id <= options.players / 2 ? "North" : "South";
        lop.push_back(record);
    }
    return lop;
}

Json empty_tournament(const GeneratorOptions& options, Dice& dice) {
    const Json system = pairing_system_record(options.system);
    if (system.is_null()) throw Error("unknown pairing system " + options.system);
    if (options.rating_low > options.rating_high)
        throw Error("the lowest rating is above the highest");
    Json info = Json::object();
    info["name"] = "Generated " + std::to_string(options.seed);
    info["location"] = nullptr;
    info["date"] = nullptr;
    info["rounds"] = options.rounds;
    info["path"] = nullptr;
    info["pairing_system"] = system;
    info["first_table_color"] = options.first_table_color;
    info["bye_points"] = 1.0;
    info["tiebreaks"] = nullptr;
    info["acceleration"] = {{"mode", options.acceleration}, {"rounds", 2}};
    info["lop"] = entry_list(options, dice);
    info["rounds_played"] = Json::array();
    if (!options.dutch_rules.empty()) info[DUTCH_RULES_KEY] = options.dutch_rules;
    return info;
}

// The round before which each player withdraws (0: never), by id (index 0 unused).
std::vector<int> withdrawal_rounds(const GeneratorOptions& options, int last_round, Dice& dice) {
    std::vector<int> rounds(static_cast<std::size_t>(options.players) + 1, 0);
    if (last_round < 2) return rounds;
    for (int id = 1; id <= options.players; ++id)
        if (dice.one_in(options.withdrawals)) rounds[id] = 2 + static_cast<int>(dice.below(last_round - 1));
    return rounds;
}

std::vector<Json*> active_records(Json& info) {
    std::vector<Json*> active;
    for (Json& record : info["lop"])
        if (!flag_or(record, "withdrawn", false)) active.push_back(&record);
    return active;
}

// Two players always stay, so that every round can still have a game.
void withdraw_before(Json& info, int round_no, const std::vector<int>& withdrawals) {
    std::vector<Json*> active = active_records(info);
    std::size_t remaining = active.size();
    for (Json* record : active) {
        const auto id = static_cast<std::size_t>(int_or(*record, "id", 0));
        if (remaining > 2 && id < withdrawals.size() && withdrawals[id] == round_no) {
            (*record)["withdrawn"] = true;
            --remaining;
        }
    }
}

std::vector<int> half_bye_requests(Json& info, Dice& dice, int one_in) {
    std::vector<int> requests;
    for (Json* record : active_records(info))
        if (dice.one_in(one_in)) requests.push_back(static_cast<int>(int_or(*record, "id", 0)));
    return requests;
}

// Each request kept on its player, as the arbiter records it before the round is paired.
void record_requests(Json& info, int round_no, const std::vector<int>& requests) {
    for (Json& record : info["lop"])
        if (std::find(requests.begin(), requests.end(), int_or(record, "id", 0)) != requests.end())
            record[REQUESTED_BYES].push_back(Json{{"round", round_no}, {"type", BYE_HALF}});
}

// Mostly one player fails to appear; now and then neither does.
std::string forfeit(Dice& dice, bool decisive) {
    const std::int64_t roll = dice.below(20);
    if (decisive) return roll < 10 ? WHITE_FORFEIT_WIN : BLACK_FORFEIT_WIN;
    if (roll < 9) return WHITE_FORFEIT_WIN;
    return roll < 18 ? BLACK_FORFEIT_WIN : DOUBLE_FORFEIT;
}

// Draws are likeliest between equals and vanish as the gap grows.
std::string played_result(int white_rating, int black_rating, Dice& dice, int draw_percent) {
    const std::int64_t expected = white_expectation(white_rating, black_rating);
    const std::int64_t closeness = MILLION - std::abs(2 * expected - MILLION);
    const std::int64_t draw = draw_percent * (MILLION / 100) * closeness / MILLION;
    const std::int64_t roll = dice.below(MILLION);
    if (roll < expected - draw / 2) return WHITE_WIN;
    if (roll < expected + draw / 2) return DRAW;
    return BLACK_WIN;
}

// Ratings by id (index 0 unused).
std::vector<int> ratings_of(const Json& info) {
    std::vector<int> ratings(1);
    for (const Json& record : list_or_empty(info, "lop")) ratings.push_back(static_cast<int>(int_or(record, "rating", 0)));
    return ratings;
}

void play(Json& pairings, const std::vector<int>& ratings, Dice& dice, const GeneratorOptions& options,
          bool decisive) {
    auto rating = [&](const char* side, const Json& entry) {
        const int id = player_id(member(entry, side)).value_or(0);
        return id > 0 && id < static_cast<int>(ratings.size()) ? ratings[id] : 0;
    };
    for (Json& entry : pairings) {
        // Byes, and the games a round robin scores as forfeited by a player who asked to be away.
        if (bye_type_of(entry) || !normalise_result(member(entry, "result")).empty()) continue;
        entry["result"] = dice.one_in(options.forfeits)
                              ? forfeit(dice, decisive)
                              : played_result(rating("white_id", entry), rating("black_id", entry), dice,
                                              decisive ? 0 : options.draw_percent);
    }
}

}  // namespace

Json generate_tournament(const GeneratorOptions& options) {
    Dice dice(options.seed);
    Json info = empty_tournament(options, dice);
    const bool knockout = is_knockout(options.system);
    const std::vector<int> ratings = ratings_of(info);
    const int last_round = options.rounds - options.unpaired_rounds;
    const std::vector<int> withdrawals = withdrawal_rounds(options, knockout ? 0 : last_round, dice);
    for (int round_no = 1; round_no <= last_round; ++round_no) {
        if (!knockout) {
            withdraw_before(info, round_no, withdrawals);
            record_requests(info, round_no, half_bye_requests(info, dice, options.half_byes));
        }
        std::optional<Json> answer = generate_next_round(info);
        if (!answer) throw Error("no pairing function for " + options.system);
        Json pairings = std::move(*answer);
        if (options.on_pairing) options.on_pairing(info, round_no, pairings);
        if (pairings.empty()) break;
        play(pairings, ratings, dice, options, knockout);
        info["rounds_played"].push_back({{"round", round_no}, {"pairings", pairings}});
    }
    return info;
}

}  // namespace quorvane
