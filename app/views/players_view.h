// The players view: the entry list while the tournament runs, kept editable.
//
// Players are added and corrected through the form or in the list, withdrawn
// and reinstated, and removed while they have no recorded game. Pairing
// numbers never change here: a removal leaves a gap.
//
// A cell is edited only on purpose (double-click, F2 or Enter): letters typed
// in the list go to the search box, so looking for a player never renames one.
#pragma once

#include "pairing_engine/json_read.h"
#include "document/player_fields.h"
#include "app/views/view.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QFrame;
class QKeySequence;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

class Tournament;
class TournamentEditor;
class TableWidgetDragRows;
class PlayerForm;
class ProhibitedPairingsPanel;

class Player : public View {
public:
    explicit Player(TournamentEditor& editor);

    void setupGUI(QWidget* parent, QBoxLayout* layout) override;

    // Refills the table from `players`, by default the tournament's entry list.
    void fill_list_with_players(const std::optional<Json>& players = std::nullopt);

    // Handlers.
    void add_player();
    // Adds a player picked from the player database, with the fields it brings.
    void add_listed_player(const Json& fields);
    void clear_player_form();
    void _edit_selected();
    void _toggle_withdrawn();
    void _remove(int id);
    void _cell_edited(int row, int column);
    // Shows only the rows whose name or club holds `text`, or whose number it is.
    void _filter(const QString& text);
    // Sets the selected player's request for a `kind` ("half" or "zero") of bye in
    // the next round to be paired, or takes it back when he has asked for it already.
    void _toggle_request(const std::string& kind);
    // Numbers the players by initial order, asking first once a round has been paired.
    void _renumber_by_initial_order();
    // Asks for a range of rounds in which the selected players are not paired with each other.
    void _prohibit_selected_pairings();

    std::optional<int> editing_id;

private:
    QWidget* build_form_panel(QWidget* parent);
    QWidget* build_list_panel(QWidget* parent);
    QWidget* build_seeding_bar(QWidget* parent);
    void show_adding_state();
    void add_request_actions();
    QAction* add_request_action(const std::string& kind, const QString& text, const QKeySequence& keys);
    // The request actions show the selected player's request as checked.
    void show_selected_request();
    // The id in column 0 of `row`, when a player has it.
    std::optional<int> player_in_row(int row) const;
    std::optional<int> selected_player() const;
    // Every selected player, in list order.
    std::vector<int> selected_players() const;
    // Makes a change to the entry list (a request, an entry, a withdrawal, a rating or the
    // order) as one step. A round paired but not yet saved is paired again from the list as
    // changed: it is dropped with the change, after asking when results were entered on it
    // or its boards were changed by hand. False when the arbiter keeps the round instead.
    bool change_entries(const std::function<void(Tournament&)>& change);
    // Stores a FIDE field typed into the list once it passes the field's check.
    void edit_fide_field(int id, FideField field, const std::string& text);

    TournamentEditor& editor;
    Tournament& tournament;
    // The round the requests shown and made are for: the next one to be played, which
    // may stand paired on the pairing screen.
    const int request_round;

    QLabel* form_title = nullptr;
    PlayerForm* player_form = nullptr;
    QPushButton* main_button = nullptr;
    QLabel* hint = nullptr;

    QLabel* list_title = nullptr;
    TableWidgetDragRows* table = nullptr;
    QLineEdit* search_edit = nullptr;
    QFrame* seeding_bar = nullptr;  // Swiss events only
    QAction* half_request_action = nullptr;
    QAction* zero_request_action = nullptr;
    ProhibitedPairingsPanel* prohibitions = nullptr;
};

}  // namespace quorvane
