#include "pairing_engine/consistency.h"

#include "pairing_engine/core.h"
#include "pairing_engine/dutch/rules.h"
#include "pairing_engine/ratings.h"
#include "pairing_engine/reports.h"
#include "pairing_engine/requests.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace quorvane {

namespace {

std::string quoted(const Json& value) {
    return "\"" + (value.is_string() ? value.get<std::string>() : value.dump()) + "\"";
}

// A player id as the sentences name it: the number, or the value quoted when it is none.
std::string id_text(const Json& value) {
    const std::optional<int> id = player_id(value);
    return id ? std::to_string(*id) : quoted(value);
}

void check_entry_list(const Json& info, std::set<int>& ids, std::vector<std::string>& problems) {
    const Json& lop = list_or_empty(info, "lop");
    for (std::size_t i = 0; i < lop.size(); ++i) {
        const std::optional<int> id = player_id(member(lop[i], "id"));
        if (!id || *id < 1) {
            problems.push_back("Entry " + std::to_string(i + 1) + " of the player list has no id of 1 or more.");
            continue;
        }
        if (!ids.insert(*id).second)
            problems.push_back("Player id " + std::to_string(*id) + " is given to more than one player.");
    }
}

class RoundCheck {
public:
    RoundCheck(const std::set<int>& ids, std::string label, std::vector<std::string>& problems)
        : ids_(ids), problems_(problems), label_(std::move(label)) {}

    void check(const Json& round, std::size_t index) {
        const auto number = to_integer(member(round, "round"));
        if (!number || *number != static_cast<long long>(index + 1))
            add(label_ + " is recorded under the number " + quoted(member(round, "round")) + ".");
        if (!member(round, "pairings").is_array()) {
            add(label_ + " has no list of pairings.");
            return;
        }
        check_pairings(member(round, "pairings"));
    }

    void check_pairings(const Json& pairings) {
        for (std::size_t b = 0; b < pairings.size(); ++b) entry(pairings[b], static_cast<int>(b + 1));
    }

private:
    void add(std::string sentence) { problems_.push_back(std::move(sentence)); }

    std::string board_text(int board) const { return label_ + ", board " + std::to_string(board); }

    void entry(const Json& entry, int board) {
        if (!entry.is_object()) {
            add(board_text(board) + " is neither a game nor a bye.");
            return;
        }
        // The older form of the pairing-allocated bye leaves black_id null; a record
        // without the key at all, or with a game's result, is a game that lost its Black.
        const bool no_black = !has_member(entry, "bye") && !member(entry, "white_id").is_null() &&
                              member(entry, "black_id").is_null();
        if (no_black && (!has_member(entry, "black_id") || !is_empty_value(member(entry, "result")))) {
            add(board_text(board) + " is a game without a Black player; it is read as a pairing-allocated bye of " +
                "player " + id_text(member(entry, "white_id")) + ".");
        }
        if (bye_type_of(entry)) {
            bye(entry, board);
            return;
        }
        const std::optional<int> white = player_id(member(entry, "white_id"));
        const std::optional<int> black = player_id(member(entry, "black_id"));
        if (!white) add(board_text(board) + " has no White player.");
        if (white && black && *white == *black)
            add(board_text(board) + " pairs player " + std::to_string(*white) + " with themselves.");
        if (white) seat(*white, board);
        if (black && (!white || *black != *white)) seat(*black, board);
        const Json& result = member(entry, "result");
        const bool empty = result.is_null() || (result.is_string() && trim(result.get<std::string>()).empty());
        if (!empty && normalise_result(result).empty())
            add(board_text(board) + " has the result " + quoted(result) +
                ", which is none of 1-0, 0.5-0.5, 0-1, +:-, -:+ and -:-.");
    }

