// Results, byes and the per-player state replayed from the recorded rounds.
//
// FIDE C.04.1 (basic rules), C.04.2 (general handling rules) and C.04.3 (Dutch
// system). Every engine operation starts from build_states and never changes
// the tournament data it is handed.
#pragma once

#include "pairing_engine/json_read.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvane {

// ---- Results --------------------------------------------------------------

inline const std::string NO_RESULT = "";
inline const std::string WHITE_WIN = "1-0";
inline const std::string DRAW = "0.5-0.5";
inline const std::string BLACK_WIN = "0-1";
inline const std::string WHITE_FORFEIT_WIN = "+:-";
inline const std::string BLACK_FORFEIT_WIN = "-:+";
inline const std::string DOUBLE_FORFEIT = "-:-";
// Games played over the board that the arbiter scores below a whole point between the
// two (FIDE Laws art. 12.9 lets him declare both lost, or one drawn and the other lost).
inline const std::string DOUBLE_LOSS = "0-0";
inline const std::string WHITE_HALF_BLACK_ZERO = "0.5-0";
inline const std::string WHITE_ZERO_BLACK_HALF = "0-0.5";

inline const std::array<std::string, 6> PLAYED_RESULTS = {WHITE_WIN,  DRAW, BLACK_WIN, DOUBLE_LOSS,
                                                          WHITE_HALF_BLACK_ZERO, WHITE_ZERO_BLACK_HALF};
inline const std::array<std::string, 3> FORFEIT_RESULTS = {WHITE_FORFEIT_WIN, BLACK_FORFEIT_WIN,
                                                           DOUBLE_FORFEIT};
// The order of the result selectors.
inline const std::array<std::string, 10> RESULT_OPTIONS = {
    NO_RESULT,         WHITE_WIN,         DRAW,           BLACK_WIN,          WHITE_FORFEIT_WIN,
    BLACK_FORFEIT_WIN, DOUBLE_FORFEIT,    DOUBLE_LOSS,    WHITE_HALF_BLACK_ZERO, WHITE_ZERO_BLACK_HALF};

// A game entry's mark for a game played that is not rated (a report's W, D and L: fewer
// than one move each); its result counts for points like any other.
inline constexpr const char* UNRATED_KEY = "unrated";

// Every accepted way of writing a result, with its canonical text, in lookup order.
const std::vector<std::pair<std::string, std::string>>& result_aliases();

std::string normalise_result(const Json& value);
std::string normalise_result(const std::string& text);
// Points of one side; any side other than "white" counts as Black.
double result_points(const std::string& result, const std::string& side);
bool is_played(const std::string& result);
bool is_forfeit(const std::string& result);
// The same result seen from the other side of the board, for a board whose colours are
// exchanged: the winner stays the winner. Texts outside the vocabulary give no result.
std::string with_colours_exchanged(const std::string& result);

// ---- Byes -----------------------------------------------------------------

inline const std::string BYE_PAB = "pab";
inline const std::string BYE_HALF = "half";
inline const std::string BYE_ZERO = "zero";
// A point given outside the pairing (a report's F): scored as a win, like a forfeit win
// it bars a later pairing-allocated bye, and the player is not in that round's pairing.
inline const std::string BYE_FULL = "full";
inline const std::array<std::string, 4> BYE_TYPES = {BYE_PAB, BYE_HALF, BYE_ZERO, BYE_FULL};

using ByePoints = std::map<std::string, double>;
// The default points of the four kinds.
const ByePoints& default_bye_points();
// The default points with "pab" taken from the tournament's bye_points when it converts.
ByePoints bye_points_for(const Json& tournament_info);

// The bye kind of a pairing entry, or nothing when the entry is a game.
std::optional<std::string> bye_type_of(const Json& entry);
// The player of a bye entry: `bye` when present (even null), otherwise `white_id`.
const Json& bye_player_of(const Json& entry);

// ---- Player state ---------------------------------------------------------

enum class Strength { None, Mild, Strong, Absolute };
const char* strength_name(Strength strength);

struct ColourPreference {
    char colour = 0;  // 'W', 'B', or 0 for no preference
    Strength strength = Strength::None;
};

