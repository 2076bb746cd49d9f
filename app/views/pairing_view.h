// The pairing view: the next round as the engine proposes it, the two manual
// adjustments (colours of a board, Black players of two boards), the results,
// and saving the round into the tournament.
//
// The round on screen is kept in the tournament with every result as it is
// entered, so leaving the view, a restart or another machine brings it back.
//
// The engine runs on a thread of its own; when it takes longer than a moment
// the view says so, counts the seconds and offers to cancel.
#pragma once

#include "app/background_pairing.h"
#include "pairing_engine/json_read.h"
#include "app/views/view.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace quorvane {

class Tournament;
class TournamentEditor;

class Pairing : public View {
public:
    // How long the engine may take before the view says that it is pairing.
    static constexpr int PROGRESS_DELAY_MS = 300;

    // The boards table: each side's pairing number, name, rating, points before
    // the round and colour marker, then the result.
    enum Column {
        BOARD,
        WHITE_NUMBER, WHITE, WHITE_RATING, WHITE_POINTS, WHITE_MARK,
        BLACK_NUMBER, BLACK, BLACK_RATING, BLACK_POINTS, BLACK_MARK,
        RESULT,
        COLUMN_COUNT
    };

    Pairing(TournamentEditor& editor, RoundGenerator generate = default_generator());
    ~Pairing() override;

    void setupGUI(QWidget* parent, QBoxLayout* layout) override;
    // The row of the board selected; the board of that row takes the keys again.
    int position() const override;
    void return_to(int position) override;

    // Shows the kept round when there is one, otherwise pairs the next round.
    void _refresh();
    // Pairs the round anew, after asking when results would be discarded.
    void _generate_again();
    void _show_message(const QString& text);
    void _fill_table();
    void _validate();
    // The selected rows that hold games, ascending.
    std::vector<int> _selected_game_rows() const;
    void _swap_colours();
    void _swap_opponents();
    void _save_round();
    void _print();
    void _print_alphabetical();
    void _export();
    // Drops the round being paired; its answer is ignored when it comes.
    void _cancel_pairing();
    // A result key typed on the boards table; false for any other key.
    bool _enter_result_key(const QString& key);

    bool is_pairing() const { return attempt_ != nullptr; }
    // The proposed round in board order; empty while a message is shown.
    Json pairings = Json::array();

    static RoundGenerator default_generator();

private:
    int next_round() const;
    void pair_round();
    void show_proposal();
    // Keeps the boards and results on screen in the tournament, as one undoable step.
    void keep_proposal();
    int entered_results() const;
    void show_outcome(PairingOutcome outcome);
    void show_progress();
    void stop_pairing();
    void set_buttons_enabled(bool enabled);
    bool is_game_row(int row) const;
    // The engine's sentences about requests already scored on the boards.
    void show_notes(const Json& info, int round_no);
    // The sheet's title: the tournament's name and the round.
    QString sheet_title() const;
    void select_row(int row);
    // Pairs the kept round again away from the window, when the tournament changed since
    // it was proposed, to learn whether the rules still give its boards.
    void recheck_proposal();
    void show_recheck(PairingOutcome outcome);
    // Selects the board of `row` (the last one when fewer) and gives the boards the keyboard.
    void focus_board(int row);

    TournamentEditor& editor;
    Tournament& tournament;
    RoundGenerator generate;

    QLabel* title = nullptr;
    QLabel* message = nullptr;
    // Why a board's result is already filled in: requests a schedule cannot leave out.
    QLabel* notes = nullptr;
    QPushButton* cancel_button = nullptr;
    QTableWidget* table = nullptr;
    QPushButton* print_button = nullptr;
    QPushButton* alphabetical_button = nullptr;
    QPushButton* export_button = nullptr;
    QPushButton* swap_colours_button = nullptr;
    QPushButton* swap_opponents_button = nullptr;
    QPushButton* generate_button = nullptr;
    QPushButton* save_button = nullptr;

    std::unique_ptr<BackgroundPairing> attempt_;
    std::unique_ptr<BackgroundPairing> recheck_;
    // Whether the rules, as the tournament now stands, give other boards than the kept proposal.
    bool proposal_outdated_ = false;
    QTimer* progress_timer = nullptr;
    QElapsedTimer pairing_clock;
    // The row whose board takes the keyboard once the boards pairing now are shown.
    std::optional<int> focus_row_;
};

}  // namespace quorvane
