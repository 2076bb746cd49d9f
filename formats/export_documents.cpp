#include "formats/export_documents.h"

#include "pairing_engine/ratings.h"
#include "pairing_engine/reports.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

namespace quorvane {

using translations::fill;

// ---- Text rules -------------------------------------------------------------------

std::string escape_html(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#x27;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string result_notation(const std::string& result) {
    static const std::vector<std::pair<std::string, std::string>> notations = {
        {WHITE_WIN, "1 \u2013 0"},        {DRAW, "\u00bd \u2013 \u00bd"},      {BLACK_WIN, "0 \u2013 1"},
        {WHITE_FORFEIT_WIN, "+ / \u2212"}, {BLACK_FORFEIT_WIN, "\u2212 / +"}, {DOUBLE_FORFEIT, "\u2212 / \u2212"},
        {DOUBLE_LOSS, "0 \u2013 0"},     {WHITE_HALF_BLACK_ZERO, "\u00bd \u2013 0"}, {WHITE_ZERO_BLACK_HALF, "0 \u2013 \u00bd"}};
    const std::string canonical = normalise_result(result);
    for (const auto& [kind, written] : notations)
        if (kind == canonical) return written;
    return "";
}

std::string format_number(double value) {
    char buffer[64];
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value == 0.0 ? 0.0 : value);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

namespace {

// A signed decimal such as a rating change "-11.8": a spreadsheet reads it as the number it is.
bool is_signed_number(const std::string& field) {
    std::size_t at = field.front() == '+' || field.front() == '-' ? 1 : 0;
    const std::size_t digits_from = at;
    while (at < field.size() && std::isdigit(static_cast<unsigned char>(field[at]))) ++at;
    if (at == digits_from) return false;
    if (at < field.size() && field[at] == '.') {
        const std::size_t fraction_from = ++at;
        while (at < field.size() && std::isdigit(static_cast<unsigned char>(field[at]))) ++at;
        if (at == fraction_from) return false;
    }
    return at == field.size();
}

// A spreadsheet takes a cell that begins with one of these for a formula; a leading
// apostrophe keeps it text. A lone "-" (a round not played) and a plain number are no formula.
bool reads_as_formula(const std::string& field) {
    return field.size() > 1 && std::string("=+-@").find(field.front()) != std::string::npos &&
           !is_signed_number(field);
}

std::string csv_field(const std::string& given) {
    const std::string field = reads_as_formula(given) ? "'" + given : given;
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string csv_record(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += csv_field(fields[i]);
    }
    return out + "\r\n";
}

// ---- Shared pieces --------------------------------------------------------------------

namespace {

std::string tournament_name(const Tournament& tournament, const Words& words) {
    const std::string name = text_or(tournament.get_info(), "name", "");
    return name.empty() ? words.tr("Tournament") : name;
}

std::string round_title(const Tournament& tournament, int round_no, const Words& words) {
    return fill(words.tr("%s — round %s"), {tournament_name(tournament, words), std::to_string(round_no)});
}

std::string cell(const char* cls, const std::string& content) {
    return std::string("<td class=\"") + cls + "\">" + content + "</td>";
}

std::string header_cells(const std::vector<std::string>& headings) {
    std::string out = "<tr>";
    for (const std::string& heading : headings) out += "<th>" + escape_html(heading) + "</th>";
    return out + "</tr>";
}

// The tie-break columns of a report: the entries in force that are tie-breaks, headed by their codes.
struct Columns {
    std::vector<std::size_t> positions;  // into the rows' tiebreak_values
    std::vector<std::string> codes;
};

Columns tiebreak_columns(const std::vector<std::string>& keys) {
    Columns columns;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string code = fide_code(keys[i]);
        if (code.empty()) continue;
        columns.positions.push_back(i);
        columns.codes.push_back(code);
    }
    return columns;
}

std::vector<std::string> tiebreak_values(const StandingsRow& row, const Columns& columns) {
    std::vector<std::string> out;
    for (std::size_t position : columns.positions) out.push_back(format_number(row.values[position]));
    return out;
}

std::string rating_text(int rating) { return rating == 0 ? std::string() : std::to_string(rating); }

// A gain carries its sign; an unrated player has no change.
std::string rating_change_text(const StandingsRow& row) {
    if (!row.rating_change) return "";
    return (*row.rating_change > 0.0 ? "+" : "") + format_number(*row.rating_change);
}

// The standings by the tie-breaks in force, with the states the rows point into.
struct Ranking {
    std::vector<std::string> keys;
    Columns columns;
    StateMap states;
    std::vector<StandingsRow> rows;
    bool rated = false;  // the rating change is shown only for an event with ratings
};

Ranking ranking_of(const Tournament& tournament) {
    Ranking ranking;
    ranking.keys = tournament.default_tiebreaks();
    ranking.columns = tiebreak_columns(ranking.keys);
    ranking.states = build_states(tournament.get_info());
    ranking.rows = rank_players(tournament.get_info(), ranking.keys, ranking.states);
    ranking.rated = has_ratings(ranking.states);
    return ranking;
}

// Entry-list names by id, looked up once per section rather than once per board.
class PlayerNames {
public:
    explicit PlayerNames(const Tournament& tournament) {
        for (const Json& record : list_or_empty(tournament.get_info(), "lop"))
            if (auto id = player_id(member(record, "id"))) names_.emplace(*id, text_or(record, "name", ""));
    }
    // The name of the player `id`, or `unknown` when the entry list lacks him.
    std::string of(const Json& id, const std::string& unknown) const {
        auto tpn = player_id(id);
        auto found = tpn ? names_.find(*tpn) : names_.end();
        return found != names_.end() ? found->second : unknown;
    }

private:
    std::unordered_map<int, std::string> names_;
};

const char* round_cell_class(const CrosstableCell& cell) {
    switch (cell.kind) {
        case CellKind::Game:
            if (!cell.record->played) return "num forfeit";
            return cell.record->colour == 'W' ? "num white" : "num black";
        case CellKind::Bye: return "num bye";
        case CellKind::Absent:
        case CellKind::Pending: break;
    }
    return "num";
}

std::string pairing_bye_text(const std::string& kind, const Words& words) {
    if (kind == BYE_PAB || kind == BYE_FULL) return words.tr("bye (1)");
    if (kind == BYE_HALF) return words.tr("bye (½)");
    if (kind == BYE_ZERO) return words.tr("bye (0)");
    return words.tr("bye");
}

// "absent, bye (½)" for a bye the player asked for.
std::string bye_text(const std::string& kind, bool absent, const Words& words) {
    const std::string bye = pairing_bye_text(kind, words);
    return absent ? fill(words.tr("absent, %s"), {bye}) : bye;
}

std::string colour_word(char colour, const Words& words) {
    return colour == 'W' ? words.tr("White") : words.tr("Black");
}

std::string signed_number(long long value) {
    return (value >= 0 ? "+" : "") + std::to_string(value);
}

std::string colour_due(const Json& row, const Words& words) {
    const std::string preference = text_or(row, "preference", "");
    if (preference.empty()) return "\u2014";
    const std::string strength = text_or(row, "strength", "");
    return colour_word(preference == "W" ? 'W' : 'B', words) + " (" + escape_html(words.tr(strength.c_str())) + ")";
}

}  // namespace

// ---- Documents ----------------------------------------------------------------------

const std::string STYLE =
    "\n"
    "body { font-family: \"DejaVu Sans\", Arial, sans-serif; font-size: 11pt; color: #111; margin: 24px; }\n"
    "h1 { font-size: 16pt; margin: 0 0 2px 0; }\n"
    "h2 { font-size: 13pt; margin: 22px 0 6px 0; border-bottom: 1px solid #999; padding-bottom: 2px; }\n"
    ".meta { color: #555; font-size: 10pt; margin-bottom: 4px; }\n"
    "table { border-collapse: collapse; width: 100%; margin-bottom: 14px; }\n"
    "th, td { border: 1px solid #bbb; padding: 3px 6px; font-size: 10pt; }\n"
    "th { background: #eee; text-align: center; }\n"
    "td.name { text-align: left; }\n"
    "td.num { text-align: center; }\n"
    "td.white { background: #ffffff; }\n"
    "td.black { background: #dddddd; }\n"
    "td.bye { background: #e6eefa; }\n"
    "td.forfeit { background: #fae6e6; }\n"
    "tr.withdrawn td { color: #888; font-style: italic; }\n"
    ".footer { color: #777; font-size: 9pt; margin-top: 18px; }\n";

std::string _document(const std::string& title, const std::string& body) {
    return "<html><head><meta charset='utf-8'><title>" + escape_html(title) + "</title><style>" +
           STYLE + "</style></head><body>" + body + "</body></html>";
}

std::string _header(const Tournament& tournament, const Words& words) {
    const Json& info = tournament.get_info();
    const std::string system = text_or(member(info, "pairing_system"), "name", "");
    std::vector<std::string> items;
    for (const std::string& item :
         {text_or(info, "location", ""), text_or(info, "date", ""), system.empty() ? system : words.tr(system.c_str())})
        if (!item.empty()) items.push_back(item);
    const auto planned = to_integer(member(info, "rounds"));
    items.push_back(fill(words.tr("%s of %s rounds played"), {std::to_string(tournament.played_rounds()),
                                                              planned ? std::to_string(*planned) : std::string("?")}));
    std::string details;
    for (std::size_t i = 0; i < items.size(); ++i) details += (i ? " \u00b7 " : "") + items[i];
    return "<h1>" + escape_html(tournament_name(tournament, words)) + "</h1><div class=\"meta\">" +
           escape_html(details) + "</div>";
}

std::string build_html(const Tournament& tournament, const Words& words, const std::vector<std::string>& sections) {
    std::string body = _header(tournament, words);
    for (const std::string& key : sections)
        if (ReportBuilder builder = find_builder(SECTIONS(), key)) body += builder(tournament, words);
    return _document(tournament_name(tournament, words), body);
}

std::string pairing_sheet_html(const Tournament& tournament, const Json& pairings, int round_no, const Words& words) {
    return _document(round_title(tournament, round_no, words),
                     _header(tournament, words) + pairings_section(tournament, pairings, round_no, words));
}

std::string alphabetical_list_html(const Tournament& tournament, const Json& pairings, int round_no,
                                   const Words& words) {
    return _document(round_title(tournament, round_no, words),
                     _header(tournament, words) + alphabetical_section(tournament, pairings, round_no, words));
}

// ---- Sections -----------------------------------------------------------------------

namespace {

std::string pairings_heading(int round_no, const Words& words) {
    return "<h2>" + escape_html(fill(words.tr("Round %s — pairings"), {std::to_string(round_no)})) + "</h2>";
}

std::string pairing_table(const PlayerNames& names, const Json& pairings, int round_no, const Words& words) {
    std::string out = pairings_heading(round_no, words) + "<table>" +
                      header_cells({words.tr("Board"), words.tr("White"), words.tr("Black"), words.tr("Result")});
    int board = 0;
    for (const Json& entry : list_or_empty(pairings)) {
        if (!entry.is_object()) continue;  // the replay skips such entries too
        if (auto kind = bye_type_of(entry)) {
            out += "<tr>" + cell("num", "\u2014") + cell("name", escape_html(names.of(bye_player_of(entry), "?"))) +
                   "<td class=\"bye\" colspan=\"2\">" + escape_html(pairing_bye_text(*kind, words)) + "</td></tr>";
            continue;
        }
        const Json& white = member(entry, "white_id");
        const Json& black = member(entry, "black_id");
        out += "<tr>" + cell("num", std::to_string(++board)) +
               cell("name", escape_html(names.of(white, text_or(white, "")))) +
               cell("name", escape_html(names.of(black, text_or(black, "")))) +
               cell("num", escape_html(result_notation(normalise_result(member(entry, "result"))))) + "</tr>";
    }
    return out + "</table>";
}

// A player's pairing number, rating and points before the round, as sheet cells.
class SheetPlayers {
public:
    SheetPlayers(const Tournament& tournament, int round_no)
        : names_(tournament), states_(build_states(tournament.get_info())), round_no_(round_no) {}

