/*
 * Runs the sheet on which the next round is paired, corrected by hand, given its results and
 * saved. pairings is the working copy that the table shows row for row, and changes to it are
 * stored in the tournament as the pending round. _refresh takes up such a round if there is one,
 * and has the engine check it in the background when it is no longer current; otherwise pair_round
 * starts a search whose end arrives in show_outcome. _fill_table sorts pairings before drawing, so
 * a row number holds just until the next fill. _save_round appends the finished round, clears the
 * pending one and returns to _refresh.
 */
#include "app/views/pairing_view.h"

#include "app/export.h"
#include "app/dialogs/export_dialog.h"
#include "formats/export_documents.h"
#include "app/i18n.h"
#include "pairing_engine/core.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/reports.h"
#include "pairing_engine/requests.h"
#include "pairing_engine/validation.h"
#include "app/pairing_systems.h"
#include "app/round_proposal.h"
#include "app/widgets/round_widgets.h"
#include "document/tournament.h"
#include "app/tournament_editor.h"
#include "app/widgets/name_columns.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <unordered_map>
#include <functional>
#include <utility>

namespace quorvane {

namespace {

// How often the seconds of a long pairing are renewed.
constexpr int PROGRESS_TICK_MS = 250;

// The keys that enter a result on the selected board.
struct ResultKey {
    const char* key;  // as typed, letters in lower case
    std::string result;
};

// _enter_result_key lowers the typed text before comparing, so an upper-case letter here would
// never match. Several keys may lead to the same result, as the three for a draw do.
const ResultKey RESULT_KEYS[] = {
    {"1", WHITE_WIN},
    {"0", BLACK_WIN},
    {"=", DRAW},
    {"5", DRAW},
    {"½", DRAW},
    {"+", WHITE_FORFEIT_WIN},
    {"-", BLACK_FORFEIT_WIN},
    // A game played but not rated, by the letters of a report: White's win, draw, loss.
    {"w", WHITE_WIN + UNRATED_CHOICE},
    {"d", DRAW + UNRATED_CHOICE},
    {"l", BLACK_WIN + UNRATED_CHOICE},
};

// Hands the text of plain key presses on the boards table to the view.
class ResultKeyFilter : public QObject {
public:
    explicit ResultKeyFilter(std::function<bool(const QString&)> handle) : handle_(std::move(handle)) {}

