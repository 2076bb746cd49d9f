#include "tools/pairing_check.h"

#include "pairing_engine/acceleration.h"
#include "pairing_engine/core.h"
#include "pairing_engine/dutch/bracket.h"
#include "pairing_engine/dutch/criteria.h"
#include "pairing_engine/dutch/rules.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/prohibited.h"
#include "pairing_engine/reports.h"
#include "pairing_engine/tiebreaks.h"
#include "pairing_engine/validation.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace quorvane {

namespace {

struct Game {
    int white = 0;
    int black = 0;
    bool operator==(const Game& other) const { return white == other.white && black == other.black; }
    bool operator<(const Game& other) const { return std::tie(white, black) < std::tie(other.white, other.black); }
    bool has(int id) const { return white == id || black == id; }
};

// One round's boards in board order and its pairing-allocated bye; the other byes
// are requests, known before the pairing.
struct RoundPairing {
    std::vector<Game> games;
    std::optional<int> bye;
};

RoundPairing pairing_of(const Json& entries) {
    RoundPairing out;
    for (const Json& entry : list_or_empty(entries)) {
        if (const std::optional<std::string> kind = bye_type_of(entry)) {
            if (*kind == BYE_PAB) out.bye = player_id(bye_player_of(entry));
            continue;
        }
        out.games.push_back({player_id(member(entry, "white_id")).value_or(0),
                             player_id(member(entry, "black_id")).value_or(0)});
    }
    return out;
}

std::vector<Game> sorted(std::vector<Game> games) {
    std::sort(games.begin(), games.end());
    return games;
}

bool same_pairing(const RoundPairing& a, const RoundPairing& b) {
    return a.bye == b.bye && sorted(a.games) == sorted(b.games);
}

std::string game_text(const Game& game) { return std::to_string(game.white) + "-" + std::to_string(game.black); }

std::string number_text(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string counted(int n, const std::string& singular, const std::string& plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

std::string list_text(const std::vector<double>& values) {
    if (values.empty()) return "none";
    std::string text;
    for (double value : values) text += (text.empty() ? "" : ", ") + number_text(value);
    return text;
}

// The tournament as it stood before the round, with only the players the file has in
// the round (in a game or on the pairing-allocated bye) left to pair.
Json field_before(const Json& info, int round_no, const RoundPairing& recorded) {
    Json before = info;
    const Json& rounds = list_or_empty(info, "rounds_played");
    before["rounds_played"] = Json(rounds.begin(), rounds.begin() + (round_no - 1));
    before.erase("pending_round");
    std::set<int> present;
    for (const Game& game : recorded.games) present.insert({game.white, game.black});
    if (recorded.bye) present.insert(*recorded.bye);
    Json& lop = before["lop"];
    if (!lop.is_array()) lop = Json::array();
    for (Json& record : lop) {
        if (!record.is_object()) continue;
        if (present.count(static_cast<int>(int_or(record, "id", 0))))
            record.erase("withdrawn");
        else
            record["withdrawn"] = true;
    }
    return before;
}

// Why the round cannot be compared with a pairing of ours, if it cannot.
std::optional<std::string> unknown_player(const Json& info, const RoundPairing& recorded) {
    std::set<int> ids;
    for (const Json& record : list_or_empty(info, "lop")) ids.insert(static_cast<int>(int_or(record, "id", 0)));
    std::set<int> seen;
    auto check = [&](int id) -> std::optional<std::string> {
        if (!ids.count(id)) return "it names player " + std::to_string(id) + ", who is not in the entry list";
        if (!seen.insert(id).second) return "it pairs player " + std::to_string(id) + " twice";
        return std::nullopt;
    };
    for (const Game& game : recorded.games)
        for (int id : {game.white, game.black})
            if (auto problem = check(id)) return problem;
    if (recorded.bye)
        if (auto problem = check(*recorded.bye)) return problem;
    return std::nullopt;
}

// A recorded game between two players who met before: over the board (no pairing
// program can give it), or by forfeit where forfeits count as meetings.
std::optional<std::string> recorded_rematch(const Json& info, int round_no, const RoundPairing& recorded) {
    const PairingSystemRow* system = system_of(info);
    if (system && system->rematches) return std::nullopt;
    const bool forfeits_meet = dutch_rules(info).forfeits_meet;
    std::map<std::pair<int, int>, std::pair<int, bool>> met;  // pair -> (round, over the board)
    const Json& rounds = list_or_empty(info, "rounds_played");
    for (int r = 0; r < round_no - 1; ++r)
        for (const Json& entry : list_or_empty(rounds[static_cast<std::size_t>(r)], "pairings")) {
            if (bye_type_of(entry)) continue;
            const int a = player_id(member(entry, "white_id")).value_or(0);
            const int b = player_id(member(entry, "black_id")).value_or(0);
            const bool played = !is_forfeit(normalise_result(member(entry, "result")));
            auto& meeting = met[std::minmax(a, b)];
            if (meeting.first == 0 || (played && !meeting.second)) meeting = {r + 1, played};
        }
    for (const Game& game : recorded.games) {
        const auto found = met.find(std::minmax(game.white, game.black));
        if (found == met.end()) continue;
        const auto [round, played] = found->second;
        const std::string players = std::to_string(game.white) + " and " + std::to_string(game.black);
        if (played) return "it pairs " + players + ", who played each other in round " + std::to_string(round);
        if (forfeits_meet)
            return "it pairs " + players + " again after their forfeited game in round " + std::to_string(round) +
                   ", which counts as a meeting unless the 2017 or 2025 rules are chosen";
    }
    return std::nullopt;
}

std::optional<std::string> recorded_prohibition(const Json& info, int round_no, const RoundPairing& recorded) {
    if (ignores_prohibitions(system_key(info).value_or(""))) return std::nullopt;
    const std::vector<ProhibitedPairing> prohibitions = prohibited_pairings(info);
    for (const Game& game : recorded.games)
        if (const ProhibitedPairing* prohibition = prohibition_between(prohibitions, round_no, game.white, game.black))
            return "it pairs " + std::to_string(game.white) + " and " + std::to_string(game.black) +
                   ", whom the arbiter keeps apart in rounds " + std::to_string(prohibition->first_round) + " to " +
                   std::to_string(prohibition->last_round);
    return std::nullopt;
}

// "board 2 the rules give 7-12, the file has 7-14; the rules give the bye to 3, the file to 5".
std::string differences(const RoundPairing& rules, const RoundPairing& file) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < rules.games.size(); ++i) {
        const Game& game = rules.games[i];
        if (std::find(file.games.begin(), file.games.end(), game) != file.games.end()) continue;
        std::string part = "board " + std::to_string(i + 1) + " the rules give " + game_text(game) + ", ";
        const auto theirs = std::find_if(file.games.begin(), file.games.end(),
                                         [&](const Game& g) { return g.has(game.white); });
        if (theirs != file.games.end())
            part += "the file has " + game_text(*theirs);
        else if (file.bye == game.white)
            part += "the file gives " + std::to_string(game.white) + " the bye";
        else
            part += "the file has no game for " + std::to_string(game.white);
        parts.push_back(part);
    }
    if (rules.bye != file.bye) {
        const std::string theirs = file.bye ? "the file to " + std::to_string(*file.bye) : "the file gives none";
        parts.push_back(rules.bye ? "the rules give the bye to " + std::to_string(*rules.bye) + ", " + theirs
                                  : "the rules give no bye, " + theirs);
    }
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text;
}

// ---- The first criterion on which two Dutch pairings differ ---------------------

struct DutchRound {
    StateMap states;
    DutchContext context;
};

bool ranked_higher(const PlayerState& a, const PlayerState& b) {
    if (a.pairing_score() != b.pairing_score()) return a.pairing_score() > b.pairing_score();
    return a.tpn < b.tpn;
}

// The criteria totals of a whole round's games, the higher-ranked player of a game
// between unequal scores counted as a downfloater.
PenaltyVector round_totals(const DutchRound& round, const std::vector<Game>& games) {
    Totals totals(false, round.context.rules);
    int downfloaters = 0;
    for (const Game& game : games) {
        const PlayerState* a = round.states.find(game.white);
        const PlayerState* b = round.states.find(game.black);
        if (!a || !b) continue;
        if (ranked_higher(*b, *a)) std::swap(a, b);
        const PairInfo pair = _pair_penalty(*a, *b, round.context);
        totals.add_pair(pair);
        if (pair.score_difference > 0) {
            totals.add_float(*a, {});
            ++downfloaters;
        }
    }
    return totals.vector(downfloaters);
}

// " (C12)", or nothing where the edition checked has no such article.
std::string cited(const char* article) { return *article ? std::string(" (") + article + ")" : ""; }

// "the file's pairing has 2 unmet colour preferences where the rules' pairing has 1 (C12)".
// Where the file's pairing is the better over the whole round, the rules' choice was
// made in a bracket above, which these totals cannot see.
std::string weighed(const std::string& file, const std::string& rules, const char* article, bool file_better) {
    return "the file's pairing has " + file + " where the rules' pairing has " + rules + cited(article) +
           (file_better ? ", but the rules weigh the brackets one at a time from the top" : "");
}

std::optional<std::string> first_total_difference(const PenaltyVector& file, const PenaltyVector& rules,
                                                  const DutchRules& edition) {
    for (const Criterion& criterion : CRITERIA) {
        const int order = criterion.count ? compare_counts(file.*criterion.count, rules.*criterion.count)
                                          : compare_sequences(file.*criterion.sequence, rules.*criterion.sequence);
        if (order == 0) continue;
        const bool file_better = criterion.direction == Direction::Minimise ? order < 0 : order > 0;
        if (criterion.count)
            return weighed(counted(file.*criterion.count, criterion.singular, criterion.name),
                           std::to_string(rules.*criterion.count), article(criterion, edition), file_better);
        return weighed(criterion.name + (" " + list_text(file.*criterion.sequence)),
                       list_text(rules.*criterion.sequence), article(criterion, edition), file_better);
    }
    return std::nullopt;
}

std::optional<std::string> absolute_colour_clash(const DutchRound& round, const std::vector<Game>& games) {
    for (const Game& game : games) {
        const PlayerState* a = round.states.find(game.white);
        const PlayerState* b = round.states.find(game.black);
        if (!a || !b) continue;
        const CompatibilityFacts fa = compatibility_facts(*a, round.context);
        const CompatibilityFacts fb = compatibility_facts(*b, round.context);
        if (fa.topscorer || fb.topscorer || !fa.absolute_colour || fa.absolute_colour != fb.absolute_colour) continue;
        return "the file pairs " + std::to_string(game.white) + " and " + std::to_string(game.black) +
               ", who must both have " + (fa.absolute_colour == 'W' ? "White" : "Black") +
               cited(article(NO_ABSOLUTE_COLOUR_CLASH, round.context.rules));
    }
    return std::nullopt;
}

bool had_pab(const PlayerState& player) {
    return std::any_of(player.byes.begin(), player.byes.end(),
                       [](const auto& bye) { return bye.second == BYE_PAB; });
}

std::optional<std::string> bye_criterion(const DutchRound& round, const RoundPairing& rules, const RoundPairing& file) {
    if (rules.bye == file.bye || !rules.bye || !file.bye) return std::nullopt;
    const PlayerState* ours = round.states.find(*rules.bye);
    const PlayerState* theirs = round.states.find(*file.bye);
    if (!ours || !theirs) return std::nullopt;
    const std::string who = std::to_string(theirs->tpn);
    const DutchRules& edition = round.context.rules;
    if (had_pab(*theirs) || !round.context.may_receive_bye(*theirs))
        return "the file gives the bye to " + who + ", who has already had one or won without playing" +
               cited(article(NO_SECOND_BYE, edition));
    if (theirs->pairing_score() != ours->pairing_score())
        return "the file gives the bye to " + who + " with " + number_text(theirs->pairing_score()) +
               " points where the rules give it to " + std::to_string(ours->tpn) + " with " +
               number_text(ours->pairing_score()) + cited(article(LOWEST_BYE_SCORE, edition));
    if (edition.weighs_unplayed_rounds_of_bye() && theirs->unplayed.size() != ours->unplayed.size())
        return "the file gives the bye to " + who + ", who has not played " +
               counted(static_cast<int>(theirs->unplayed.size()), "round", "rounds") + ", where the rules give it to " +
               std::to_string(ours->tpn) + ", who has not played " +
               counted(static_cast<int>(ours->unplayed.size()), "round", "rounds") +
               cited(article(CRITERIA[criterion_at(&PenaltyVector::c9)], edition));
    return std::nullopt;
}

// The same pairs, some with the colours the other way round.
bool only_colours_differ(const RoundPairing& rules, const RoundPairing& file) {
    for (const Game& game : file.games)
        if (std::find(rules.games.begin(), rules.games.end(), game) == rules.games.end() &&
            std::find(rules.games.begin(), rules.games.end(), Game{game.black, game.white}) == rules.games.end())
            return false;
    return true;
}

std::optional<std::string> first_criterion(const Json& before, int round_no, const RoundPairing& rules,
                                           const RoundPairing& file) {
    DutchRound round{build_states(before), dutch_context(before, round_no)};
    apply_acceleration(before, round.states, round_no);
    apply_prohibitions(before, round.states, round_no);
    if (auto clash = absolute_colour_clash(round, file.games)) return clash;
    if (auto bye = bye_criterion(round, rules, file)) return bye;
    if (only_colours_differ(rules, file)) return std::string("the file's colours go against the colour allocation rules");
    if (auto total = first_total_difference(round_totals(round, file.games), round_totals(round, rules.games),
                                            round.context.rules))
        return total;
    return "the two pairings weigh the same on every criterion over the whole round, so the rules' order of "
           "transpositions and exchanges decides between them, bracket by bracket";
}

}  // namespace