    const StateMap& states() const { return states_; }

    // No., Rtg, name and Pts, in the order the White side of a board shows them.
    std::string number(const Json& id) const {
        const PlayerState* state = find(id);
        return cell("num", state ? std::to_string(state->tpn) : escape_html(text_or(id, "")));
    }
    std::string rating(const Json& id) const {
        const PlayerState* state = find(id);
        return cell("num", state ? rating_text(state->rating) : std::string());
    }
    std::string name(const Json& id, const std::string& unknown) const {
        return cell("name", escape_html(names_.of(id, unknown)));
    }
    std::string points(const Json& id) const {
        const PlayerState* state = find(id);
        return cell("num", state ? format_number(score_before_round(*state, round_no_)) : std::string());
    }

private:
    const PlayerState* find(const Json& id) const {
        const std::optional<int> tpn = player_id(id);
        return tpn ? states_.find(*tpn) : nullptr;
    }

    PlayerNames names_;
    StateMap states_;
    int round_no_;
};

std::string bye_row_text(const Json& info, const Json& entry, int round_no, const Words& words) {
    return bye_text(bye_type_of(entry).value_or(""), is_requested_absence(info, entry, round_no), words);
}

// The round a tournament-wide pairing section shows: the one being entered, else the last recorded.
std::pair<Json, int> latest_round(const Tournament& tournament) {
    if (const Json* pending = tournament.pending_round()) return {*pending, tournament.played_rounds() + 1};
    const Json& recorded = list_or_empty(tournament.get_info(), "rounds_played");
    if (recorded.empty()) return {Json::array(), 0};
    const Json& last = recorded.back();
    return {member(last, "pairings"), static_cast<int>(int_or(last, "round", 0))};
}

std::string latest_pairings_section(const Tournament& tournament, const Words& words) {
    const auto [pairings, round_no] = latest_round(tournament);
    return round_no > 0 ? pairings_section(tournament, pairings, round_no, words) : std::string();
}

std::string latest_alphabetical_section(const Tournament& tournament, const Words& words) {
    const auto [pairings, round_no] = latest_round(tournament);
    return round_no > 0 ? alphabetical_section(tournament, pairings, round_no, words) : std::string();
}

}  // namespace

std::string pairings_section(const Tournament& tournament, const Json& pairings, int round_no, const Words& words) {
    const Json& info = tournament.get_info();
    const SheetPlayers players(tournament, round_no);
    std::string boards;
    std::string byes;
    std::string absent;
    int board = 0;
    for (const Json& entry : list_or_empty(pairings)) {
        if (!entry.is_object()) continue;  // the replay skips such entries too
        if (bye_type_of(entry)) {
            const Json& id = bye_player_of(entry);
            std::string& rows = is_requested_absence(info, entry, round_no) ? absent : byes;
            rows += "<tr>" + cell("num", "\u2014") + players.number(id) + players.rating(id) +
                    players.name(id, "?") + players.points(id) + "<td class=\"bye\" colspan=\"5\">" +
                    escape_html(bye_row_text(info, entry, round_no, words)) + "</td></tr>";
            continue;
        }
        const Json& white = member(entry, "white_id");
        const Json& black = member(entry, "black_id");
        boards += "<tr>" + cell("num", std::to_string(++board)) + players.number(white) + players.rating(white) +
                  players.name(white, text_or(white, "")) + players.points(white) +
                  cell("num", escape_html(result_notation(normalise_result(member(entry, "result"))))) +
                  players.points(black) +
                  players.name(black, text_or(black, "")) + players.rating(black) + players.number(black) + "</tr>";
    }
    const std::string number = words.tr("No.");
    const std::string rating = words.tr("Rtg");
    const std::string points = words.tr("Pts");
    return pairings_heading(round_no, words) + "<table>" +
           header_cells({words.tr("Board"), number, rating, words.tr("White"), points, words.tr("Result"), points,
                         words.tr("Black"), rating, number}) +
           boards + byes + absent + "</table>";
}

std::string alphabetical_section(const Tournament& tournament, const Json& pairings, int round_no,
                                 const Words& words) {
    const Json& info = tournament.get_info();
    const StateMap states = build_states(info);
    std::string out =
        "<h2>" + escape_html(fill(words.tr("Round %s — alphabetical list"), {std::to_string(round_no)})) +
        "</h2><table>" +
        header_cells({words.tr("No."), words.tr("Name"), words.tr("Rtg"), words.tr("Pts"), words.tr("Board"),
                      words.tr("Colour"), words.tr("Opponent")});
    for (const AlphabeticalLine& line : alphabetical_list(info, states, pairings, round_no)) {
        const PlayerState& player = *line.player;
        out += "<tr>" + cell("num", std::to_string(player.tpn)) + cell("name", escape_html(player.name)) +
               cell("num", rating_text(player.rating)) +
               cell("num", format_number(score_before_round(player, round_no)));
        if (line.board > 0) {
            const std::string opponent =
                line.opponent ? line.opponent->name : std::to_string(line.opponent_id);
            out += cell("num", std::to_string(line.board)) + cell("num", escape_html(colour_word(line.colour, words))) +
                   cell("name", escape_html(opponent));
        } else {
            const std::string text = !line.bye.empty() ? bye_text(line.bye, line.absent, words)
                                     : player.withdrawn ? words.tr("withdrawn")
                                                        : words.tr("not paired");
            out += cell("num", "\u2014") + "<td class=\"bye\" colspan=\"2\">" + escape_html(text) + "</td>";
        }
        out += "</tr>";
    }
    return out + "</table>";
}

// The points of a row in bold, marked where the arbiter's point adjustments count in them.
std::string points_cell(const StandingsRow& row) {
    return cell("num", "<b>" + format_number(row.points) + "</b>" + (row.adjustment ? "*" : ""));
}

// The note that explains the mark, under a table that shows it.
std::string adjustment_note(const std::vector<StandingsRow>& rows, const Words& words) {
    const bool any = std::any_of(rows.begin(), rows.end(), [](const StandingsRow& row) { return row.adjustment; });
    if (!any) return "";
    return "<div class='footer'>" +
           escape_html(words.tr("* The points include points the arbiter adjusted: penalties, bonuses or "
                                "results assigned.")) +
           "</div>";
}

std::string standings_section(const Tournament& tournament, const Words& words) {
    const Ranking ranking = ranking_of(tournament);
    std::vector<std::string> headings = {"#", words.tr("Name"), words.tr("Ttl"), words.tr("Club"), words.tr("Rtg"),
                                         words.tr("Pts")};
    for (const std::string& code : ranking.columns.codes) headings.push_back(code);
    if (ranking.rated) headings.push_back(words.tr("Rtg+/-"));

    std::string out = "<h2>" + escape_html(words.tr("Standings")) + "</h2><table>" + header_cells(headings);
    for (const StandingsRow& row : ranking.rows) {
        const PlayerState& player = *row.state;
        out += std::string("<tr class=\"") + (player.withdrawn ? "withdrawn" : "") + "\">";
        out += cell("num", std::to_string(row.rank)) + cell("name", escape_html(player.name)) +
               cell("num", escape_html(player.title)) + cell("name", escape_html(player.club)) +
               cell("num", rating_text(player.rating)) + points_cell(row);
        for (const std::string& value : tiebreak_values(row, ranking.columns)) out += cell("num", value);
        if (ranking.rated) out += cell("num", rating_change_text(row));
        out += "</tr>";
    }
    return out + "</table>" + adjustment_note(ranking.rows, words);
}

std::string crosstable_section(const Tournament& tournament, const Words& words) {
    const Ranking ranking = ranking_of(tournament);
    const std::unordered_map<int, int> ranks = ranks_by_id(ranking.rows);
    const int rounds = crosstable_columns(tournament.get_info());
    std::vector<std::string> headings = {"#", words.tr("Name"), words.tr("Rtg")};
    for (int round = 1; round <= rounds; ++round) headings.push_back(words.tr("R") + std::to_string(round));
    headings.push_back(words.tr("Pts"));
    headings.insert(headings.end(), ranking.columns.codes.begin(), ranking.columns.codes.end());

    std::string out = "<h2>" + escape_html(words.tr("Cross-table")) + "</h2><table>" + header_cells(headings);
    for (const StandingsRow& row : ranking.rows) {
        const PlayerState& player = *row.state;
        out += "<tr>" + cell("num", std::to_string(row.rank)) + cell("name", escape_html(player.name)) +
               cell("num", rating_text(player.rating));
        for (int round = 1; round <= rounds; ++round) {
            const CrosstableCell round_cell = crosstable_cell(player, round, ranks);
            out += cell(round_cell_class(round_cell), escape_html(round_cell.text));
        }
        out += points_cell(row);
        for (const std::string& value : tiebreak_values(row, ranking.columns)) out += cell("num", value);
        out += "</tr>";
    }
    return out + "</table>" + adjustment_note(ranking.rows, words) + "<div class='footer'>" +
           escape_html(words.tr("Cell format: opponent rank, colour (w/b, upper case for a forfeit), result "
                                "(1 = win, = draw, 0 = loss).")) +
           "</div>";
}

std::string colours_section(const Tournament& tournament, const Words& words) {
    std::vector<std::string> headings = {"#", words.tr("Name"), words.tr("White"), words.tr("Black"),
                                         words.tr("Diff"), words.tr("History"), words.tr("Due next")};
    std::string out = "<h2>" + escape_html(words.tr("Colour allocation")) + "</h2><table>" + header_cells(headings);
    for (const Json& row : colour_balance_report(tournament.get_info())) {
        const std::string history = text_or(row, "history", "");
        out += "<tr>" + cell("num", std::to_string(int_or(row, "id", 0))) +
               cell("name", escape_html(text_or(row, "name", ""))) +
               cell("num", std::to_string(int_or(row, "whites", 0))) +
               cell("num", std::to_string(int_or(row, "blacks", 0))) +
               cell("num", signed_number(int_or(row, "difference", 0))) +
               cell("num", history.empty() ? "\u2014" : escape_html(history)) +
               cell("num", colour_due(row, words)) + "</tr>";
    }
    return out + "</table>";
}

std::string rounds_section(const Tournament& tournament, const Words& words) {
    const PlayerNames names(tournament);
    std::string out;
    for (const Json& record : list_or_empty(tournament.get_info(), "rounds_played"))
        out += pairing_table(names, member(record, "pairings"), static_cast<int>(int_or(record, "round", 0)), words);
    return out;
}

const std::vector<std::pair<std::string, ReportBuilder>>& SECTIONS() {
    static const std::vector<std::pair<std::string, ReportBuilder>> table = {
        {"standings", standings_section},
        {"crosstable", crosstable_section},
        {"colours", colours_section},
        {"rounds", rounds_section},
        {"pairings", latest_pairings_section},
        {"alphabetical", latest_alphabetical_section},
    };
    return table;
}

// ---- CSV ------------------------------------------------------------------------------

std::string standings_csv(const Tournament& tournament, const Words& words) {
    const Ranking ranking = ranking_of(tournament);
    std::vector<std::string> header = {words.tr("Rank"), words.tr("Name"), words.tr("Title"),
                                       words.tr("Club"), words.tr("Rating"), words.tr("Score")};
    header.insert(header.end(), ranking.columns.codes.begin(), ranking.columns.codes.end());
    if (ranking.rated) header.push_back(words.tr("Rating change"));

    std::string out = csv_record(header);
    for (const StandingsRow& row : ranking.rows) {
        const PlayerState& player = *row.state;
        std::vector<std::string> fields = {std::to_string(row.rank), player.name, player.title, player.club,
                                           std::to_string(player.rating), format_number(row.points)};
        for (const std::string& value : tiebreak_values(row, ranking.columns)) fields.push_back(value);
        if (ranking.rated) fields.push_back(row.rating_change ? format_number(*row.rating_change) : "");
        out += csv_record(fields);
    }
    return out;
}

std::string crosstable_csv(const Tournament& tournament, const Words& words) {
    const Ranking ranking = ranking_of(tournament);
    const std::unordered_map<int, int> ranks = ranks_by_id(ranking.rows);
    const int rounds = crosstable_columns(tournament.get_info());
    std::vector<std::string> header = {words.tr("Rank"), words.tr("Name"), words.tr("Rating")};
    for (int round = 1; round <= rounds; ++round) header.push_back(words.tr("R") + std::to_string(round));
    header.push_back(words.tr("Score"));
    header.insert(header.end(), ranking.columns.codes.begin(), ranking.columns.codes.end());

    std::string out = csv_record(header);
    for (const StandingsRow& row : ranking.rows) {
        const PlayerState& player = *row.state;
        std::vector<std::string> fields = {std::to_string(row.rank), player.name, std::to_string(player.rating)};
        for (int round = 1; round <= rounds; ++round) fields.push_back(crosstable_cell(player, round, ranks).text);
        fields.push_back(format_number(row.points));
        for (const std::string& value : tiebreak_values(row, ranking.columns)) fields.push_back(value);
        out += csv_record(fields);
    }
    return out;
}

const std::vector<std::pair<std::string, ReportBuilder>>& CSV_BUILDERS() {
    static const std::vector<std::pair<std::string, ReportBuilder>> table = {
        {"standings", standings_csv},
        {"crosstable", crosstable_csv},
    };
    return table;
}

ReportBuilder find_builder(const std::vector<std::pair<std::string, ReportBuilder>>& table,
                           const std::string& key) {
    for (const auto& [name, builder] : table)
        if (name == key) return builder;
    return nullptr;
}

}  // namespace quorvane
