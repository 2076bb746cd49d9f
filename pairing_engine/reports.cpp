#include "pairing_engine/reports.h"

#include <algorithm>
#include <unordered_map>

namespace quorvane {

namespace {

using Type = RoundRecord::Type;

// A standings row while it is ranked; turned into JSON once the order is final.
struct Ranked {
    const PlayerState* state = nullptr;
    int wins = 0, draws = 0, losses = 0, byes = 0, forfeits = 0;
    int whites = 0, blacks = 0;
    std::vector<double> values;
};

Ranked counted(const PlayerState& state) {
    Ranked row;
    row.state = &state;
    for (const auto& [round, record] : state.results) {
        if (record.type == Type::Bye) {
            ++row.byes;
        } else if (record.type == Type::Game) {
            if (record.points >= 1.0)
                ++row.wins;
            else if (record.points >= 0.5)
                ++row.draws;
            else
                ++row.losses;
            if (!record.played) ++row.forfeits;
        }
    }
    row.whites = static_cast<int>(std::count(state.colours.begin(), state.colours.end(), 'W'));
    row.blacks = static_cast<int>(std::count(state.colours.begin(), state.colours.end(), 'B'));
    return row;
}

bool ranks_before(const Ranked& a, const Ranked& b) {
    if (a.state->score != b.state->score) return a.state->score > b.state->score;
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (a.values[i] != b.values[i]) return a.values[i] > b.values[i];
    return a.state->tpn < b.state->tpn;
}

// Equal in score and in the first `depth` tie-break values.
bool tied(const Ranked& a, const Ranked& b, std::size_t depth) {
    if (a.state->score != b.state->score) return false;
    for (std::size_t i = 0; i < depth; ++i)
        if (a.values[i] != b.values[i]) return false;
    return true;
}

// Re-orders every run of rows tied up to direct encounter by the results among them.
void _apply_direct_encounter(std::vector<Ranked>& rows, const StateMap& states,
                             const std::vector<std::string>& keys) {
    const std::size_t depth =
        static_cast<std::size_t>(std::find(keys.begin(), keys.end(), DIRECT_ENCOUNTER) - keys.begin());
    std::size_t start = 0;
    while (start < rows.size()) {
        std::size_t end = start + 1;
        while (end < rows.size() && tied(rows[start], rows[end], depth)) ++end;
        if (end - start >= 2) {
            std::vector<const PlayerState*> group;
            std::unordered_map<const PlayerState*, Ranked> by_state;
            for (std::size_t i = start; i < end; ++i) {
                group.push_back(rows[i].state);
                by_state.emplace(rows[i].state, std::move(rows[i]));
            }
            std::size_t at = start;
            for (const PlayerState* state : direct_encounter_order(group, states))
                rows[at++] = std::move(by_state.at(state));
        }
        start = end;
    }
}

std::vector<Ranked> ranked_rows(const Json& tournament_info, const std::vector<std::string>& keys,
                                const StateMap& states) {
    const TiebreakContext context = _context(tournament_info);
    std::vector<Ranked> rows;
    rows.reserve(states.size());
    for (const PlayerState& state : states) {
        Ranked row = counted(state);
        for (const std::string& key : keys)
            row.values.push_back(key == DIRECT_ENCOUNTER ? 0.0 : compute(key, state, states, context));
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end(), ranks_before);
    if (std::find(keys.begin(), keys.end(), DIRECT_ENCOUNTER) != keys.end())
        _apply_direct_encounter(rows, states, keys);
    return rows;
}

std::vector<std::string> keys_in_use(const Json& tournament_info, const std::vector<std::string>& keys) {
    return keys.empty() ? _default_tiebreaks(tournament_info) : keys;
}

Json team_of(const PlayerState& state) { return state.team ? Json(*state.team) : Json(nullptr); }

Json standings_row(const Ranked& row, const std::vector<std::string>& keys, int rank) {
    const PlayerState& state = *row.state;
    Json out = Json::object();
    out["id"] = state.tpn;
    out["name"] = state.name;
    out["title"] = state.title;
    out["club"] = state.club;
    out["team"] = team_of(state);
    out["rating"] = state.rating;
    out["score"] = state.score;
    out["played"] = row.wins + row.draws + row.losses;
    out["wins"] = row.wins;
    out["draws"] = row.draws;
    out["losses"] = row.losses;
    out["byes"] = row.byes;
    out["forfeits"] = row.forfeits;
    out["withdrawn"] = state.withdrawn;
    out["colour_difference"] = row.whites - row.blacks;
    out["whites"] = row.whites;
    out["blacks"] = row.blacks;
    Json tiebreaks = Json::object();
    for (std::size_t i = 0; i < keys.size(); ++i) tiebreaks[keys[i]] = row.values[i];
    out["tiebreaks"] = std::move(tiebreaks);
    out["tiebreak_values"] = row.values;
    out["tiebreak_keys"] = keys;
    out["rank"] = rank;
    return out;
}

std::string letter(char colour) { return std::string(1, colour); }

const char* bye_text(const std::string& kind) {
    if (kind == BYE_PAB) return "bye 1";
    if (kind == BYE_HALF) return "bye \u00bd";
    if (kind == BYE_ZERO) return "bye 0";
    return "bye";
}

struct Opponent {
    int rank = 0;  // 0: not ranked
    std::string name;
};

Json game_cell(int round, const RoundRecord& record,
               const std::unordered_map<int, Opponent>& opponents) {
    auto found = opponents.find(record.opponent);
    const std::string symbol = result_symbol(record.points);
    char colour_letter = record.colour == 'W' ? 'w' : 'b';
    if (!record.played) colour_letter = static_cast<char>(colour_letter - 'a' + 'A');
    const int shown = found != opponents.end() ? found->second.rank : record.opponent;

    Json cell = Json::object();
    cell["round"] = round;
    cell["kind"] = "game";
    cell["opponent"] = record.opponent;
    cell["opponent_rank"] = found != opponents.end() ? Json(found->second.rank) : Json(nullptr);
    cell["opponent_name"] = found != opponents.end() ? found->second.name : std::string();
    cell["colour"] = letter(record.colour);
    cell["result"] = record.result;
    cell["symbol"] = symbol;
    cell["points"] = record.points;
    cell["played"] = record.played;
    cell["bye"] = nullptr;
    cell["text"] = std::to_string(shown) + colour_letter + symbol;
    return cell;
}

Json crosstable_cell(int round, const PlayerState& state,
                     const std::unordered_map<int, Opponent>& opponents) {
    Json cell = Json::object();
    cell["round"] = round;
    auto found = state.results.find(round);
    if (found == state.results.end()) {
        cell["kind"] = "pending";
        cell["text"] = "";
        return cell;
    }
    const RoundRecord& record = found->second;
    if (record.type == Type::Game) return game_cell(round, record, opponents);
    const bool bye = record.type == Type::Bye;
    cell["kind"] = bye ? "bye" : "absent";
    cell["bye"] = bye ? Json(record.bye) : Json(nullptr);
    cell["opponent"] = nullptr;
    cell["colour"] = nullptr;
    cell["result"] = "";
    cell["symbol"] = bye ? result_symbol(record.points) : std::string();
    cell["points"] = bye ? record.points : 0.0;
    cell["played"] = false;
    cell["text"] = bye ? bye_text(record.bye) : "-";
    return cell;
}

// Length of the final run of equal colours.
int streak_of(const std::string& history) {
    int streak = 0;
    for (auto it = history.rbegin(); it != history.rend() && *it == history.back(); ++it) ++streak;
    return streak;
}

Json colour_row(const PlayerState& state) {
    const ColourPreference preference = state.colour_preference();
    const int whites = static_cast<int>(std::count(state.colours.begin(), state.colours.end(), 'W'));
    const int blacks = static_cast<int>(state.colours.size()) - whites;
    Json out = Json::object();
    out["id"] = state.tpn;
    out["name"] = state.name;
    out["whites"] = whites;
    out["blacks"] = blacks;
    out["difference"] = whites - blacks;
    out["history"] = state.colours;
    out["streak"] = streak_of(state.colours);
    out["streak_colour"] = state.colours.empty() ? Json(nullptr) : Json(letter(state.colours.back()));
    out["preference"] = preference.colour ? Json(letter(preference.colour)) : Json(nullptr);
    out["strength"] = strength_name(preference.strength);
    Json byes = Json::array();
    for (const auto& [round, kind] : state.byes) byes.push_back(Json::array({round, kind}));
    out["byes"] = std::move(byes);
    return out;
}

int planned_rounds(const Json& tournament_info) {
    return static_cast<int>(int_or(tournament_info, "rounds", 0));
}

int recorded_rounds(const Json& tournament_info) {
    return static_cast<int>(list_or_empty(tournament_info, "rounds_played").size());
}

}  // namespace

std::string result_symbol(double points) {
    for (const auto& [value, symbol] : RESULT_SYMBOL)
        if (points == value) return symbol;
    return "";
}

TiebreakContext _context(const Json& tournament_info) {
    TiebreakContext context;
    context.rounds_played = recorded_rounds(tournament_info);
    const int planned = planned_rounds(tournament_info);
    context.total_rounds = planned != 0 ? planned : context.rounds_played;
    context.max_score = context.rounds_played;
    return context;
}

std::vector<std::string> _default_tiebreaks(const Json& tournament_info) {
    const Json& configured = list_or_empty(tournament_info, "tiebreaks");
    if (!configured.empty()) {
        std::vector<std::string> keys;
        for (const Json& key : configured)
            if (key.is_string() && is_tiebreak(key.get<std::string>())) keys.push_back(key.get<std::string>());
        return keys;
    }
    const std::string system = text_or(member(tournament_info, "pairing_system"), "key", "");
    return is_robin_like(system) ? DEFAULT_ROBIN_TIEBREAKS : DEFAULT_SWISS_TIEBREAKS;
}

Json compute_standings(const Json& tournament_info, const std::vector<std::string>& keys,
                       const StateMap* states) {
    const std::vector<std::string> in_use = keys_in_use(tournament_info, keys);
    StateMap built;
    if (!states) {
        built = build_states(tournament_info);
        states = &built;
    }
    Json rows = Json::array();
    int rank = 0;
    for (const Ranked& row : ranked_rows(tournament_info, in_use, *states))
        rows.push_back(standings_row(row, in_use, ++rank));
    return rows;
}

Json build_crosstable(const Json& tournament_info, const std::vector<std::string>& keys) {
    const std::vector<std::string> in_use = keys_in_use(tournament_info, keys);
    const StateMap states = build_states(tournament_info);
    const std::vector<Ranked> ranked = ranked_rows(tournament_info, in_use, states);

    std::unordered_map<int, Opponent> opponents;
    for (std::size_t i = 0; i < ranked.size(); ++i)
        opponents[ranked[i].state->tpn] = Opponent{static_cast<int>(i) + 1, ranked[i].state->name};

    const int played = recorded_rounds(tournament_info);
    const int columns = std::max(played, planned_rounds(tournament_info));
    Json rows = Json::array();
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const PlayerState& state = *ranked[i].state;
        Json row = standings_row(ranked[i], in_use, static_cast<int>(i) + 1);
        Json cells = Json::array();
        for (int round = 1; round <= columns; ++round)
            cells.push_back(crosstable_cell(round, state, opponents));
        row["cells"] = std::move(cells);
        row["colour_history"] = state.colours;
        rows.push_back(std::move(row));
    }

    Json table = Json::object();
    table["rounds"] = columns;
    table["rounds_played"] = played;
    table["tiebreak_keys"] = rows.empty() ? Json::array() : rows[0]["tiebreak_keys"];
    table["rows"] = std::move(rows);
    return table;
}

Json colour_balance_report(const Json& tournament_info) {
    const StateMap states = build_states(tournament_info);
    std::vector<const PlayerState*> order;
    for (const PlayerState& state : states) order.push_back(&state);
    std::sort(order.begin(), order.end(), [](const PlayerState* a, const PlayerState* b) {
        if (a->score != b->score) return a->score > b->score;
        return a->tpn < b->tpn;
    });
    Json rows = Json::array();
    for (const PlayerState* state : order) rows.push_back(colour_row(*state));
    return rows;
}

}  // namespace quorvane