RoundCheck check_round(const Json& tournament_info, int round_no) {
    RoundCheck check;
    check.round_no = round_no;
    auto unchecked = [&](std::string reason) {
        check.verdict = RoundVerdict::Unchecked;
        check.reason = std::move(reason);
        return check;
    };
    const Json& rounds = list_or_empty(tournament_info, "rounds_played");
    if (round_no < 1 || round_no > static_cast<int>(rounds.size())) return unchecked("it is not recorded");
    const RoundPairing recorded = pairing_of(list_or_empty(rounds[static_cast<std::size_t>(round_no - 1)], "pairings"));
    if (recorded.games.empty() && !recorded.bye) return unchecked("nobody is paired in it");
    if (auto problem = unknown_player(tournament_info, recorded)) return unchecked(*problem);
    if (auto rematch = recorded_rematch(tournament_info, round_no, recorded)) return unchecked(*rematch);
    if (auto prohibited = recorded_prohibition(tournament_info, round_no, recorded)) return unchecked(*prohibited);

    const Json before = field_before(tournament_info, round_no, recorded);
    std::optional<Json> answer;
    try {
        answer = generate_next_round(before);
    } catch (const PairingError& error) {
        return unchecked(error.what());
    }
    if (!answer) return unchecked("the tournament names no pairing system that can pair it");
    if (answer->empty()) return unchecked("the rounds before it leave its players no legal pairing");

    const RoundPairing rules = pairing_of(*answer);
    if (same_pairing(rules, recorded)) return check;
    check.verdict = RoundVerdict::Differs;
    check.reason = differences(rules, recorded);
    const PairingSystemRow* system = system_of(before);
    if (system && system->dutch_edition)
        if (auto criterion = first_criterion(before, round_no, rules, recorded)) check.reason += "; " + *criterion;
    return check;
}

