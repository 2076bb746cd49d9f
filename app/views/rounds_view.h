// The rounds view: the stored rounds, the boards and results of the one chosen,
// corrections of results in any round, and taking the last round back.
//
// FIDE C.04.2 D.7 asks for a wrong result to be corrected as soon as it is
// found, so the result of any round can be changed and counts at once. The
// pairings stay as they were played: changing one of an earlier round means
// deleting the rounds paired after it.
#pragma once

#include "tools/pairing_check.h"
#include "app/views/view.h"

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace quorvane {

class Tournament;
class TournamentEditor;

class Rounds : public View {
public:
    explicit Rounds(TournamentEditor& editor);

    void setupGUI(QWidget* parent, QBoxLayout* layout) override;
    // The round shown; built afresh after an undo, the view shows that round again.
    int position() const override;
    void return_to(int position) override;

    void _populate_list();
    void _show_round(int round_no);
    // Stores the result or bye kind chosen on a row of the round shown.
    void _correct(int row);
    void _delete_last();
    void _print();
    // Pairs every recorded round afresh on a worker thread and shows, round by
    // round, whether the rules give the pairing recorded; the window stays usable.
    void _check_pairings();
    // One row per round, then one for the standings against the tie-break list.
    void _show_checks(const std::vector<RoundCheck>& checks, const StandingsCheck& standings);

    // The number of the round shown; nothing when none is.
    std::optional<int> current_round;

private:
    void show_last_round();
    void show_no_round();
    void show_played(int row, const std::string& result);
    std::optional<int> last_round_number() const;

    TournamentEditor& editor;
    Tournament& tournament;

    QLabel* title = nullptr;
    QListWidget* list = nullptr;
    QTableWidget* table = nullptr;
    QLabel* hint = nullptr;
    QPushButton* delete_button = nullptr;
    QPushButton* check_button = nullptr;
    QLabel* check_summary = nullptr;
    QTableWidget* check_table = nullptr;
};

}  // namespace quorvane
