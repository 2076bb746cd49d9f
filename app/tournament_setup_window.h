// The setup wizard: the tournament's details and its entry list, then Start.
//
// The entry list being built (`_players`) is the only source of what the
// table shows; dragging rows in the table never reorders it.
#pragma once

#include "pairing_engine/json_read.h"
#include "app/pairing_systems.h"
#include "document/tournament.h"

#include <QMainWindow>

#include <optional>
#include <string>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace quorvane {

class PlayerForm;
class ScoringFields;
class TableWidgetDragRows;

// Systems whose number of rounds follows from the number of players.
bool has_fixed_schedule(const std::string& system_key);
// Systems in which every player belongs to one of two teams.
bool is_team_system(const std::string& system_key);

// Smallest r >= 0 with 2^r at least max(count, 2).
int _log2_rounds(int count);
// The rounds a fixed schedule needs for `count` players; absent for the
// systems without one and for fewer than two players.
std::optional<int> fixed_round_count(const std::string& system_key, int count);

// The list in initial order: rating, then title, then name ignoring case, as FIDE
// C.04.2 orders the pairing numbers (the same order a Swiss event starts in).
void sort_by_rating(Json& players);
// Ids 1, 2, 3 ... in list order.
void renumber(Json& players);

class TournamentSetupWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TournamentSetupWindow(const PairingSystem& system, QWidget* parent = nullptr);

    const Json& players() const { return _players; }

signals:
    void tournament_ready(const quorvane::Tournament& tournament);
    void back_requested();

private:
    QWidget* build_details_panel();
    QWidget* build_players_panel();
    QWidget* build_player_form();
    QWidget* build_list_column();

    // The title, heading, system, count and hint, which are built from parts: said
    // again after a change of language, which the other texts follow in place.
    void retranslate_composed_texts();
    void _refresh_rounds_hint();
    void _refresh_start_btn();
    void _add_player();
    // A player picked from the player database, with the fields it brings.
    void _add_listed_player(const Json& fields);
    void _clear_form();
    // Loads the player at `position` into the form, whose button then stores it back there.
    void _edit_player(int position);
    void _show_adding_state();
    // Whether Back would throw away anything the arbiter typed.
    bool has_typed_work() const;
    void _remove_player(int position);
    void _sort_by_rating();
    void _refresh_table();
    void _on_back();
    void _on_start();

    bool teams_are_valid() const;

    PairingSystem pairing_system;
    std::string system_key;
    Json _players = Json::array();

    QLabel* header = nullptr;
    QLineEdit* system_edit = nullptr;
    QLineEdit* name_edit = nullptr;
    QLineEdit* location_edit = nullptr;
    QDateEdit* date_edit = nullptr;
    QSpinBox* rounds_spin = nullptr;
    QLabel* rounds_hint = nullptr;
    QComboBox* colour_combo = nullptr;
    QDoubleSpinBox* bye_spin = nullptr;
    ScoringFields* scoring_fields = nullptr;
    QComboBox* acceleration_combo = nullptr;
    QComboBox* rules_combo = nullptr;  // Dutch tournaments only
    QComboBox* rating_type_combo = nullptr;

    PlayerForm* player_form = nullptr;
    QLabel* form_title = nullptr;
    QPushButton* add_button = nullptr;
    // The list position of the player loaded into the form, while one is.
    std::optional<int> editing_position;

    QLabel* count_label = nullptr;
    TableWidgetDragRows* table = nullptr;
    QPushButton* start_button = nullptr;
};

}  // namespace quorvane