    void bye(const Json& entry, int board) {
        const std::optional<int> player = player_id(bye_player_of(entry));
        if (!player) {
            add(board_text(board) + " is a bye without a player.");
        } else {
            seat(*player, board);
        }
        // The kind's older key, or none at all, still reads as a bye; a kind outside the vocabulary does not.
        for (const char* key : {"type", "bye_type"}) {
            const Json& kind = member(entry, key);
            if (is_empty_value(kind)) continue;
            const std::string text = text_or(kind, "");
            if (std::find(BYE_TYPES.begin(), BYE_TYPES.end(), text) == BYE_TYPES.end())
                add(board_text(board) + " has the bye kind " + quoted(kind) + ", which is none of pab, half, zero and full.");
            break;
        }
    }

    void seat(int id, int board) {
        if (!ids_.count(id)) add(board_text(board) + " names player " + std::to_string(id) + ", who is not in the player list.");
        auto [it, fresh] = boards_.emplace(id, board);
        if (!fresh) {
            add(label_ + " pairs player " + std::to_string(id) + " twice, on boards " + std::to_string(it->second) +
                " and " + std::to_string(board) + ".");
            it->second = board;
        }
    }

    const std::set<int>& ids_;
    std::vector<std::string>& problems_;
    std::string label_;
    std::map<int, int> boards_;
};

}  // namespace

std::vector<std::string> check_document(const Json& tournament_info) {
    std::vector<std::string> problems;
    std::set<int> ids;
    check_entry_list(tournament_info, ids, problems);
    const Json& rounds = list_or_empty(tournament_info, "rounds_played");
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        if (!rounds[r].is_object()) {
            problems.push_back("Round " + std::to_string(r + 1) + " is not a round record.");
            continue;
        }
        RoundCheck(ids, "Round " + std::to_string(r + 1), problems).check(rounds[r], r);
    }
    return problems;
}

namespace {

const std::string SCORING_CODES = "WDLAPX";

void check_dutch_rules(const Json& info, std::vector<std::string>& problems) {
    const Json& edition = member(info, DUTCH_RULES_KEY.c_str());
    if (edition.is_null() || edition == DUTCH_RULES_2017 || edition == DUTCH_RULES_2025) return;
    problems.push_back("The Dutch edition " + quoted(edition) +
                       " is neither \"2017\" nor \"2025\"; the tournament is paired as a file without an edition.");
}

void check_scoring(const Json& info, std::vector<std::string>& problems) {
    const Json& scoring = member(info, SCORING_KEY.c_str());
    if (scoring.is_null()) return;
    if (!scoring.is_object()) {
        problems.push_back("The scoring " + quoted(scoring) + " is no map of codes to points; the standard points are used.");
        return;
    }
    for (const auto& [code, points] : scoring.items()) {
        if (code.size() != 1 || SCORING_CODES.find(code) == std::string::npos)
            problems.push_back("The scoring names the code " + quoted(Json(code)) + ", which is none of W, D, L, A, P and X.");
        else if (!to_number(points))
            problems.push_back("The scoring gives " + code + " the value " + quoted(points) +
                               ", which is no number of points; the standard points are used for it.");
    }
}

// A list of texts; `what` names the list and `item` one of its entries.
void check_texts(const Json& info, const char* key, const std::string& what, const std::string& item,
                 std::vector<std::string>& problems) {
    const Json& list = member(info, key);
    if (list.is_null()) return;
    if (!list.is_array()) {
        problems.push_back(what + " " + quoted(list) + " are no list; none is used.");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i].is_string())
            problems.push_back(item + " " + std::to_string(i + 1) + ", " + quoted(list[i]) + ", is no text; it is left out.");
}

void check_round_dates(const Json& info, std::vector<std::string>& problems) {
    check_texts(info, "round_dates", "The round dates", "Round date", problems);
    const long long planned = int_or(info, "rounds", 0);
    const std::size_t dates = list_or_empty(info, "round_dates").size();
    if (planned > 0 && dates > static_cast<std::size_t>(planned))
        problems.push_back("The round dates name " + std::to_string(dates) + " rounds, but the tournament has " +
                           std::to_string(planned) + "; the dates past the last round are not used.");
}