// What happened to a player in one round.
struct RoundRecord {
    enum class Type { Game, Bye, Absent };
    Type type = Type::Absent;
    int opponent = 0;     // games
    char colour = 0;      // games: the side in the pairing entry
    std::string result;   // games: canonical result text
    bool played = false;  // games
    bool rated = true;    // games: false for a game marked unrated
    std::string bye;      // byes: the kind
    double points = 0.0;
};

inline constexpr char NO_FLOAT = 0;
inline constexpr char FLOAT_DOWN = 'D';
inline constexpr char FLOAT_UP = 'U';

struct PlayerState {
    explicit PlayerState(const Json& record);

    int tpn = 0;
    // The pairing number whose parity gives the initial colour (C.04.3 art. 5.2.5): the
    // place in TPN order among the players paired so far, this round included; those
    // never paired yet (absent, or late entries) count as late entries do, not at all.
    int colour_number = 0;
    const Json* player = nullptr;  // the entry-list record; owned by the tournament data
    int rating = 0;
    std::string name, title, club;
    std::optional<std::string> team;
    double score = 0.0;
    std::vector<int> opponents;  // every player met in a game entry, played or not
    std::vector<int> played_opponents;  // those met over the board
    // The prohibited pairings of the round to pair that name this player, by their
    // position, ascending: two players who share one may not meet.
    std::vector<int> prohibitions;
    std::string colours;         // "W"/"B" of played games, oldest first
    std::vector<char> floats;    // per round: FLOAT_DOWN, FLOAT_UP or NO_FLOAT
    std::vector<double> float_scores;
    std::vector<std::pair<int, std::string>> byes;  // (round, kind)
    std::set<int> vurs;
    std::set<int> unplayed;
    bool has_unplayed_win = false;
    bool withdrawn = false;
    bool absent = false;  // asked for a bye in the round being paired
    std::vector<double> round_scores;
    std::map<int, RoundRecord> results;
    double acceleration = 0.0;

    int colour_difference() const;
    char last_colour() const;  // 0 when no game was played
    int games_played() const { return static_cast<int>(colours.size()); }
    double pairing_score() const { return score + acceleration; }
    bool can_receive_pab() const { return !has_unplayed_win; }
    bool pairable() const { return !withdrawn && !absent; }
    bool has_met(int id) const;
    bool kept_apart_from(const PlayerState& other) const;
    ColourPreference colour_preference() const;
    // n >= 1, 1 being the previous round.
    char float_in_round(int n) const;
    double float_score_in_round(int n) const;
    std::string debug_text() const;
};

// The states in entry-list order, with lookup by id.
class StateMap {
public:
    PlayerState* find(int id);
    const PlayerState* find(int id) const;
    bool contains(int id) const { return index_.count(id) != 0; }
    // Adds a state, or replaces the state of the same id in its place.
    PlayerState& insert(PlayerState state);

    std::size_t size() const { return states_.size(); }
    bool empty() const { return states_.empty(); }
    std::vector<PlayerState>::iterator begin() { return states_.begin(); }
    std::vector<PlayerState>::iterator end() { return states_.end(); }
    std::vector<PlayerState>::const_iterator begin() const { return states_.begin(); }
    std::vector<PlayerState>::const_iterator end() const { return states_.end(); }

private:
    std::vector<PlayerState> states_;
    std::unordered_map<int, std::size_t> index_;
};

// Replays every recorded round of the tournament data (which may be null).
StateMap build_states(const Json& tournament_info);
int next_round_number(const Json& tournament_info);
// Numbers the players paired in an earlier round or to be paired now 1, 2, 3 ... in TPN
// order for the initial colours of players without a colour history.
void number_colours(StateMap& states);
// Players to pair (neither withdrawn nor absent), by descending pairing score, then ascending TPN (C.04.3 art. 1.2).
std::vector<PlayerState*> active_states(StateMap& states);
std::vector<const PlayerState*> active_states(const StateMap& states);
// Publication order of the boards (C.04.2 D.9); entries are copied unchanged.
Json sort_boards(const Json& pairings, const StateMap& states);

// Whether two ascending lists have an element in common.
bool share_any(const std::vector<int>& a, const std::vector<int>& b);

// A pairing entry's player id, or nothing when it is absent or not a whole number.
std::optional<int> player_id(const Json& value);

}  // namespace quorvane