std::vector<RoundCheck> check_rounds(const Json& tournament_info) {
    std::vector<RoundCheck> checks;
    const int rounds = static_cast<int>(list_or_empty(tournament_info, "rounds_played").size());
    for (int round_no = 1; round_no <= rounds; ++round_no) checks.push_back(check_round(tournament_info, round_no));
    return checks;
}

std::string check_line(const RoundCheck& check) {
    const std::string head = "round " + std::to_string(check.round_no) + ": ";
    switch (check.verdict) {
    case RoundVerdict::Agrees:
        return head + "as the rules pair it";
    case RoundVerdict::Differs:
        return head + "differs: " + check.reason;
    case RoundVerdict::Unchecked:
        break;
    }
    return head + "cannot be checked: " + check.reason;
}

std::string check_summary(const std::vector<RoundCheck>& checks) {
    int agree = 0, differ = 0, unchecked = 0;
    for (const RoundCheck& check : checks) {
        agree += check.verdict == RoundVerdict::Agrees;
        differ += check.verdict == RoundVerdict::Differs;
        unchecked += check.verdict == RoundVerdict::Unchecked;
    }
    return counted(static_cast<int>(checks.size()), "round", "rounds") + ": " + std::to_string(agree) +
           " as the rules pair them, " + std::to_string(differ) + " differing, " + std::to_string(unchecked) +
           " that cannot be checked";
}