std::string player_text(const Json& player) { return "Player " + id_text(member(player, "id")); }

void check_k_factor(const Json& player, std::vector<std::string>& problems) {
    const Json& k = member(player, "k_factor");
    if (k.is_null() || usable_k_factor(k)) return;
    std::ostringstream fallback;
    fallback << DEFAULT_K_FACTOR;
    problems.push_back(player_text(player) + " has the K factor " + quoted(k) + ", which is no number above 0 and up to " +
                       std::to_string(static_cast<int>(MAX_K_FACTOR)) + "; " + fallback.str() + " is used.");
}

void check_requests(const Json& player, long long planned, std::vector<std::string>& problems) {
    const Json& requests = member(player, REQUESTED_BYES);
    if (requests.is_null()) return;
    const std::string who = player_text(player);
    if (!requests.is_array()) {
        problems.push_back(who + " has requested byes " + quoted(requests) + " that are no list; none is used.");
        return;
    }
    std::set<long long> rounds;
    for (const Json& request : requests) {
        const std::optional<long long> round = to_integer(member(request, "round"));
        if (!round || *round < 1 || (planned > 0 && *round > planned)) {
            problems.push_back(who + " asks for a bye in round " + quoted(member(request, "round")) +
                               ", which is no round of the tournament; the request is not used.");
            continue;
        }
        const std::string kind = text_or(request, "type", "");
        if (!is_requestable_bye(kind)) {
            problems.push_back(who + " asks in round " + std::to_string(*round) + " for a bye of the kind " +
                               quoted(member(request, "type")) + ", which is neither half nor zero; the request is not used.");
            continue;
        }
        if (!rounds.insert(*round).second)
            problems.push_back(who + " asks for two byes in round " + std::to_string(*round) + "; the first is used.");
    }
}

void check_pending_round(const Json& info, const std::set<int>& ids, std::vector<std::string>& problems) {
    const Json& pending = member(info, "pending_round");
    if (pending.is_null()) return;
    const std::string ignored = "; the boards being entered are not used.";
    if (!pending.is_object()) {
        problems.push_back("The round being entered, " + quoted(pending) + ", is no round record" + ignored);
        return;
    }
    const long long next = static_cast<long long>(list_or_empty(info, "rounds_played").size()) + 1;
    const std::optional<long long> number = to_integer(member(pending, "round"));
    if (!number || *number != next) {
        problems.push_back("The round being entered is numbered " + quoted(member(pending, "round")) +
                           ", but the next round is " + std::to_string(next) + ignored);
        return;
    }
    if (!member(pending, "pairings").is_array()) {
        problems.push_back("The round being entered has no list of pairings" + ignored);
        return;
    }
    RoundCheck(ids, "The round being entered", problems).check_pairings(member(pending, "pairings"));
}

}  // namespace

std::vector<std::string> unusable_values(const Json& tournament_info) {
    std::vector<std::string> problems;
    check_dutch_rules(tournament_info, problems);
    check_scoring(tournament_info, problems);
    check_round_dates(tournament_info, problems);
    check_texts(tournament_info, "deputy_arbiters", "The deputy arbiters", "Deputy arbiter", problems);
    const long long planned = int_or(tournament_info, "rounds", 0);
    std::set<int> ids;
    for (const Json& player : list_or_empty(tournament_info, "lop")) {
        if (const std::optional<int> id = player_id(member(player, "id"))) ids.insert(*id);
        check_k_factor(player, problems);
        check_requests(player, planned, problems);
    }
    check_pending_round(tournament_info, ids, problems);
    return problems;
}

std::vector<std::string> file_problems(const Json& tournament_info) {
    std::vector<std::string> problems = check_document(tournament_info);
    for (std::string& problem : unusable_values(tournament_info)) problems.push_back(std::move(problem));
    return problems;
}

}  // namespace quorvane
