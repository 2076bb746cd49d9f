// The printed and exported reports: HTML documents and CSV files built from the
// live tournament. Report texts are fixed English whatever the interface language.
#pragma once

#include "document/tournament.h"

#include <string>
#include <utility>
#include <vector>

namespace quorvane {

// ---- Text rules -------------------------------------------------------------------

// &, <, >, " and ' as entities; every text from the tournament or the engine passes here.
std::string escape_html(const std::string& text);

// Scores and tie-break values: 2.0 -> "2", 2.5 -> "2.5", 4/3 -> "1.33".
std::string format_number(double value);

// A result as the window, the sheets and the reports write it: "1 – 0", "½ – ½", "0 – 1",
// the forfeits "+ / −", "− / +" and "− / −"; nothing for no result.
std::string result_notation(const std::string& result);

// One CSV record: fields quoted only where needed, ended by CR LF.
std::string csv_record(const std::vector<std::string>& fields);

// ---- Documents ----------------------------------------------------------------------

// The style sheet embedded in every document.
extern const std::string STYLE;

std::string _document(const std::string& title, const std::string& body);
// The tournament name as a heading and its details line.
std::string _header(const Tournament& tournament);

// The report header followed by the named sections; unknown keys are skipped.
std::string build_html(const Tournament& tournament,
                       const std::vector<std::string>& sections = {"standings", "crosstable"});
// One round's pairing sheet.
std::string pairing_sheet_html(const Tournament& tournament, const Json& pairings, int round_no);
// One round's alphabetical list of players.
std::string alphabetical_list_html(const Tournament& tournament, const Json& pairings, int round_no);

// ---- Sections (HTML fragments) ----------------------------------------------------

// The boards with each player's number, rating and points before the round; the
// pairing-allocated bye, then the players absent at their own request.
std::string pairings_section(const Tournament& tournament, const Json& pairings, int round_no);
// Every player by name with his board, colour and opponent, or his bye.
std::string alphabetical_section(const Tournament& tournament, const Json& pairings, int round_no);
std::string standings_section(const Tournament& tournament);
std::string crosstable_section(const Tournament& tournament);
std::string colours_section(const Tournament& tournament);
std::string rounds_section(const Tournament& tournament);

using ReportBuilder = std::string (*)(const Tournament&);

// Section key -> builder: standings, crosstable, colours, rounds, and the latest
// round's pairings and alphabetical list (the round being entered, else the last one).
const std::vector<std::pair<std::string, ReportBuilder>>& SECTIONS();

// ---- CSV ------------------------------------------------------------------------------

std::string standings_csv(const Tournament& tournament);
std::string crosstable_csv(const Tournament& tournament);

// Report key -> CSV builder: standings, crosstable.
const std::vector<std::pair<std::string, ReportBuilder>>& CSV_BUILDERS();

// The builder registered under `key` in a table, or nullptr.
ReportBuilder find_builder(const std::vector<std::pair<std::string, ReportBuilder>>& table,
                           const std::string& key);

}  // namespace quorvane