// ---- Standings ---------------------------------------------------------------------

namespace {

// The first thing on which two rows of the list's standings differ: "points" or a code.
std::optional<std::string> parting(const StandingsRow& a, const StandingsRow& b, const std::vector<std::string>& keys) {
    if (a.points != b.points) return std::string("points");
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (a.values[i] != b.values[i]) return fide_code(keys[i]);
    return std::nullopt;
}

std::string joined(const std::vector<int>& ids, const char* separator) {
    std::string text;
    for (int id : ids) text += (text.empty() ? "" : separator) + std::to_string(id);
    return text;
}

}  // namespace

StandingsCheck check_standings(const Json& tournament_info, const std::map<int, int>& ranks) {
    const StateMap states = build_states(tournament_info);
    const std::vector<std::string> keys = _default_tiebreaks(tournament_info);
    const std::vector<StandingsRow> rows = rank_players(tournament_info, keys, states);
    std::map<int, const StandingsRow*> row_of;
    for (const StandingsRow& row : rows) row_of[row.state->tpn] = &row;

    StandingsCheck check;
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = first + 1;
        while (end < rows.size() && !parting(rows[first], rows[end], keys)) ++end;
        if (end - first > 1) {
            std::vector<int> tied;
            for (std::size_t i = first; i < end; ++i) tied.push_back(rows[i].state->tpn);
            check.ties.emplace_back(static_cast<int>(first) + 1, tied);
        }
        first = end;
    }

    std::vector<int> given;
    for (const StandingsRow& row : rows) given.push_back(row.state->tpn);
    const auto rank_of = [&ranks](int id) {
        const auto found = ranks.find(id);
        return found != ranks.end() && found->second > 0 ? found->second : INT_MAX;
    };
    std::stable_sort(given.begin(), given.end(), [&](int a, int b) {
        return std::make_pair(rank_of(a), a) < std::make_pair(rank_of(b), b);
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int listed = rows[i].state->tpn;
        if (given[i] == listed) continue;
        if (const std::optional<std::string> part = parting(rows[i], *row_of.at(given[i]), keys))
            check.differences.push_back({static_cast<int>(i) + 1, listed, given[i], *part});
    }
    return check;
}

