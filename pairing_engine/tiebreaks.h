// Tie-breaks of FIDE C.07: the codes FIDE writes with their modifiers, the keys of
// older files, the edition of the regulations and one calculation for all of them.
#pragma once

#include "pairing_engine/core.h"
#include "pairing_engine/systems.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvane {

// ---- Editions of the regulations ---------------------------------------------------

// The tournament's key naming the edition its tie-breaks follow.
inline const std::string TIEBREAK_RULES_KEY = "tiebreak_rules";
inline const std::string TIEBREAK_EDITION_2024 = "2024";
inline const std::string TIEBREAK_EDITION_2026 = "2026";
// The day the 2026 edition came into force.
inline const std::string TIEBREAK_2026_IN_FORCE = "2026-03-01";

// What sets the editions apart: how an unplayed round enters Buchholz, Fore Buchholz
// and Sonneborn-Berger. Under 2024 it counts as a game against a dummy opponent on the
// player's own score; under 2026 that dummy scores no more than draws in every round
// (a bye or an absence) or than the opponent who did not play (a forfeit).
struct TiebreakRules {
    std::string edition = TIEBREAK_EDITION_2026;
    bool dummy_capped = true;
};

// The rules of "2024" or "2026"; nothing for another name.
std::optional<TiebreakRules> tiebreak_rules_named(const std::string& edition);

// The tournament's `tiebreak_rules` when it names an edition, otherwise the edition in
// force on its `date` ("DD.MM.YYYY" or "YYYY-MM-DD"): 2026 on or after 1 March 2026,
// and for a date that cannot be read or none.
TiebreakRules tiebreak_rules_of(const Json& tournament_info);

// ---- The event's points -------------------------------------------------------------

// The event's own points for a win, a draw and so on: the tournament's `scoring`, a map
// from the codes of a report's scoring line to points ("W" a win over the board or by
// forfeit, "D" a draw or a half-point bye, "L" a loss, "A" an absence, a zero-point bye or
// a forfeit loss, "P" a pairing-allocated bye, "X" a result not known). A code it lacks
// keeps the standard value; "P" falls back to "W" and then to the configured bye.
inline const std::string SCORING_KEY = "scoring";

struct Scoring {
    std::optional<double> win, draw, loss, absent, pab;

    bool standard() const { return !win && !draw && !loss && !absent && !pab; }
    double points(const RoundRecord& record) const;
    double win_points() const { return win.value_or(1.0); }
    double draw_points() const { return draw.value_or(0.5); }
};

// From a `scoring` map; any other value gives the standard points.
Scoring parse_scoring(const Json& scoring);
Scoring scoring_of(const Json& tournament_info);

// ---- Tie-break codes ---------------------------------------------------------------

// One tie-break with its modifiers, as FIDE writes it: a name such as "BH", then
// "/C1", "/C2" ... (cut the least significant values), "/M1" ... (cut as many from both
// ends), for KS "/L60" (the limit in per cent of the highest possible score, 50 when
// not given), and for the rating tie-breaks "/U1400" (the rating of unrated opponents,
// none when not given: they are left out or, for ARO, counted as 0).
struct TiebreakSpec {
    std::string name;
    int cut = 0;
    int median = 0;
    int limit = 50;
    std::optional<int> unrated_rating;
};

// The names a code can have, in the order the tie-break dialog offers them.
const std::vector<std::string>& TIEBREAK_NAMES();
bool takes_cut(const std::string& name);       // BH, FB, SB, PS, ARO, ...
bool takes_limit(const std::string& name);     // KS
bool takes_unrated(const std::string& name);   // ARO, TPR, PTP, APRO, APPO

// A list entry (a key of older files such as "buchholz_cut1", or a code such as
// "BH/C1") as a tie-break; nothing for a text that is neither.
std::optional<TiebreakSpec> parse_tiebreak(const std::string& entry);

// The code of a spec as FIDE writes it: "BH/C1", "KS/L60", "ARO/U1400".
std::string tiebreak_code(const TiebreakSpec& spec);

// A list entry as FIDE writes it: `buchholz_cut1` gives "BH/C1", "bh/c1" gives "BH/C1";
// the empty text for an entry that is no tie-break.
std::string fide_code(const std::string& entry);

// ---- Keys of older files ---------------------------------------------------------------

struct TiebreakEntry {
    const char* key;
    const char* code;  // the column heading wherever the tie-break is shown
};

inline const std::string DIRECT_ENCOUNTER = "direct_encounter";

