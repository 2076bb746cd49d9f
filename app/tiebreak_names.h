// How a tie-break is shown to the arbiter: its name in the interface language,
// its short code, and one line on what it counts.
#pragma once

#include <QString>

#include <string>

namespace quorvane {

struct TiebreakText {
    QString name;
    QString explanation;  // empty for a key without texts
};

// The texts of a tie-break key; a key without texts is named by its short code
// (or by itself when the registry does not know it either).
TiebreakText tiebreak_text(const std::string& key);

// "Buchholz cut 1 (BH/C1)": the name with the code as FIDE writes it, as lists show a tie-break.
QString tiebreak_label(const std::string& key);

}  // namespace quorvane
