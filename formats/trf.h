// FIDE Tournament Report File (TRF-2026, and TRF-16 for older readers): the
// exchange format of rated chess.
//
// Reading turns a report into tournament data of the file's shape; writing turns
// any tournament into a report with points and ranks from our own standings.
#pragma once

#include "document/player_fields.h"
#include "document/tournament.h"
#include "pairing_engine/core.h"
#include "pairing_engine/errors.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane {

// A report that cannot be read: one sentence naming the line at fault.
class TrfError : public Error {
public:
    using Error::Error;
};

// A player's national rating record: {"federation", "rating", "number", "origin"}, and
// "sex", "title", "name" or "birth_date" where the national record gives another.
inline constexpr const char* TRF_NATIONAL_RATING = "national_rating";

// Top-level keys of the event's records that the twelve fields do not cover.
inline constexpr const char* TRF_STARTING_RANK_METHOD = "starting_rank_method";  // 172
inline constexpr const char* TRF_PAIRING_CONTROLLER = "pairing_controller";      // 182
inline constexpr const char* TRF_TYPE_CODE = "type_code";                        // 192
inline constexpr const char* TRF_STANDINGS_TIEBREAKS = "standings_tiebreaks";    // 212
inline constexpr const char* TRF_TIME_CONTROL_CODE = "time_control_code";        // 222
inline constexpr const char* TRF_PROHIBITED_PAIRINGS = "prohibited_pairings";    // 260
inline constexpr const char* TRF_POINT_ADJUSTMENTS = "point_adjustments";        // 299
inline constexpr const char* TRF_COMMENTS = "trf_comments";                      // ###
inline constexpr const char* TRF_TEAM_RECORDS = "team_records";                  // 013, 300-330, 352, 362, 801, 802
// `acceleration`'s list of the fictitious points of line 250.
inline constexpr const char* TRF_VIRTUAL_POINTS = "virtual_points";

// A pairing entry's key for the report's own code where ours has none of its own:
// "+" on a pairing-allocated bye, "-" on an absence.
inline constexpr const char* TRF_CODE = "trf_code";
// A game entry's flag for an unrated result (W, D, L: the game lasted less than a move).
inline constexpr const char* TRF_UNRATED = UNRATED_KEY;

enum class TrfEncoding { Detect, Utf8, Windows1250, Windows1252 };
// "utf-8", "windows-1250", "windows-1252" (any case); nothing for another name.
std::optional<TrfEncoding> trf_encoding_named(const std::string& name);

struct TrfImport {
    Json info;
    std::string encoding;            // the encoding the text was read in, by name
    bool encoding_certain = true;    // false when either Windows page could be meant
    std::vector<std::string> notes;  // what the reader noticed but accepted
};

// The tournament data held by a report (any line ends). The data has no path.
// Throws TrfError.
TrfImport read_trf_report(const std::string& content, TrfEncoding encoding = TrfEncoding::Detect);
Json read_trf(const std::string& content);

// TRF-2026, the form in force, or TRF-16 for readers that know no other.
enum class TrfForm { Trf2026, Trf16 };

struct TrfExport {
    std::string text;
    std::vector<std::string> notes;  // what was left out, and why
};

// The report of a tournament, UTF-8, every line ended by a carriage return.
// Throws TrfError for a document whose rounds do not fit together and for a
// field longer than its column.
TrfExport write_trf_report(const Json& tournament_info, TrfForm form = TrfForm::Trf2026);
std::string write_trf(const Json& tournament_info, TrfForm form = TrfForm::Trf2026);

// Reads a report file into a new, unsaved tournament. Throws TrfError, or
// std::runtime_error when the file cannot be read.
Tournament import_trf_file(const std::string& path);

// Writes the report of a tournament through a temporary file and a rename.
void export_trf_file(const Json& tournament_info, const std::string& path, TrfForm form = TrfForm::Trf2026);

// A tie-break list entry as FIDE writes it in lines 202 and 212: codes pass as they are,
// a registry key becomes its short code with the modifier after a slash ("BH/C1"), and
// anything else (a key in lower case that the registry lacks) gives an empty text.
std::string fide_tiebreak_code(const std::string& entry);

}  // namespace quorvane