// The keys of older files in order of entry, each with the code it stands for.
const std::vector<TiebreakEntry>& TIEBREAKS();
const TiebreakEntry* find_tiebreak(const std::string& key);
// A registry key or a code FIDE writes.
bool is_tiebreak(const std::string& entry);
bool is_direct_encounter(const std::string& entry);

inline const std::vector<std::string> DEFAULT_SWISS_TIEBREAKS = {"buchholz_cut1", "buchholz",
                                                                 "sonneborn_berger", "wins"};
inline const std::vector<std::string> DEFAULT_ROBIN_TIEBREAKS = {"sonneborn_berger", "koya", "wins",
                                                                 DIRECT_ENCOUNTER};
// (key, code) of every registry entry, sorted by key.
std::vector<std::pair<std::string, std::string>> available_tiebreaks();

// ---- The calculation ------------------------------------------------------------------

// A player's scores as they enter other players' tie-breaks, in the event's points.
struct ScoreLine {
    double score = 0.0;     // the points scored
    double adjusted = 0.0;  // requested unplayed rounds at the end counted as draws
    double fore = 0.0;      // adjusted, with the last round's pairing counted as a draw
    double own_fore = 0.0;  // the score with the last round's game counted as a draw
};

// Passed to every calculation; built by the standings.
struct TiebreakContext {
    int total_rounds = 0;  // planned rounds, or the rounds played when none are planned
    int rounds_played = 0;
    double max_score = 0.0;  // one point per recorded round
    // Score lines by TPN, when the caller has worked them out once for the whole field;
    // every Buchholz term would otherwise replay the opponent's rounds again.
    const std::unordered_map<int, ScoreLine>* score_lines = nullptr;
    TiebreakRules rules;
    Scoring scoring;
    // Pairings fixed in advance (a round robin): every pairing counts as played, and a
    // round without an opponent counts for nothing.
    bool predetermined = false;
};

// The value of a list entry for a player; 0.0 for an unknown entry and for direct encounter.
double compute(const std::string& entry, const PlayerState& player, const StateMap& states,
               const TiebreakContext& context);
double compute(const TiebreakSpec& spec, const PlayerState& player, const StateMap& states,
               const TiebreakContext& context);

// ---- Unplayed rounds (C.07 art. 16) -------------------------------------------------

// The player's score as it enters other players' tie-breaks (art. 16.3): requested
// byes and absences in the final round, or followed only by VURs, count as draws.
double adjusted_score(const PlayerState& player, int total_rounds, const Scoring& scoring = {});

ScoreLine score_line(const PlayerState& player, const TiebreakContext& context);
// Every player's score line, by TPN.
std::unordered_map<int, ScoreLine> score_lines(const StateMap& states, const TiebreakContext& context);

// One term of Buchholz or Sonneborn-Berger.
struct Contribution {
    int round = 0;
    double value = 0.0;  // the opponent's score, or the dummy opponent's
    bool vur = false;    // the player's own voluntarily unplayed round
    double points = 1.0;  // the player's points in the round, which weigh it for Sonneborn-Berger
};

// One contribution per round record, oldest first: the opponent's adjusted score for a
// game played over the board, the dummy opponent's for an unplayed round (art. 16.4);
// a round robin counts every pairing and leaves a round without opponent out. With
// `fore`, the scores of Fore Buchholz, in which the last round's pairings are draws.
std::vector<Contribution> contributions(const PlayerState& player, const StateMap& states,
                                        const TiebreakContext& context, bool fore = false);

// Index of the contribution a cut removes (arts. 14.1, 16.5). Buchholz: the smallest
// VUR when there is one, otherwise the smallest of all. Sonneborn-Berger (`weighted`):
// the lowest opponent, the smaller product among equals, unless those products differ:
// then a VUR among them, or else the smallest VUR with points. The earliest among equals.
std::size_t least_significant(const std::vector<Contribution>& terms, bool weighted = false);

// Sum after removing the least significant contribution `cuts` times, or for a median
// the least and the most significant `medians` times each.
double sum_after_cuts(std::vector<Contribution> terms, int cuts, int medians = 0, bool weighted = false);

// ---- Direct encounter (C.07 art. 6) ---------------------------------------------

// The tied group (in standings order) re-ordered by the points scored among themselves,
// or unchanged when not every member has met every other.
std::vector<const PlayerState*> direct_encounter_order(const std::vector<const PlayerState*>& group,
                                                       const StateMap& states);

}  // namespace quorvane