    // Returning true keeps the key from the table. Presses with Ctrl or Alt pass by, so shortcuts
    // go on working; Shift is not excluded, because signs such as "+" or "=" need it on many
    // keyboards.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && handle_(key->text()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QString&)> handle_;
};

QString q(const std::string& text) { return QString::fromStdString(text); }

// A player without the withdrawn flag counts as active.
int active_players(const Json& info) {
    int active = 0;
    for (const Json& player : list_or_empty(info, "lop"))
        if (!flag_or(player, "withdrawn", false)) ++active;
    return active;
}

QString planned_rounds_text(const Json& info) {
    const long long planned = int_or(member(info, "rounds"), 0);
    return planned > 0 ? QString::number(planned) : QStringLiteral("?");
}

QPushButton* add_button(QBoxLayout* layout, QWidget* parent, const QString& text, const char* object_name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(object_name);
    layout->addWidget(button);
    return button;
}

// Whether a bye entry stands for its player's own request to miss the round, by the
// round's requests read once for the whole sheet.
class RequestedAbsences {
public:
    RequestedAbsences(const Json& info, int round_no) {
        // Keeps the first kind if a player is listed twice, because emplace does not overwrite.
        for (const auto& [id, kind] : round_requests(info, round_no)) kinds_.emplace(id, kind);
    }
    // The bye must be of the very kind the player asked for. A player who asked for a half-point
    // bye but holds the pairing-allocated one is no absence and stays above the absent players. A
    // game has no bye type and so yields false.
    bool operator()(const Json& entry) const {
        const std::optional<std::string> kind = bye_type_of(entry);
        const std::optional<int> id = kind ? player_id(bye_player_of(entry)) : std::nullopt;
        const auto found = id ? kinds_.find(*id) : kinds_.end();
        return found != kinds_.end() && found->second == *kind;
    }

private:
    std::unordered_map<int, std::string> kinds_;
};

// The boards in the order of the sheet; the players who asked to miss the round stand
// below the boards and the bye.
Json boards_in_sheet_order(const StateMap& states, const RequestedAbsences& is_absence, const Json& pairings) {
    Json ordered = sort_boards(pairings, states);
    // The partition is stable, so both groups keep the order of sort_boards: board 1, board 2,
    // absence, bye becomes board 1, board 2, bye, absence.
    std::stable_partition(ordered.begin(), ordered.end(), [&is_absence](const Json& entry) { return !is_absence(entry); });
    return ordered;
}

}  // namespace

// The editor and its tournament are held by reference and must outlive the view. The generator
// comes in from outside, so another can stand in for default_generator.
Pairing::Pairing(TournamentEditor& editor, RoundGenerator generate)
    : editor(editor), tournament(editor.tournament()), generate(std::move(generate)) {}

Pairing::~Pairing() = default;

RoundGenerator Pairing::default_generator() {
    return [](const Json& info) { return generate_next_round(info); };
}

// The sheet's round is one past the rounds played, whether or not a proposal for it is pending.
int Pairing::next_round() const { return tournament.played_rounds() + 1; }

// Builds the widgets and connects them, then calls _refresh, which writes to almost all of them
// and so has to come last.
void Pairing::setupGUI(QWidget* parent, QBoxLayout* layout) {
    QFrame* panel = raised_panel(parent);
    auto* column = new QVBoxLayout(panel);

    const HeadingRow heading = add_heading_row(panel, column, i18n::tr("Print sheet…"));
    title = heading.title;
    print_button = heading.print_button;
    // Finds the row that add_heading_row has just put at the end of the column, in order to add
    // two more buttons to it. Nothing may be added to the column in between, or the cast would hit
    // another item.
    auto* heading_row = static_cast<QHBoxLayout*>(column->itemAt(column->count() - 1)->layout());
    alphabetical_button = new QPushButton(i18n::tr("Alphabetical list…"), panel);
    alphabetical_button->setObjectName("alphabetical_button");
    alphabetical_button->setToolTip(i18n::tr("Print every player in alphabetical order with board, colour and opponent."));
    heading_row->addWidget(alphabetical_button);
    export_button = new QPushButton(i18n::tr("Export…"), panel);
    export_button->setObjectName("export_button");
    heading_row->addWidget(export_button);

    auto* message_row = new QHBoxLayout;
    message = new QLabel(panel);
    message->setObjectName("message");
    message->setWordWrap(true);
    message_row->addWidget(message, 1);
    cancel_button = add_button(message_row, panel, i18n::tr("Cancel"), "cancel_button");
    // Stays hidden until show_progress finds that a search is taking long.
    cancel_button->hide();
    column->addLayout(message_row);
    notes = new QLabel(panel);
    notes->setObjectName("notes");
    notes->setWordWrap(true);
    notes->hide();
    column->addWidget(notes);

    table = new QTableWidget(panel);
    table->setObjectName("table");
    table->setColumnCount(COLUMN_COUNT);
    table->setHorizontalHeaderLabels({i18n::tr("Board"), i18n::tr("No."), i18n::tr("White"), i18n::tr("Rtg"),
                                      i18n::tr("Pts"), QString(), i18n::tr("No."), i18n::tr("Black"),
                                      i18n::tr("Rtg"), i18n::tr("Pts"), QString(), i18n::tr("Result")});
    for (int points : {WHITE_POINTS, BLACK_POINTS})
        table->horizontalHeaderItem(points)->setToolTip(i18n::tr("Points before this round"));
    table->horizontalHeaderItem(RESULT)->setToolTip(
        i18n::tr("Keys for the selected board: 1 → 1 – 0, 0 → 0 – 1, = or 5 or ½ → ½ – ½, "
                 "+ → Black forfeits, - → White forfeits. The next board is then selected.") +
        ' ' + i18n::tr("W, D or L → 1 – 0, ½ – ½ or 0 – 1, played but not rated."));
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setAlternatingRowColors(true);
    table->setMinimumWidth(320);
    new ChoiceColumn(table, RESULT);
    auto* key_filter = new ResultKeyFilter([this](const QString& key) { return _enter_result_key(key); });
    // Installing an event filter does not hand over its ownership, so the table becomes its parent
    // and deletes it.
    key_filter->setParent(table);
    table->installEventFilter(key_filter);
    keep_names_whole(*table, {WHITE, BLACK});
    column->addWidget(table);

    auto* controls = new QHBoxLayout;
    swap_colours_button = add_button(controls, panel, i18n::tr("Swap colours"), "swap_colours_button");
    swap_colours_button->setToolTip(i18n::tr("Reverse the colours on the selected board."));
    swap_opponents_button = add_button(controls, panel, i18n::tr("Swap opponents"), "swap_opponents_button");
    swap_opponents_button->setToolTip(i18n::tr("Select two boards and exchange their Black players."));
    controls->addStretch();
    generate_button = add_button(controls, panel, i18n::tr("Generate again"), "generate_button");
    save_button = add_button(controls, panel, i18n::tr("Save round"), "save_button");
    save_button->setDefault(true);
    column->addLayout(controls);

    progress_timer = new QTimer(panel);
    QObject::connect(progress_timer, &QTimer::timeout, panel, [this] { show_progress(); });
    // A choice is written into its entry at once, so that it survives the re-ordering after a swap.
    QObject::connect(table, &QTableWidget::itemChanged, panel, [this](QTableWidgetItem* item) {
        // The row leads straight into pairings, so rows past its end are turned away, as are
        // changes in other columns. _fill_table blocks the table's signals, so cells it sets do
        // not arrive here.
        if (item->column() != RESULT || item->row() >= static_cast<int>(pairings.size())) return;
        Json& entry = pairings[static_cast<std::size_t>(item->row())];
        // In a bye's row the choice is the kind of bye, in a game's row the result; they are
        // stored differently.
        if (bye_type_of(entry))
            entry["type"] = ChoiceColumn::chosen_value(item);
        else
            set_result_choice(entry, ChoiceColumn::chosen_value(item));
        keep_proposal();
    });
    QObject::connect(cancel_button, &QPushButton::clicked, panel, [this] { _cancel_pairing(); });
    QObject::connect(print_button, &QPushButton::clicked, panel, [this] { _print(); });
    QObject::connect(alphabetical_button, &QPushButton::clicked, panel, [this] { _print_alphabetical(); });
    QObject::connect(export_button, &QPushButton::clicked, panel, [this] { _export(); });
    QObject::connect(swap_colours_button, &QPushButton::clicked, panel, [this] { _swap_colours(); });
    QObject::connect(swap_opponents_button, &QPushButton::clicked, panel, [this] { _swap_opponents(); });
    QObject::connect(generate_button, &QPushButton::clicked, panel, [this] { _generate_again(); });
    QObject::connect(save_button, &QPushButton::clicked, panel, [this] { _save_round(); });

    layout->addWidget(panel);
    _refresh();
}

// ---- Generating -----------------------------------------------------------------

void Pairing::_refresh() {
    // Drops a search or check still under way before a new one can be started for the tournament
    // as it is now.
    stop_pairing();
    const long long planned = int_or(member(tournament.get_info(), "rounds"), 0);
    title->setText(planned > 0 && tournament.played_rounds() >= planned
                       ? i18n::fill(i18n::tr("Pairing — all %s rounds played"), {QString::number(planned)})
                       : i18n::fill(i18n::tr("Pairing — round %s"), {QString::number(next_round())}));
    if (const Json* kept = tournament.pending_round()) {
        // Has to come before pairings is set, because _show_message empties pairings as well as
        // the table.
        _show_message(QString());
        pairings = *kept;
        // Started before the sheet is drawn, so that _validate finds recheck_ set and says that
        // the comparison is still running.
        if (!proposal_is_current(tournament)) recheck_proposal();
        show_proposal();
        return;
    }
    pair_round();
}

// Lets the engine pair the tournament as it stands. The outcome serves for comparison and does not
// replace the boards on the sheet.
void Pairing::recheck_proposal() {
    recheck_ = std::make_unique<BackgroundPairing>(
        generate, tournament.get_info(), [this](PairingOutcome outcome) { show_recheck(std::move(outcome)); });
}

void Pairing::show_recheck(PairingOutcome outcome) {
    // Reset before the table is filled again, or _validate would still report a comparison in
    // progress. The outcome is held by value and so outlives the object that delivered it.
    recheck_.reset();
    if (outcome.kind != PairingOutcome::Kind::Round) return;
    // Compares with the boards the engine proposed earlier where these are kept, not with the
    // sheet. A colour swapped by hand thus does not make the round look outdated.
    const Json* proposed = proposed_boards(tournament);
    proposal_outdated_ = !same_boards(outcome.pairings, proposed ? *proposed : pairings);
    // The engine's boards for the tournament as it stands; the proposal is renewed only when
    // they are the same, so that an outdated round stays marked until it is paired again.
    if (!proposal_outdated_)
        editor.keep([&outcome](Tournament& changed) { renew_proposal(changed, outcome.pairings); });
    _fill_table();
}

void Pairing::_generate_again() {
    const int results = entered_results();
    // Asks just when there are results to lose, with No as the default answer.
    if (results > 0) {
        const QString question = i18n::fill(
            i18n::tr("Results have been entered on %s boards. Pair the round again and discard them?"),
            {QString::number(results)});
        if (QMessageBox::question(table->window(), i18n::tr("Generate again"), question,
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    stop_pairing();
    // The button is disabled while the engine works; the keyboard stays on the boards.
    focus_row_ = std::max(table->currentRow(), 0);
    table->setFocus();
    // The old proposal goes before the search begins, so a cancelled search leaves no pending
    // round behind.
    editor.apply([](Tournament& changed) { changed.clear_pending_round(); });
    pair_round();
}

// The qualification is needed: inside the class the plain name would find this method and not the
// function.
int Pairing::entered_results() const { return quorvane::entered_results(pairings); }

// Stores the whole sheet, not the one board that changed, so pairings has to be complete when this
// is called.
void Pairing::keep_proposal() {
    editor.apply([this](Tournament& changed) { changed.set_pending_round(pairings); });
}

// The table is filled first, because focus_board needs rows to select. A remembered row is used
// once and then forgotten.
void Pairing::show_proposal() {
    _fill_table();
    set_buttons_enabled(true);
    if (focus_row_) {
        focus_board(*focus_row_);
        focus_row_.reset();
    }
}

// A row past the end becomes the last one: row 12 on a sheet of 10 rows selects row 9.
void Pairing::focus_board(int row) {
    if (table->rowCount() == 0) return;
    select_row(std::min(row, table->rowCount() - 1));
    table->setFocus();
}

int Pairing::position() const { return table->currentRow(); }

// Takes a row that position gave earlier; -1 means that none was current. While a search is
// running the table is empty, so the row is remembered for show_proposal.
void Pairing::return_to(int position) {
    if (position < 0) return;
    if (is_pairing())
        focus_row_ = position;
    else
        focus_board(position);
}

// Two checks come before a search: at least two active players, and a round left to play. Where
// one fails, its message replaces the sheet and nothing is started.
void Pairing::pair_round() {
    const Json& info = tournament.get_info();
    if (active_players(info) < 2) {
        _show_message(i18n::tr("Add at least two players before pairing a round."));
        return;
    }
    // A planned number of 0 or none at all sets no limit.
    const long long planned = int_or(member(info, "rounds"), 0);
    if (planned > 0 && tournament.played_rounds() >= planned) {
        _show_message(i18n::fill(i18n::tr("All %s scheduled rounds have been played. Open Standings for the final "
                                          "result, or raise the number of rounds in the tournament settings."),
                                 {QString::number(planned)}));
        return;
    }
    // Empties the sheet and disables its buttons, so no board can be changed or saved while the
    // engine works.
    _show_message(QString());
    pairing_clock.start();
    // A search that ends within this delay shows neither the seconds nor the Cancel button.
    progress_timer->start(PROGRESS_DELAY_MS);
    // The engine works on its own copy: the document may change while it runs.
    attempt_ = std::make_unique<BackgroundPairing>(
        generate, info, [this](PairingOutcome outcome) { show_outcome(std::move(outcome)); });
}

// The first call comes after the longer delay set in pair_round, and from then on the timer runs
// at the shorter tick. The division drops fractions, so 2700 ms shows as 2 s.
void Pairing::show_progress() {
    progress_timer->setInterval(PROGRESS_TICK_MS);
    message->setText(i18n::fill(i18n::tr("Pairing round %s … %s s"),
                                {QString::number(next_round()), QString::number(pairing_clock.elapsed() / 1000)}));
    cancel_button->show();
}

// The common end of a search, whether it finished, was cancelled or gives way to another. It may
// be called when nothing is running.
void Pairing::stop_pairing() {
    attempt_.reset();
    recheck_.reset();
    progress_timer->stop();
    cancel_button->hide();
}

void Pairing::_cancel_pairing() {
    // This concerns a search for a new round; a background check of a kept proposal is not
    // cancelled here.
    if (!attempt_) return;
    stop_pairing();
    _show_message(i18n::fill(i18n::tr("Pairing of round %s was cancelled. Choose “%s” to try again."),
                             {QString::number(next_round()), i18n::tr("Pair next round")}));
}

// Just the Round outcome fills the sheet; the others leave it empty under a message. The outcome
// is passed by value, so it stays valid after stop_pairing has released the attempt that reported
// it.
void Pairing::show_outcome(PairingOutcome outcome) {
    stop_pairing();
    switch (outcome.kind) {
        case PairingOutcome::Kind::Failed:
            _show_message(q(outcome.text.value_or("")));
            return;
        case PairingOutcome::Kind::Unsupported:
            _show_message(i18n::fill(i18n::tr("The pairing system '%s' is not supported."),
                                     {q(tournament.system_key().value_or(""))}));
            return;
        case PairingOutcome::Kind::Empty:
            // A reason given with the outcome takes precedence over the general messages below.
            if (outcome.text)
                _show_message(q(*outcome.text));
            else if (is_swiss_system(tournament.system_key().value_or("")))
                // A Swiss field has no schedule to run out of: the history blocks the round.
                _show_message(i18n::fill(
                    i18n::tr("No legal pairing of round %s was found. Check the results of the last round, "
                             "or withdraw a player who has left, and pair again."),
                    {QString::number(next_round())}));
            else
                _show_message(i18n::tr("This system's schedule has no further rounds to pair."));
            return;
        case PairingOutcome::Kind::BudgetSpent:
            _show_message(i18n::fill(
                i18n::tr("The search for round %s stopped before it finished: its budget ran out. The pairing "
                         "may exist; pair the round by hand, or try a larger budget with “%s”."),
                {QString::number(next_round()), QStringLiteral("quorvane-cli pair FILE --search-budget NODES")}));
            return;
        case PairingOutcome::Kind::Round:
            // The engine's proposal is kept as the sheet shows it; what the arbiter changes on it can be undone.
            pairings = boards_in_sheet_order(build_states(tournament.get_info()),
                                             RequestedAbsences(tournament.get_info(), next_round()), outcome.pairings);
            proposal_outdated_ = false;
            // Kept before the sheet is drawn, because _fill_table and _validate ask the tournament
            // for the engine's boards and compare the sheet with them.
            editor.keep([this](Tournament& changed) { keep_engine_round(changed, pairings); });
            show_proposal();
            return;
    }
}

// Replaces the sheet by a message. Boards, notes and buttons go together, so that no button can
// act on pairings that are no longer shown.
void Pairing::_show_message(const QString& text) {
    message->setText(text);
    message->setStyleSheet(QString());
    notes->clear();
    notes->hide();
    table->setRowCount(0);
    set_buttons_enabled(false);
    pairings = Json::array();
}

// Covers the buttons that need boards to work on. Cancel is left out, since it follows the search
// and not the sheet.
void Pairing::set_buttons_enabled(bool enabled) {
    for (QPushButton* button : {save_button, generate_button, print_button, alphabetical_button, export_button,
                                swap_colours_button, swap_opponents_button})
        button->setEnabled(enabled);
}

// ---- The boards -----------------------------------------------------------------

namespace {

// The player's cells on one side of a board: pairing number, rating and points before the round.
struct SideCells {
    int number, rating, points;
};

// Leaves all three cells blank when there is no player, and the rating blank when it is 0, so that
// each cell of the row still has an item.
void set_player_cells(QTableWidget* table, int row, const SideCells& columns, const PlayerState* player,
                      int round_no) {
    table->setItem(row, columns.number, board_cell(player ? QString::number(player->tpn) : QString(), true));
    table->setItem(row, columns.rating,
                   board_cell(player && player->rating > 0 ? QString::number(player->rating) : QString(), true));
    table->setItem(row, columns.points,
                   board_cell(player ? q(format_number(score_before_round(*player, round_no))) : QString(), true));
}

// The pointer leads into states and is valid as long as they are. It is null for an id that names
// no player.
const PlayerState* state_of(const StateMap& states, const Json& id) {
    const std::optional<int> tpn = player_id(id);
    return tpn ? states.find(*tpn) : nullptr;
}

}  // namespace

void Pairing::_fill_table() {
    const Json& info = tournament.get_info();
    const StateMap states = build_states(info);
    const int round_no = next_round();
    const RequestedAbsences is_absence(info, round_no);
    // Sorting comes first, because everything below, and the handlers later, take row i of the
    // table for element i of pairings.
    pairings = boards_in_sheet_order(states, is_absence, pairings);
    const SideCells white_side{WHITE_NUMBER, WHITE_RATING, WHITE_POINTS};
    const SideCells black_side{BLACK_NUMBER, BLACK_RATING, BLACK_POINTS};
    const BoardNames name_of(tournament);
    const ChoiceColumn::Choices results(result_labels());
    const ChoiceColumn::Choices byes(bye_labels());
    const Json* proposed = proposed_boards(tournament);
    // These are rows of the sorted list, so they can be compared with the table's rows below.
    // Without a proposal from the engine no board is marked.
    const std::vector<int> by_hand = proposed ? boards_changed_by_hand(pairings, *proposed) : std::vector<int>();
    // Setting a cell would otherwise emit itemChanged, and its handler would store the round again
    // for each result drawn. The former state is restored at the end, in case the signals were
    // already blocked.
    const bool was_blocked = table->blockSignals(true);
    table->clearSelection();
    // Going through zero rows discards the old cells, so nothing is left over from the previous
    // order.
    table->setRowCount(0);
    table->setRowCount(static_cast<int>(pairings.size()));
    // Counted apart from the row, as byes and absences get a dash in place of a number.
    int board = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        const Json& entry = pairings[static_cast<std::size_t>(row)];
        // The player of a bye stands in White's cells and the text in Black's. The last column
        // offers the kinds of bye here, not game results.
        if (const std::optional<std::string> kind = bye_type_of(entry)) {
            const bool absent = is_absence(entry);
            table->setItem(row, BOARD, board_cell(QStringLiteral("—"), true));
            set_player_cells(table, row, white_side, state_of(states, bye_player_of(entry)), round_no);
            table->setItem(row, WHITE, board_cell(name_of(bye_player_of(entry))));
            for (int empty : {WHITE_MARK, BLACK_NUMBER, BLACK_RATING, BLACK_POINTS, BLACK_MARK})
                table->setItem(row, empty, board_cell(QString()));
            table->setItem(row, BLACK, board_cell(absent ? i18n::tr("— absent —") : i18n::tr("— bye —")));
            table->setItem(row, RESULT, ChoiceColumn::cell(byes, *kind));
            continue;
        }
        const Json& white = member(entry, "white_id");
        const Json& black = member(entry, "black_id");
        QTableWidgetItem* board_number = board_cell(QString::number(++board), true);
        if (std::find(by_hand.begin(), by_hand.end(), row) != by_hand.end()) {
            board_number->setText(board_number->text() + QStringLiteral(" ✎"));
            board_number->setToolTip(i18n::tr("Changed by hand: the engine did not pair this board."));
        }
        table->setItem(row, BOARD, board_number);
        set_player_cells(table, row, white_side, state_of(states, white), round_no);
        table->setItem(row, WHITE, board_cell(name_of(white)));
        QTableWidgetItem* white_mark = board_cell(QStringLiteral("♔"), true);
        white_mark->setToolTip(i18n::tr("White"));
        table->setItem(row, WHITE_MARK, white_mark);
        set_player_cells(table, row, black_side, state_of(states, black), round_no);
        table->setItem(row, BLACK, board_cell(name_of(black)));
        QTableWidgetItem* black_mark = board_cell(QStringLiteral("♚"), true);
        black_mark->setToolTip(i18n::tr("Black"));
        table->setItem(row, BLACK_MARK, black_mark);
        table->setItem(row, RESULT, ChoiceColumn::cell(results, result_choice(entry)));
    }
    table->blockSignals(was_blocked);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    refit_names(*table);
    show_notes(info, round_no);
    // Runs after each fill, so the message describes the boards now on the sheet.
    _validate();
}

void Pairing::show_notes(const Json& info, int round_no) {
    QStringList texts;
    for (const std::string& note : request_notes(info, round_no)) texts << q(note);
    notes->setText(texts.join('\n'));
    notes->setVisible(!texts.isEmpty());
}

// Broken rules come first and are all listed. Otherwise one sentence tells how the sheet stands to
// the engine's own pairing, which is a separate question: boards changed by hand can break no rule
// and still differ from it.
void Pairing::_validate() {
    const std::vector<std::string> problems = validate_round(tournament.get_info(), pairings);
    if (!problems.empty()) {
        QStringList texts;
        for (const std::string& problem : problems) texts << q(problem);
        message->setText(QStringLiteral("⚠ ") + texts.join(QStringLiteral("  ")));
        message->setStyleSheet(QStringLiteral("color: #d08a48;"));
        return;
    }
    const std::string stored_name = text_or(member(member(tournament.get_info(), "pairing_system"), "name"), "");
    const QString system = system_name(tournament.system_key().value_or(""), stored_name);
    const Json* proposed = proposed_boards(tournament);
    // Within the limits of the rules, yet the rules' own pairing only where the engine gives the same boards.
    QString text;
    // The order decides when several cases apply. An outdated round is reported ahead of changes
    // by hand, because then the engine's earlier boards no longer hold either. The last sentence
    // is reached when no difference is known and no comparison is running.
    if (proposal_outdated_)
        text = i18n::fill(i18n::tr("The tournament has changed since this round was paired: the rules of %s now "
                                   "give other boards. Choose “%s” to pair it again."),
                          {system, i18n::tr("Generate again")});
    else if (proposed && !boards_changed_by_hand(pairings, *proposed).empty())
        text = i18n::fill(i18n::tr("Boards marked ✎ were changed by hand: the rules of %s pair this round otherwise."),
                          {system});
    else if (recheck_)
        text = i18n::fill(i18n::tr("Comparing these pairings with the rules of %s…"), {system});
    else
        text = i18n::fill(i18n::tr("These pairings follow the rules of %s."), {system});
    message->setText(text);
    message->setStyleSheet(proposal_outdated_ ? QStringLiteral("color: #d08a48;") : QStringLiteral("color: palette(mid);"));
}

// The bounds are tested before the element is read, so callers may pass -1 for no current row or a
// row past the last one.
bool Pairing::is_game_row(int row) const {
    return row >= 0 && row < static_cast<int>(pairings.size()) &&
           !bye_type_of(pairings[static_cast<std::size_t>(row)]);
}

std::vector<int> Pairing::_selected_game_rows() const {
    QSet<int> rows;
    // The selection lists cells, so one board appears many times; the set reduces them to rows.
    for (const QModelIndex& index : table->selectionModel()->selectedIndexes()) rows.insert(index.row());
    std::vector<int> games;
    for (int row : rows)
        if (is_game_row(row)) games.push_back(row);
    // The set has no order of its own. Sorting puts the upper board first and makes the swap of
    // opponents act the same way every time.
    std::sort(games.begin(), games.end());
    return games;
}

// Moves the current row and the selection together, since _enter_result_key requires the current
// row to be selected as well.
void Pairing::select_row(int row) {
    table->selectionModel()->setCurrentIndex(table->model()->index(row, BOARD),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- Adjusting ------------------------------------------------------------------

void Pairing::_swap_colours() {
    const std::vector<int> rows = _selected_game_rows();
    if (rows.empty()) {
        QMessageBox::information(table->window(), i18n::tr("Swap colours"), i18n::tr("Select a board first."));
        return;
    }
    for (int row : rows) {
        Json& entry = pairings[static_cast<std::size_t>(row)];
        // The ids change places and the result is turned round below: player 5 winning with White
        // against 8 becomes player 8 with White losing to 5.
        std::swap(entry["white_id"], entry["black_id"]);
        // The result belongs to the players, not to the colours: the winner stays the winner.
        if (entry.contains("result")) entry["result"] = with_colours_exchanged(normalise_result(entry["result"]));
    }
    // Filling sorts pairings, so the proposal is stored afterwards, in the order the sheet shows.
    _fill_table();
    keep_proposal();
}

void Pairing::_swap_opponents() {
    const std::vector<int> rows = _selected_game_rows();
    if (rows.size() != 2) {
        QMessageBox::information(table->window(), i18n::tr("Swap opponents"),
                                 i18n::tr("Select exactly two boards; their Black players are then exchanged."));
        return;
    }
    // White 1 against 8 and White 2 against 7 become 1 against 7 and 2 against 8. Both Whites stay
    // where they are.
    std::swap(pairings[static_cast<std::size_t>(rows[0])]["black_id"],
              pairings[static_cast<std::size_t>(rows[1])]["black_id"]);
    _fill_table();
    keep_proposal();
}

// The return value tells the filter whether the key was used up. Keys that are not in the list,
// such as the arrows, give false and go on to the table.
bool Pairing::_enter_result_key(const QString& key) {
    const auto found = std::find_if(std::begin(RESULT_KEYS), std::end(RESULT_KEYS),
                                    [&key](const ResultKey& candidate) { return key.toLower() == candidate.key; });
    if (found == std::end(RESULT_KEYS)) return false;
    const int row = table->currentRow();
    // On a bye, or when the current row is not selected, a result key does nothing but still
    // counts as used, so the table does not take it for its own search by letter.
    if (!is_game_row(row) || !table->selectionModel()->isRowSelected(row, QModelIndex())) return true;
    ChoiceColumn::choose(table->item(row, RESULT), found->result);
    // Moves on just to another game, so the selection stays on the last board when a bye or the
    // end of the sheet follows.
    if (is_game_row(row + 1)) select_row(row + 1);
    return true;
}

// ---- Saving and printing ----------------------------------------------------------

void Pairing::_save_round() {
    // The round is built anew from the ids and the choices in the table. Nothing is stored until
    // the loop has passed all rows and the rules have been checked, so each early return leaves
    // the document as it was.
    Json round = Json::array();
    int board = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        const Json& entry = pairings[static_cast<std::size_t>(row)];
        const std::string chosen = ChoiceColumn::chosen_value(table->item(row, RESULT));
        if (bye_type_of(entry)) {
            round.push_back(Json{{"bye", bye_player_of(entry)}, {"type", chosen}});
            continue;
        }
        // Counts games as _fill_table does, so the warning names the number printed on the sheet.
        ++board;
        if (chosen.empty()) {
            QMessageBox::warning(table->window(), i18n::tr("Missing result"),
                                 i18n::fill(i18n::tr("Board %s has no result entered."), {QString::number(board)}));
            return;
        }
        Json game{{"white_id", member(entry, "white_id")}, {"black_id", member(entry, "black_id")}};
        set_result_choice(game, chosen);
        round.push_back(std::move(game));
    }
    // The same check as in _validate. Broken rules do not forbid saving, but they have to be
    // confirmed, and the default answer is No.
    const std::vector<std::string> problems = validate_round(tournament.get_info(), pairings);
    if (!problems.empty()) {
        QStringList lines;
        for (const std::string& problem : problems) lines << QStringLiteral("• ") + q(problem);
        const QString question = i18n::tr("These pairings break the rules:") + "\n\n" + lines.join('\n') +
                                 "\n\n" + i18n::tr("Save anyway?");
        if (QMessageBox::question(table->window(), i18n::tr("Rule violations"), question,
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    // Both steps belong to one change, so the saved round does not remain behind as a proposal for
    // the next one.
    editor.apply([&round](Tournament& changed) {
        changed.append_round(std::move(round));
        changed.clear_pending_round();
    });
    // The result keys work on the next round's boards at once.
    focus_row_ = 0;
    table->setFocus();
    _refresh();
}

// Without a planned number of rounds the title ends in "?", as in "round 5 of ?".
QString Pairing::sheet_title() const {
    const Json& info = tournament.get_info();
    const std::string name = text_or(member(info, "name"), "");
    return (name.empty() ? i18n::tr("Tournament") : q(name)) + QStringLiteral(" — ") +
           i18n::fill(i18n::tr("round %s of %s"), {QString::number(next_round()), planned_rounds_text(info)});
}

// Prints from pairings and not from the table, with the results chosen so far already written into
// the entries.
void Pairing::_print() {
    print_html(table->window(), q(pairing_sheet_html(tournament, pairings, next_round(), i18n::report_words())), sheet_title());
}

void Pairing::_print_alphabetical() {
    print_html(table->window(), q(alphabetical_list_html(tournament, pairings, next_round(), i18n::report_words())), sheet_title());
}

// Hands over the tournament and not pairings, so the export depends on the proposal having been
// stored there after each change.
void Pairing::_export() { export_dialog(table->window(), tournament, "pairings"); }

}  // namespace quorvane
