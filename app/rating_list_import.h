// Importing a rating list from the window: the file is chosen, then read away
// from the window's thread under a progress dialog that can cancel it (the
// database then stays as it was), and what was done is reported.
#pragma once

#include "player_db/player_database.h"

#include <QString>

#include <string>

class QProgressDialog;
class QWidget;

namespace quorvane {

// Asks for a list (and, for a CSV file, its federation) and imports it; true
// when something was imported.
bool import_rating_list(QWidget* parent);

// Imports `file` under the progress dialog and reports the outcome in a message
// box; true when the import was completed.
bool run_import(QWidget* parent, const std::string& file, const players::ImportOptions& options);

// The progress dialog of an import of `file`, counting to 1000.
QProgressDialog* make_import_progress(QWidget* parent, const QString& file);

// The summary of a completed import, in the interface language.
QString import_summary(const players::ImportReport& report);

}  // namespace quorvane
