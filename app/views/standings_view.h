// The standings view: the ranking after the rounds played so far, with the
// tie-breaks in force as extra columns, and the choice of those tie-breaks.
#pragma once

#include "app/views/view.h"

#include <QStringList>

class QLabel;
class QTableView;

namespace quorvane {

class ReportTableModel;
class Tournament;
class TournamentEditor;

class Standings : public View {
public:
    explicit Standings(TournamentEditor& editor);

    void setupGUI(QWidget* parent, QBoxLayout* layout) override;

    // Recomputes the ranking and refills the table.
    void _fill();
    // Opens the tie-break dialog; an accepted choice is stored, saved and shown.
    void _configure_tiebreaks();
    void _export();

    static QStringList base_headers();

    QLabel* title = nullptr;
    QTableView* table = nullptr;
    ReportTableModel* model = nullptr;

private:
    TournamentEditor& editor;
    Tournament& tournament;
};

}  // namespace quorvane
