// The players view: the entry list while the tournament runs, kept editable.
//
// Players are added and corrected through the form or in the list, withdrawn
// and reinstated, and removed while they have no recorded game. Pairing
// numbers never change here: a removal leaves a gap.
#pragma once

#include "pairing_engine/json_read.h"
#include "view.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

class Tournament;
class Ui;
class TableWidgetDragRows;

class Player : public View {
public:
    Player(Tournament& tournament, Ui& app);

    void setupGUI(QWidget* parent, QBoxLayout* layout) override;

    // Refills the table from `players`, by default the tournament's entry list.
    void fill_list_with_players(const std::optional<Json>& players = std::nullopt);

    // Handlers.
    void add_player();
    void clear_player_form();
    void _edit_selected();
    void _toggle_withdrawn();
    void _remove(int id);
    void _cell_edited(int row, int column);

    std::optional<int> editing_id;

private:
    QWidget* build_form_panel(QWidget* parent);
    QWidget* build_list_panel(QWidget* parent);
    void show_adding_state();
    // The id in column 0 of `row`, when a player has it.
    std::optional<int> player_in_row(int row) const;
    std::optional<int> selected_player() const;

    Tournament& tournament;
    Ui& app;

    QLabel* form_title = nullptr;
    QLineEdit* first_name_edit = nullptr;
    QLineEdit* last_name_edit = nullptr;
    QLineEdit* title_edit = nullptr;
    QLineEdit* club_edit = nullptr;
    QLineEdit* rating_edit = nullptr;
    QPushButton* main_button = nullptr;
    QLabel* hint = nullptr;

    QLabel* list_title = nullptr;
    TableWidgetDragRows* table = nullptr;
};

}  // namespace quorvane
