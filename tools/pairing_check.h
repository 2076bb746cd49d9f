// The pairing checker: is every recorded round the one the rules give?
//
// Each round is paired afresh from the rounds before it, with the players the file
// has in that round (those on a requested bye or gone are left out), and compared
// with the file's boards (White, Black) and its pairing-allocated bye. Board order
// is not compared. The sentences are English, like every engine text.
#pragma once

#include "pairing_engine/json_read.h"

#include <map>
#include <string>
#include <vector>

namespace quorvane {

enum class RoundVerdict { Agrees, Differs, Unchecked };

struct RoundCheck {
    int round_no = 0;
    RoundVerdict verdict = RoundVerdict::Agrees;
    // Differs: the boards that differ, then the first criterion on which the two
    // pairings differ where it can be named. Unchecked: why.
    std::string reason;
};

// Round round_no (from 1) of the tournament, under the system and the Dutch rules
// edition its data names.
RoundCheck check_round(const Json& tournament_info, int round_no);
// Every recorded round in order.
std::vector<RoundCheck> check_rounds(const Json& tournament_info);

// "round 3: as the rules pair it", "round 4: differs: ...", "round 5: cannot be checked: ...".
std::string check_line(const RoundCheck& check);
// "7 rounds: 5 as the rules pair them, 1 differing, 1 that cannot be checked".
std::string check_summary(const std::vector<RoundCheck>& checks);

// ---- Standings ---------------------------------------------------------------------

// A place in the standings held by another player than the one the tie-break list ranks there.
struct StandingsDifference {
    int position = 0;
    int listed = 0;        // the player the list ranks there
    int given = 0;         // the player the ranks given put there
    std::string parting;   // "points", or the code of the first tie-break on which the two differ
};

struct StandingsCheck {
    std::vector<StandingsDifference> differences;
    // Runs of places whose players the list leaves equal (ranked by pairing number), as
    // (first place, players in order).
    std::vector<std::pair<int, std::vector<int>>> ties;
};

// Compares ranks given by pairing number (a report's rank column) with the standings
// that the tournament's tie-break list gives under its edition. Players the list cannot
// separate may stand in either order; a player without a rank counts after the others.
StandingsCheck check_standings(const Json& tournament_info, const std::map<int, int>& ranks);
// The same for the standings the file itself gives: its tie-break list's own.
StandingsCheck check_standings(const Json& tournament_info);

// "standings: as the tie-break list ranks them", and the places the list leaves equal, or
// "standings: differ: place 3 the list gives 7, the file has 12 (they part on BH/C1); ...".
std::string standings_line(const StandingsCheck& check);

// A FIDE report's rank column by start rank; players whose rank is blank are left out.
std::map<int, int> report_ranks(const std::string& report_text);

}  // namespace quorvane
