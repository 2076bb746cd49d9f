// Print one report at a time: the one the current view shows, or another chosen
// from the short list the Print command offers.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace quorvane {

class Tournament;

struct PrintableReport {
    const char* key;    // a section of the report documents
    QString (*label)();  // in the interface language
};

// Standings, cross-table, pairing sheet, alphabetical list, colour report, all rounds.
const std::vector<PrintableReport>& PRINTABLE_REPORTS();

// Whether the tournament has anything to print in the report (a round for the
// pairing sheet and the alphabetical list).
bool has_content(const Tournament& tournament, const std::string& key);

// The report a view shows (the pairing sheet for the pairing view, the alphabetical
// list for the players view ...), the standings where that report has nothing yet.
std::string report_of_view(const QString& view_name, const Tournament& tournament);

// "City Open — Standings": the title of the printed report.
QString printed_title(const Tournament& tournament, const std::string& key);

// The report alone, with the event's header, in the interface language.
QString printed_document(const Tournament& tournament, const std::string& key);

// Asks which report to print, `preselected` chosen and focused so that Enter prints it;
// nothing when the arbiter cancels.
std::optional<std::string> choose_report(QWidget* parent, const Tournament& tournament,
                                         const std::string& preselected);

}  // namespace quorvane
