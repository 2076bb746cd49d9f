// Asking the user for a tournament file and loading it.
#pragma once

#include "document/tournament.h"

#include <optional>
#include <utility>

class QWidget;

namespace quorvane {

inline constexpr const char* FILTER = "Tournament files (*.json *.tmf)";

// Asks for a file with Qt's own dialog and loads it. A cancelled dialog gives
// (false, nothing) silently; a file that does not load gives the same after a
// warning that says why, since the user chose it and must learn what is wrong.
// A FIDE report (*.trf) opens unsaved.
std::pair<bool, std::optional<Tournament>> openAction(QWidget* parent);

// A loaded file whose rounds do not fit together still opens, read as it is; the
// arbiter is told what is wrong in a warning that lists every problem.
void warn_of_inconsistencies(QWidget* parent, const Tournament& tournament);

}  // namespace quorvane
