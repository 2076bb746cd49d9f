/*
 * Checks a proposed round against the players' states and returns the problems as readable
 * sentences, or an empty list when none are found. validate_round settles which rules apply from
 * the caller's choices and the pairing system, then hands the entries to a RoundCheck in board
 * order. Checking an entry also records who was seen, who is away and who got a bye. The checks on
 * the whole field read those records, so they must run after the last entry. A problem does not
 * end the pass, so one call can report several.
 */
#include "pairing_engine/validation.h"

#include "pairing_engine/dutch/bracket.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/prohibited.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace quorvane {

namespace {

// The proposed round is the final one once it reaches the planned number of rounds;
// without a planned number no round is.
DutchContext proposed_round_context(const Json& tournament_info) {
    const int round_no = next_round_number(tournament_info);
    const long long planned = int_or(tournament_info, "rounds", 0);
    // Without a plan the round number itself stands in for the total, while the final-round flag
    // stays false. With 9 planned, round 9 sets the flag and round 8 does not.
    return DutchContext(round_no, planned != 0 ? static_cast<int>(planned) : round_no, "white",
                        planned != 0 && round_no >= planned, dutch_rules(tournament_info));
}

std::string board_text(int board) { return "Board " + std::to_string(board); }

std::string rounds_text(const ProhibitedPairing& prohibition) {
    if (prohibition.first_round == prohibition.last_round) return "round " + std::to_string(prohibition.first_round);
    return "rounds " + std::to_string(prohibition.first_round) + " to " + std::to_string(prohibition.last_round);
}

// Only the plus sign is added, since to_string already writes the minus: 3 gives "+3" and -3 gives
// "-3".
std::string signed_text(int value) { return (value > 0 ? "+" : "") + std::to_string(value); }

// How a player entry is told apart from the others, also when its id is no number.
std::string player_key(const Json& value) {
    // Values that player_id reads as the same number share a key, whatever their JSON form.
    // Otherwise the dumped JSON is the key, and the replace handler keeps invalid UTF-8 from
    // throwing.
    if (auto id = player_id(value)) return std::to_string(*id);
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// One pass over the proposed entries, collecting problems in the order found.
class RoundCheck {
public:
    // The states are kept by reference and must outlive the check; the prohibitions are moved in
    // and owned.
    RoundCheck(const Json& tournament_info, const StateMap& states, bool allow_rematch,
               bool allow_colour_exceptions, std::vector<ProhibitedPairing> prohibitions)
        : states_(states),
          allow_rematch_(allow_rematch),
          allow_colour_exceptions_(allow_colour_exceptions),
          context_(proposed_round_context(tournament_info)),
          prohibitions_(std::move(prohibitions)) {}

    void check_entry(const Json& entry, int board) {
        if (auto kind = bye_type_of(entry))
            check_bye(entry, *kind, board);
        else
            check_game(entry, board);
    }

    // Every active player paired once, and one pairing-allocated bye exactly when the
    // field is odd (C.04.1 art. 3). Players given a half- or zero-point bye asked to be
    // away and are not part of that field.
    void check_field() {
        std::vector<std::string> missing;
        int active = 0;
        for (const PlayerState& state : states_) {
            if (state.withdrawn) continue;
            // A player who was not paired is listed as missing but still counts as active below,
            // so the omission does not change the parity.
            if (!seen_ids_.count(state.tpn)) missing.push_back(state.name);
            // With 8 players and one half-point bye, 7 remain active and a pairing-allocated bye
            // is due.
            if (!away_ids_.count(state.tpn)) ++active;
        }
        if (!missing.empty()) {
            std::string text = "Not paired: ";
            for (std::size_t i = 0; i < missing.size(); ++i) text += (i ? ", " : "") + missing[i];
            problems_.push_back(text);
        }
        const auto allocated = static_cast<std::size_t>(
            std::count_if(byes_.begin(), byes_.end(), [](const auto& bye) { return bye.second == BYE_PAB; }));
        if (allocated > 1) problems_.push_back("More than one player received a bye.");
        // An odd field with two such byes gets only the message above, while an even field with
        // two gets both that one and the one below.
        if (active % 2 == 1 && allocated == 0)
            problems_.push_back("An odd number of players but nobody received a bye.");
        if (active % 2 == 0 && allocated != 0)
            problems_.push_back("An even number of players but somebody received a bye.");
    }

    // No second point without playing through a pairing-allocated bye (C.04.1 art. 4).
    void check_pab_repeats() {
        for (const auto& [player, kind] : byes_) {
            // A bye without a numeric id has no state to look up, and check_bye has already
            // reported it as unknown.
            if (kind != BYE_PAB || !player) continue;
            const PlayerState* state = states_.find(*player);
            if (state && !state->can_receive_pab())
                problems_.push_back(state->name +
                                    " already scored a full point without playing and may not receive "
                                    "another bye (C.04.1 art. 4).");
        }
    }

    // Moves the list out, so it has to be the last call.
    std::vector<std::string> take_problems() { return std::move(problems_); }

private:
    void check_bye(const Json& entry, const std::string& kind, int board) {
        const Json& player = bye_player_of(entry);
        if (player.is_null()) {
            problems_.push_back(board_text(board) + " has a missing player.");
            return;
        }
        // Noted before the lookup, so a player unknown to the states is still caught when
        // appearing twice.
        _note_seen(player, board);
        const std::optional<int> id = player_id(player);
        const PlayerState* state = id ? states_.find(*id) : nullptr;
        if (!state)
            problems_.push_back(board_text(board) + " refers to an unknown player.");
        else
            check_not_withdrawn(*state, board);
        // Recorded even for an unknown player, so that check_field counts every bye given out. A
        // kind other than the pairing-allocated one also takes the player out of the field whose
        // parity is checked.
        byes_.emplace_back(id, kind);
        if (id && kind != BYE_PAB) away_ids_.insert(*id);
    }

    void check_game(const Json& entry, int board) {
        const Json& white_id = member(entry, "white_id");
        const Json& black_id = member(entry, "black_id");
        if (white_id.is_null() || black_id.is_null()) {
            problems_.push_back(board_text(board) + " has a missing player.");
            return;
        }
        // The check goes on after this, so the same player is also noted twice below and reported
        // with this board named both times.
        if (player_key(white_id) == player_key(black_id))
            problems_.push_back(board_text(board) + " pairs a player with themselves.");
        // Both players are noted before either is looked up. If one is unknown, the other still
        // counts as paired and is not listed as missing.
        _note_seen(white_id, board);
        _note_seen(black_id, board);
        const PlayerState* white = find_player(white_id);
        const PlayerState* black = find_player(black_id);
        if (!white || !black) {
            problems_.push_back(board_text(board) + " refers to an unknown player.");
            return;
        }
        check_not_withdrawn(*white, board);
        check_not_withdrawn(*black, board);
        if (!allow_rematch_ && have_met(*white, black->tpn, context_.rules))
            problems_.push_back(board_text(board) + ": " + white->name + " and " + black->name +
                                " have already met (C.04.1 art. 2).");
        // The round number matters because a prohibition may cover only some rounds; one for
        // rounds 1 to 3 says nothing about round 4.
        if (const ProhibitedPairing* prohibition =
                prohibition_between(prohibitions_, context_.round_no, white->tpn, black->tpn))
            problems_.push_back(board_text(board) + ": " + white->name + " and " + black->name +
                                " may not be paired with each other in " + rounds_text(*prohibition) +
                                " (prohibited pairing).");
        // One exempt player lifts the colour limits for both sides of the board. The checks above
        // hold regardless.
        if (allow_colour_exceptions_ || is_exempt(*white) || is_exempt(*black)) return;
        check_colour_limits(*white, 'W');
        check_colour_limits(*black, 'B');
    }

    // Withdrawn players are no longer paired (C.04.2 D.5), in any system.
    void check_not_withdrawn(const PlayerState& player, int board) {
        if (player.withdrawn)
            problems_.push_back(board_text(board) + ": " + player.name +
                                " has withdrawn and may not be paired (C.04.2 D.5).");
    }

    // C.04.1 art. 6 and 7: at most two colours more of one kind, never three in a row.
    void check_colour_limits(const PlayerState& player, char colour) {
        // White counts as plus one and Black as minus one. A player at +2 would reach +3 with
        // White and is reported, but drops to +1 with Black.
        const int difference = player.colour_difference() + (colour == 'W' ? 1 : -1);
        if (std::abs(difference) > 2)
            problems_.push_back(player.name + " would reach a colour difference of " + signed_text(difference) +
                                " (C.04.1 art. 6).");
        const std::string& history = player.colours;
        const std::size_t n = history.size();
        // Only the last two colours matter: "BWW" followed by White is reported, "WWB" followed by
        // White is not. The length test keeps the indexes from wrapping below zero.
        if (n >= 2 && history[n - 1] == colour && history[n - 2] == colour)
            problems_.push_back(player.name + " would get " + (colour == 'W' ? "White" : "Black") +
                                " three times in a row (C.04.1 art. 7).");
    }

    // A topscorer of the final round may break the colour limits.
    bool is_exempt(const PlayerState& player) const { return context_.is_topscorer(player); }

    void _note_seen(const Json& player, int board) {
        const std::string key = player_key(player);
        // try_emplace leaves an existing entry as it is, so the message can still name the earlier
        // board. The board is then updated: a player on boards 2, 5 and 7 is reported for 2 and 5,
        // then for 5 and 7.
        auto [it, first] = last_seen_.try_emplace(key, board);
        if (!first) {
            problems_.push_back(display_name(player) + " appears twice in this round (boards " +
                                std::to_string(it->second) + " and " + std::to_string(board) + ").");
            it->second = board;
        }
        if (auto id = player_id(player)) seen_ids_.insert(*id);
    }

    const PlayerState* find_player(const Json& value) const {
        auto id = player_id(value);
        return id ? states_.find(*id) : nullptr;
    }

    // Falls back from the known name to the numeric id, and then to the entry's own text.
    std::string display_name(const Json& value) const {
        if (const PlayerState* state = find_player(value)) return state->name;
        if (auto id = player_id(value)) return std::to_string(*id);
        return text_or(value, player_key(value));
    }

    const StateMap& states_;
    bool allow_rematch_;
    bool allow_colour_exceptions_;
    DutchContext context_;
    std::vector<ProhibitedPairing> prohibitions_;
    std::vector<std::string> problems_;
    // The board of each player's latest appearance, by player_key, so it also covers ids that are
    // no number.
    std::map<std::string, int> last_seen_;
    // Numeric ids only, as check_field compares them with the states' TPNs.
    std::set<int> seen_ids_;
    std::set<int> away_ids_;  // given a half- or zero-point bye
    // Player and kind of each bye; the id is empty when it could not be read as a number.
    std::vector<std::pair<std::optional<int>, std::string>> byes_;
};

}  // namespace

std::vector<std::string> validate_round(const Json& tournament_info, const Json& pairings,
                                        std::optional<bool> allow_rematch,
                                        std::optional<bool> allow_colour_exceptions, const StateMap* states) {
    // A file naming no system we know is checked by every rule.
    const PairingSystemRow* system = system_of(tournament_info);
    // The rounds are replayed only when the caller passes no states. The result is a local here
    // because RoundCheck refers to it until the end.
    const StateMap replayed = states ? StateMap() : build_states(tournament_info);
    RoundCheck check(tournament_info, states ? *states : replayed,
                     allow_rematch.value_or(system && system->rematches),
                     allow_colour_exceptions.value_or(system && system->own_colours),
                     system && !system->prohibited_pairings ? std::vector<ProhibitedPairing>{}
                                                            : prohibited_pairings(tournament_info));
    int board = 0;
    // Boards are numbered from 1 by position in the list, and byes take a number too.
    for (const Json& entry : list_or_empty(pairings)) check.check_entry(entry, ++board);
    // A system that does not pair the whole field at once may leave players out, so missing
    // players and bye counts are not checked for it.
    if (!system || system->whole_field) {
        check.check_field();
        check.check_pab_repeats();
    }
    return check.take_problems();
}

}  // namespace quorvane
