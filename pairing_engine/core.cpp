#include "pairing_engine/core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

namespace quorvane {

// ---- Results --------------------------------------------------------------

const std::vector<std::pair<std::string, std::string>>& result_aliases() {
    static const std::vector<std::pair<std::string, std::string>> aliases = {
        {"", NO_RESULT},
        {"1-0", WHITE_WIN},
        {"0-1", BLACK_WIN},
        {"0.5-0.5", DRAW},
        {"\u00bd-\u00bd", DRAW},
        {"1/2-1/2", DRAW},
        {"0.5:0.5", DRAW},
        {"=", DRAW},
        {"+:-", WHITE_FORFEIT_WIN},
        {"+-", WHITE_FORFEIT_WIN},
        {"1-F", WHITE_FORFEIT_WIN},
        {"1:0f", WHITE_FORFEIT_WIN},
        {"-:+", BLACK_FORFEIT_WIN},
        {"-+", BLACK_FORFEIT_WIN},
        {"F-1", BLACK_FORFEIT_WIN},
        {"-:-", DOUBLE_FORFEIT},
        {"--", DOUBLE_FORFEIT},
        {"F-F", DOUBLE_FORFEIT},
        {"0-0", DOUBLE_LOSS},
        {"0:0", DOUBLE_LOSS},
        {"0.5-0", WHITE_HALF_BLACK_ZERO},
        {"\u00bd-0", WHITE_HALF_BLACK_ZERO},
        {"1/2-0", WHITE_HALF_BLACK_ZERO},
        {"0-0.5", WHITE_ZERO_BLACK_HALF},
        {"0-\u00bd", WHITE_ZERO_BLACK_HALF},
        {"0-1/2", WHITE_ZERO_BLACK_HALF},
    };
    return aliases;
}

namespace {

std::string folded(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ') continue;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

}  // namespace

std::string normalise_result(const std::string& raw) {
    const std::string text = trim(raw);
    for (const auto& [written, canonical] : result_aliases())
        if (written == text) return canonical;
    const std::string key = folded(text);
    for (const auto& [written, canonical] : result_aliases())
        if (folded(written) == key) return canonical;
    return NO_RESULT;
}

std::string normalise_result(const Json& value) {
    if (value.is_null()) return NO_RESULT;
    return normalise_result(value.is_string() ? value.get<std::string>() : value.dump());
}

namespace {

// Points and kind of a result already in canonical form: the replay's hot path.
double canonical_points(const std::string& canonical, bool white) {
    if (canonical == WHITE_WIN || canonical == WHITE_FORFEIT_WIN) return white ? 1.0 : 0.0;
    if (canonical == BLACK_WIN || canonical == BLACK_FORFEIT_WIN) return white ? 0.0 : 1.0;
    if (canonical == DRAW) return 0.5;
    if (canonical == WHITE_HALF_BLACK_ZERO) return white ? 0.5 : 0.0;
    if (canonical == WHITE_ZERO_BLACK_HALF) return white ? 0.0 : 0.5;
    return 0.0;
}

bool canonical_is_played(const std::string& canonical) {
    return std::find(PLAYED_RESULTS.begin(), PLAYED_RESULTS.end(), canonical) != PLAYED_RESULTS.end();
}

}  // namespace

double result_points(const std::string& result, const std::string& side) {
    return canonical_points(normalise_result(result), side == "white");
}

bool is_played(const std::string& result) { return canonical_is_played(normalise_result(result)); }

bool is_forfeit(const std::string& result) {
    const std::string canonical = normalise_result(result);
    return std::find(FORFEIT_RESULTS.begin(), FORFEIT_RESULTS.end(), canonical) !=
           FORFEIT_RESULTS.end();
}

std::string with_colours_exchanged(const std::string& result) {
    const std::string canonical = normalise_result(result);
    if (canonical == WHITE_WIN) return BLACK_WIN;
    if (canonical == BLACK_WIN) return WHITE_WIN;
    if (canonical == WHITE_FORFEIT_WIN) return BLACK_FORFEIT_WIN;
    if (canonical == BLACK_FORFEIT_WIN) return WHITE_FORFEIT_WIN;
    if (canonical == WHITE_HALF_BLACK_ZERO) return WHITE_ZERO_BLACK_HALF;
    if (canonical == WHITE_ZERO_BLACK_HALF) return WHITE_HALF_BLACK_ZERO;
    return canonical;
}

// ---- Byes -----------------------------------------------------------------

const ByePoints& default_bye_points() {
    static const ByePoints points = {{BYE_PAB, 1.0}, {BYE_HALF, 0.5}, {BYE_ZERO, 0.0}, {BYE_FULL, 1.0}};
    return points;
}

ByePoints bye_points_for(const Json& tournament_info) {
    ByePoints points = default_bye_points();
    if (auto configured = to_number(member(tournament_info, "bye_points")))
        points[BYE_PAB] = *configured;
    return points;
}

std::optional<std::string> bye_type_of(const Json& entry) {
    if (!has_member(entry, "bye")) {
        const bool white_set = !member(entry, "white_id").is_null();
        const bool black_set = !member(entry, "black_id").is_null();
        if (white_set && !black_set) return BYE_PAB;
        return std::nullopt;
    }
    std::string kind = text_or(entry, "type", "");
    if (kind.empty()) kind = text_or(entry, "bye_type", "");
    if (std::find(BYE_TYPES.begin(), BYE_TYPES.end(), kind) == BYE_TYPES.end()) return BYE_PAB;
    return kind;
}

const Json& bye_player_of(const Json& entry) {
    return has_member(entry, "bye") ? member(entry, "bye") : member(entry, "white_id");
}

std::optional<int> player_id(const Json& value) {
    auto id = to_integer(value);
    if (!id || *id < std::numeric_limits<int>::min() || *id > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*id);
}

// ---- Player state ---------------------------------------------------------

const char* strength_name(Strength strength) {
    switch (strength) {
        case Strength::Mild: return "mild";
        case Strength::Strong: return "strong";
        case Strength::Absolute: return "absolute";
        case Strength::None: break;
    }
    return "none";
}

PlayerState::PlayerState(const Json& record)
    : tpn(player_id(member(record, "id")).value_or(0)),
      colour_number(tpn),
      player(&record),
      rating(static_cast<int>(std::clamp<long long>(int_or(record, "rating", 0), std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()))),
      name(text_or(record, "name", "")),
      title(text_or(record, "title", "")),
      club(text_or(record, "club", "")),
      withdrawn(flag_or(record, "withdrawn", false)) {
    const Json& team_value = member(record, "team");
    if (team_value.is_string()) team = team_value.get<std::string>();
}

int PlayerState::colour_difference() const {
    int difference = 0;
    for (char colour : colours) difference += colour == 'W' ? 1 : -1;
    return difference;
}

char PlayerState::last_colour() const { return colours.empty() ? 0 : colours.back(); }

bool PlayerState::has_met(int id) const {
    return std::find(opponents.begin(), opponents.end(), id) != opponents.end();
}

bool PlayerState::kept_apart_from(const PlayerState& other) const {
    return share_any(prohibitions, other.prohibitions);
}

bool share_any(const std::vector<int>& a, const std::vector<int>& b) {
    auto left = a.begin();
    auto right = b.begin();
    while (left != a.end() && right != b.end()) {
        if (*left == *right) return true;
        if (*left < *right)
            ++left;
        else
            ++right;
    }
    return false;
}

ColourPreference PlayerState::colour_preference() const {
    if (colours.empty()) return {0, Strength::None};
    const int d = colour_difference();
    if (d > 1) return {'B', Strength::Absolute};
    if (d < -1) return {'W', Strength::Absolute};
    const std::size_t n = colours.size();
    if (n >= 2 && colours[n - 1] == colours[n - 2])
        return {colours[n - 1] == 'W' ? 'B' : 'W', Strength::Absolute};
    if (d == 1) return {'B', Strength::Strong};
    if (d == -1) return {'W', Strength::Strong};
    return {last_colour() == 'W' ? 'B' : 'W', Strength::Mild};
}

char PlayerState::float_in_round(int n) const {
    if (n < 1 || static_cast<std::size_t>(n) > floats.size()) return NO_FLOAT;
    return floats[floats.size() - n];
}

double PlayerState::float_score_in_round(int n) const {
    if (n < 1 || static_cast<std::size_t>(n) > float_scores.size()) return 0.0;
    return float_scores[float_scores.size() - n];
}

std::string PlayerState::debug_text() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", score);
    return "<PlayerState " + std::to_string(tpn) + " " + name + " " + buffer + ">";
}

PlayerState* StateMap::find(int id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &states_[it->second];
}

const PlayerState* StateMap::find(int id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &states_[it->second];
}

PlayerState& StateMap::insert(PlayerState state) {
    auto [it, added] = index_.emplace(state.tpn, states_.size());
    if (added) {
        states_.push_back(std::move(state));
        return states_.back();
    }
    states_[it->second] = std::move(state);
    return states_[it->second];
}

// ---- Replay ---------------------------------------------------------------

namespace {

void apply_absence(PlayerState& state, int round) {
    state.unplayed.insert(round);
    state.vurs.insert(round);
    state.floats.push_back(NO_FLOAT);
    state.float_scores.push_back(0.0);
    state.results[round] = RoundRecord{};
}

void _apply_bye(PlayerState& state, int round, const std::string& kind, const ByePoints& points) {
    const double p = points.at(kind);
    state.score += p;
    state.byes.emplace_back(round, kind);
    state.unplayed.insert(round);
    if (kind == BYE_HALF || kind == BYE_ZERO) state.vurs.insert(round);
    if (kind == BYE_PAB || p >= 1.0) state.has_unplayed_win = true;
    state.floats.push_back(p > 0.0 ? FLOAT_DOWN : NO_FLOAT);
    state.float_scores.push_back(0.0);
    RoundRecord record;
    record.type = RoundRecord::Type::Bye;
    record.bye = kind;
    record.points = p;
    state.results[round] = record;
}

// Returns false when either player is unknown: the entry is then ignored.
bool _apply_game(StateMap& states, const Json& entry, int round, std::vector<int>& seen) {
    auto white_id = player_id(member(entry, "white_id"));
    auto black_id = player_id(member(entry, "black_id"));
    PlayerState* white = white_id ? states.find(*white_id) : nullptr;
    PlayerState* black = black_id ? states.find(*black_id) : nullptr;
    if (!white || !black) return false;
    seen.push_back(white->tpn);
    seen.push_back(black->tpn);

    const std::string result = normalise_result(member(entry, "result"));
    const double white_points = canonical_points(result, true);
    const double black_points = canonical_points(result, false);
    const bool played = canonical_is_played(result);

    const double white_before = white->score;
    const double black_before = black->score;
    white->score += white_points;
    black->score += black_points;
    if (!white->has_met(black->tpn)) white->opponents.push_back(black->tpn);
    if (!black->has_met(white->tpn)) black->opponents.push_back(white->tpn);

    if (played) {
        if (std::find(white->played_opponents.begin(), white->played_opponents.end(), black->tpn) ==
            white->played_opponents.end()) {
            white->played_opponents.push_back(black->tpn);
            black->played_opponents.push_back(white->tpn);
        }
        white->colours += 'W';
        black->colours += 'B';
    } else {
        for (auto [side, points] : {std::pair{white, white_points}, std::pair{black, black_points}}) {
            side->unplayed.insert(round);
            if (points >= 1.0)
                side->has_unplayed_win = true;
            else
                side->vurs.insert(round);
        }
    }

    if (white_before > black_before) {
        white->floats.push_back(FLOAT_DOWN);
        black->floats.push_back(FLOAT_UP);
    } else if (black_before > white_before) {
        white->floats.push_back(FLOAT_UP);
        black->floats.push_back(FLOAT_DOWN);
    } else {
        white->floats.push_back(NO_FLOAT);
        black->floats.push_back(NO_FLOAT);
    }
    const double difference = std::fabs(white_before - black_before);
    white->float_scores.push_back(difference);
    black->float_scores.push_back(difference);

    RoundRecord record;
    record.type = RoundRecord::Type::Game;
    record.result = result;
    record.played = played;
    record.rated = !flag_or(entry, UNRATED_KEY, false);
    record.opponent = black->tpn;
    record.colour = 'W';
    record.points = white_points;
    white->results[round] = record;
    record.opponent = white->tpn;
    record.colour = 'B';
    record.points = black_points;
    black->results[round] = record;
    return true;
}

}  // namespace

StateMap build_states(const Json& tournament_info) {
    StateMap states;
    for (const Json& record : list_or_empty(tournament_info, "lop"))
        if (record.is_object() && player_id(member(record, "id"))) states.insert(PlayerState(record));

    const ByePoints points = bye_points_for(tournament_info);
    std::vector<int> seen;
    for (const Json& round_record : list_or_empty(tournament_info, "rounds_played")) {
        const int round = static_cast<int>(int_or(round_record, "round", 0));
        seen.clear();
        for (const Json& entry : list_or_empty(round_record, "pairings")) {
            if (!entry.is_object()) continue;
            if (auto kind = bye_type_of(entry)) {
                auto id = player_id(bye_player_of(entry));
                PlayerState* state = id ? states.find(*id) : nullptr;
                if (!state) continue;
                seen.push_back(state->tpn);
                _apply_bye(*state, round, *kind, points);
            } else {
                _apply_game(states, entry, round, seen);
            }
        }
        std::sort(seen.begin(), seen.end());
        for (PlayerState& state : states) {
            if (!std::binary_search(seen.begin(), seen.end(), state.tpn)) apply_absence(state, round);
            state.round_scores.push_back(state.score);
        }
    }
    return states;
}

int next_round_number(const Json& tournament_info) {
    return static_cast<int>(list_or_empty(tournament_info, "rounds_played").size()) + 1;
}

namespace {

bool ranks_before(const PlayerState* a, const PlayerState* b) {
    if (a->pairing_score() != b->pairing_score()) return a->pairing_score() > b->pairing_score();
    return a->tpn < b->tpn;
}

}  // namespace

namespace {

// A game of any result or the pairing-allocated bye; requested byes and absences are not.
bool was_ever_paired(const PlayerState& state) {
    return !state.opponents.empty() ||
           std::any_of(state.byes.begin(), state.byes.end(), [](const auto& bye) { return bye.second == BYE_PAB; });
}

}  // namespace

void number_colours(StateMap& states) {
    std::vector<PlayerState*> present;
    for (PlayerState& state : states)
        if (state.pairable() || was_ever_paired(state)) present.push_back(&state);
    std::sort(present.begin(), present.end(), [](const PlayerState* a, const PlayerState* b) { return a->tpn < b->tpn; });
    for (std::size_t i = 0; i < present.size(); ++i) present[i]->colour_number = static_cast<int>(i) + 1;
}

std::vector<PlayerState*> active_states(StateMap& states) {
    std::vector<PlayerState*> active;
    for (PlayerState& state : states)
        if (state.pairable()) active.push_back(&state);
    std::sort(active.begin(), active.end(), ranks_before);
    return active;
}

std::vector<const PlayerState*> active_states(const StateMap& states) {
    std::vector<const PlayerState*> active;
    for (const PlayerState& state : states)
        if (state.pairable()) active.push_back(&state);
    std::sort(active.begin(), active.end(), ranks_before);
    return active;
}

Json sort_boards(const Json& pairings, const StateMap& states) {
    // (is bye, -higher score, -sum of scores, TPN of the higher-placed player or bye id)
    using Key = std::tuple<int, double, double, long long>;
    std::vector<std::pair<Key, const Json*>> keyed;
    for (const Json& entry : list_or_empty(pairings)) {
        if (bye_type_of(entry)) {
            keyed.push_back({{1, 0.0, 0.0, int_or(bye_player_of(entry), 0)}, &entry});
            continue;
        }
        auto white_id = player_id(member(entry, "white_id"));
        auto black_id = player_id(member(entry, "black_id"));
        const PlayerState* white = white_id ? states.find(*white_id) : nullptr;
        const PlayerState* black = black_id ? states.find(*black_id) : nullptr;
        const double white_score = white ? white->score : 0.0;
        const double black_score = black ? black->score : 0.0;
        long long leader = 0;
        if (white && black) {
            if (white_score != black_score)
                leader = white_score > black_score ? white->tpn : black->tpn;
            else
                leader = std::min(white->tpn, black->tpn);
        } else if (black) {
            leader = black->tpn;
        }
        keyed.push_back({{0, -std::max(white_score, black_score), -(white_score + black_score), leader},
                         &entry});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Json ordered = Json::array();
    for (const auto& item : keyed) ordered.push_back(*item.second);
    return ordered;
}

}  // namespace quorvane