StandingsCheck check_standings(const Json& tournament_info) {
    std::map<int, int> ranks;
    for (const Json& row : compute_standings(tournament_info))
        ranks[static_cast<int>(int_or(row, "id", 0))] = static_cast<int>(int_or(row, "rank", 0));
    return check_standings(tournament_info, ranks);
}

std::string standings_line(const StandingsCheck& check) {
    std::string line = "standings: ";
    if (check.differences.empty()) {
        line += "as the tie-break list ranks them";
        for (const auto& [place, players] : check.ties)
            line += "; the list leaves " + joined(players, ", ") + " equal (places " + std::to_string(place) + "-" +
                    std::to_string(place + static_cast<int>(players.size()) - 1) + ")";
        return line;
    }
    line += "differ: ";
    for (std::size_t i = 0; i < check.differences.size(); ++i) {
        const StandingsDifference& difference = check.differences[i];
        line += (i == 0 ? "" : "; ") + std::string("place ") + std::to_string(difference.position) +
                " the list gives " + std::to_string(difference.listed) + ", the file has " +
                std::to_string(difference.given) + " (they part on " + difference.parting + ")";
    }
    return line;
}

std::map<int, int> report_ranks(const std::string& report_text) {
    // Player lines: the start rank in columns 5-8, the rank in columns 86-89.
    std::map<int, int> ranks;
    std::string line;
    const auto number = [](const std::string& text, std::size_t from, std::size_t width) {
        const std::string field = from < text.size() ? trim(text.substr(from, width)) : std::string();
        return !field.empty() && std::all_of(field.begin(), field.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) ? std::stoi(field) : 0;
    };
    for (char c : report_text + "\n") {
        if (c != '\n' && c != '\r') {
            line += c;
            continue;
        }
        if (line.compare(0, 3, "001") == 0) {
            const int start = number(line, 4, 4), rank = number(line, 85, 4);
            if (start > 0 && rank > 0) ranks[start] = rank;
        }
        line.clear();
    }
    return ranks;
}

}  // namespace quorvane
