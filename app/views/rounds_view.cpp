/*
 * Shows the recorded rounds of a tournament, lets results and bye kinds be corrected, and checks,
 * deletes or prints rounds. Selecting a list entry leads through currentItemChanged to
 * _show_round(), which fills the board table and sets current_round. A change in the result column
 * comes back through itemChanged to _correct(), which writes it with editor.apply(). Both paths
 * depend on table rows standing in the same order as the round's "pairings" array. Code that fills
 * the list or the table blocks its signals, so that filling is not mistaken for a user's action.
 * The pairing check runs on a worker thread and reports back to _show_checks().
 */
#include "app/views/rounds_view.h"

#include "app/export.h"
#include "formats/export_documents.h"
#include "app/i18n.h"
#include "pairing_engine/core.h"
#include "app/widgets/round_widgets.h"
#include "document/tournament.h"
#include "app/tournament_editor.h"

#include <QBoxLayout>
#include <QFrame>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace quorvane {

namespace {

// The order is that of the header labels given in setupGUI(), and the last enumerator is the
// number of columns. A new column needs its place in both.
enum Column { BOARD, WHITE, BLACK, RESULT, PLAYED, COLUMN_COUNT };
enum CheckColumn { CHECKED_ROUND, VERDICT, DETAILS, CHECK_COLUMN_COUNT };

// Longer findings scroll inside the check table instead of pushing the boards out of the view.
constexpr int CHECK_TABLE_HEIGHT = 220;

QString verdict_text(RoundVerdict verdict) {
    switch (verdict) {
        case RoundVerdict::Agrees: return i18n::tr("agrees");
        case RoundVerdict::Differs: return i18n::tr("differs");
        case RoundVerdict::Unchecked: return i18n::tr("cannot be checked");
    }
    return QString();
}

// Top-aligned, so that a long sentence wrapped over many lines starts where its row does.
QTableWidgetItem* check_cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    return item;
}

QString q(const std::string& text) { return QString::fromStdString(text); }

QString number(long long value) { return QString::number(value); }

}  // namespace

Rounds::Rounds(TournamentEditor& editor) : editor(editor), tournament(editor.tournament()) {}

// Builds the widgets first, then connects them, and fills the list last, because _populate_list()
// and _show_round() use the title, both tables, the hint and the buttons without checking that
// they exist.
void Rounds::setupGUI(QWidget* parent, QBoxLayout* layout) {
    QFrame* panel = raised_panel(parent);
    auto* column = new QVBoxLayout(panel);

    const HeadingRow heading = add_heading_row(panel, column, i18n::tr("Print…"));
    title = heading.title;
    QPushButton* print_button = heading.print_button;

    auto* splitter = new QSplitter(Qt::Horizontal, panel);
    list = new QListWidget(splitter);
    list->setObjectName("list");
    list->setMinimumWidth(110);
    list->setMaximumWidth(220);
    auto* boards = new QWidget(splitter);
    auto* boards_layout = new QVBoxLayout(boards);
    boards_layout->setContentsMargins(0, 0, 0, 0);
    splitter->addWidget(list);
    splitter->addWidget(boards);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // "Round 12" fits the list's narrowest width; the names need the room more.
    splitter->setSizes({list->minimumWidth(), QWIDGETSIZE_MAX});
    column->addWidget(splitter);

    table = new QTableWidget(boards);
    table->setObjectName("table");
    table->setColumnCount(COLUMN_COUNT);
    table->setHorizontalHeaderLabels(
        {i18n::tr("Board"), i18n::tr("White"), i18n::tr("Black"), i18n::tr("Result"), i18n::tr("Played")});
    // Clicks and keys open no editor through the table's own triggers; the result column is given
    // to a ChoiceColumn below.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    table->setAlternatingRowColors(true);
    table->setMinimumWidth(320);
    new ChoiceColumn(table, RESULT);
    boards_layout->addWidget(table);

    check_summary = new QLabel(boards);
    check_summary->setObjectName("check_summary");
    check_summary->setWordWrap(true);
    check_summary->hide();
    boards_layout->addWidget(check_summary);
    check_table = new QTableWidget(boards);
    check_table->setObjectName("check_table");
    check_table->setColumnCount(CHECK_COLUMN_COUNT);
    check_table->setHorizontalHeaderLabels({i18n::tr("Round"), i18n::tr("Check"), i18n::tr("Details")});
    check_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    check_table->verticalHeader()->setVisible(false);
    // The sentence wraps in the width the round and verdict leave, and its row grows to hold it
    // whenever that width changes; a row taller than the table is scrolled through, not skipped.
    check_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    check_table->horizontalHeader()->setSectionResizeMode(DETAILS, QHeaderView::Stretch);
    check_table->setWordWrap(true);
    check_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    check_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(check_table->horizontalHeader(), &QHeaderView::sectionResized, check_table,
                     [this](int section) {
                         // Once the header has settled: a stretched section passes through interim widths.
                         if (section == DETAILS)
                             QTimer::singleShot(0, check_table, [this] { check_table->resizeRowsToContents(); });
                     });
    check_table->setMaximumHeight(CHECK_TABLE_HEIGHT);
    check_table->hide();
    boards_layout->addWidget(check_table);

    auto* controls = new QHBoxLayout;
    hint = new QLabel(boards);
    hint->setObjectName("hint");
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: palette(mid);"));
    controls->addWidget(hint, 1);
    controls->addStretch();
    check_button = new QPushButton(i18n::tr("Check pairings"), boards);
    check_button->setObjectName("check_button");
    check_button->setToolTip(i18n::tr("Pairs every recorded round again from the rounds before it and compares "
                                      "the result with the round as recorded."));
    controls->addWidget(check_button);
    delete_button = new QPushButton(i18n::tr("Delete last round"), boards);
    delete_button->setObjectName("delete_button");
    controls->addWidget(delete_button);
    boards_layout->addLayout(controls);

    QObject::connect(print_button, &QPushButton::clicked, panel, [this] { _print(); });
    // itemChanged reports every cell, whether changed by the user or by code. Only the result
    // column holds something to correct, so a new "Played" cell is ignored.
    QObject::connect(table, &QTableWidget::itemChanged, panel, [this](QTableWidgetItem* item) {
        if (item->column() == RESULT) _correct(item->row());
    });
    QObject::connect(delete_button, &QPushButton::clicked, panel, [this] { _delete_last(); });
    QObject::connect(check_button, &QPushButton::clicked, panel, [this] { _check_pairings(); });
    // A correction or a deleted round leaves the findings of an earlier check behind.
    QObject::connect(&editor, &TournamentEditor::changed, check_table, [this] {
        // check_table is the context object of this connection, so the editor, which these widgets
        // do not own, stops calling in here once the table is destroyed.
        check_summary->hide();
        check_table->hide();
    });
    QObject::connect(check_table, &QTableWidget::cellClicked, panel, [this](int row) {
        // Choosing a checked round shows its boards.
        const QTableWidgetItem* round = check_table->item(row, CHECKED_ROUND);
        // Selecting the list row shows the round through currentItemChanged. The standings row
        // carries no round number under UserRole, so a click on it matches no list entry.
        for (int at = 0; round && at < list->count(); ++at)
            if (list->item(at)->data(Qt::UserRole) == round->data(Qt::UserRole)) list->setCurrentRow(at);
    });
    QObject::connect(list, &QListWidget::currentItemChanged, panel, [this](QListWidgetItem* item) {
        // The item is null when the list loses its current entry, and the placeholder of an empty
        // list has no UserRole value; neither stands for a round.
        if (item && item->data(Qt::UserRole).isValid()) _show_round(item->data(Qt::UserRole).toInt());
    });

    layout->addWidget(panel);
    _populate_list();
    // show_last_round() needs a real round in the list, and before the first round there is only
    // the placeholder.
    if (tournament.played_rounds() > 0) show_last_round();
}

// Gives -1 when no round is shown. return_to(-1) then finds no entry and leaves the selection
// alone, since even the placeholder reads as 0.
int Rounds::position() const { return current_round.value_or(-1); }

// Selects the entry by round number rather than by row, and the selection signal does the showing.
// A round that no longer exists leaves the current selection in place.
void Rounds::return_to(int position) {
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == position) list->setCurrentRow(row);
}

// Reads the number stored in the last recorded round instead of counting the rounds, and gives
// nothing when none is recorded.
std::optional<int> Rounds::last_round_number() const {
    const Json& rounds = list_or_empty(tournament.get_info(), "rounds_played");
    if (rounds.empty()) return std::nullopt;
    return static_cast<int>(int_or(member(rounds.back(), "round"), 0));
}

// Rebuilds title and list from the tournament but selects nothing and leaves the board table as it
// was. Callers follow it with show_last_round() or show_no_round().
void Rounds::_populate_list() {
    const long long planned = int_or(member(tournament.get_info(), "rounds"), 0);
    title->setText(i18n::fill(i18n::tr("Rounds — %s of %s played"),
                              {number(tournament.played_rounds()), planned > 0 ? number(planned) : QStringLiteral("?")}));
    // Clearing the list would otherwise report a change of the current item while the list is half
    // built. The earlier blocking state is put back afterwards, so a caller that had already
    // blocked the signals keeps them blocked.
    const bool was_blocked = list->blockSignals(true);
    list->clear();
    const Json& rounds = list_or_empty(tournament.get_info(), "rounds_played");
    if (rounds.empty()) {
        auto* placeholder = new QListWidgetItem(i18n::tr("(no rounds played yet)"), list);
        // Without flags the placeholder can be neither selected nor clicked into use as a round.
        placeholder->setFlags(Qt::NoItemFlags);
        delete_button->setEnabled(false);
        check_button->setEnabled(false);
    } else {
        for (const Json& round : rounds) {
            const long long round_no = int_or(member(round, "round"), 0);
            auto* item = new QListWidgetItem(i18n::fill(i18n::tr("Round %s"), {number(round_no)}), list);
            // Selection, return_to() and the check table identify a round by this number; the
            // visible text is translated and not meant to be read back.
            item->setData(Qt::UserRole, static_cast<int>(round_no));
        }
    }
    list->blockSignals(was_blocked);
}

// Precondition: at least one round is listed. The signal is blocked and _show_round() called
// directly, because selecting a row that is already current emits nothing; this way the boards are
// filled exactly once in either case.
void Rounds::show_last_round() {
    const bool was_blocked = list->blockSignals(true);
    list->setCurrentRow(list->count() - 1);
    list->blockSignals(was_blocked);
    _show_round(list->currentItem()->data(Qt::UserRole).toInt());
}

// Resetting current_round makes _correct() return early and position() give -1, so nothing refers
// to a deleted round any more.
void Rounds::show_no_round() {
    table->setRowCount(0);
    current_round.reset();
    hint->clear();
}

void Rounds::_show_round(int round_no) {
    current_round = round_no;
    const Json* round = tournament.round(round_no);
    if (!round) {
        table->setRowCount(0);
        return;
    }
    const Json& entries = list_or_empty(*round, "pairings");
    const BoardNames name_of(tournament);
    const ChoiceColumn::Choices results(result_labels());
    const ChoiceColumn::Choices byes(bye_labels());
    // Setting an item emits itemChanged, so without the block every result cell filled in below
    // would run _correct() and write to the tournament.
    const bool was_blocked = table->blockSignals(true);
    // Going through zero rows deletes the items of the round shown before.
    table->setRowCount(0);
    table->setRowCount(static_cast<int>(entries.size()));
    // Boards are numbered apart from rows, as a bye takes a row but no board: a game, a bye and a
    // game show "1", "—" and "2" in rows 0, 1 and 2. The row stays the index into "pairings" that
    // _correct() uses.
    int board = 0;
    int row = 0;
    for (const Json& entry : entries) {
        if (const std::optional<std::string> kind = bye_type_of(entry)) {
            table->setItem(row, BOARD, board_cell(QStringLiteral("—"), true));
            table->setItem(row, WHITE, board_cell(name_of(bye_player_of(entry))));
            table->setItem(row, BLACK, board_cell(i18n::tr("— bye —")));
            // A bye offers bye kinds where a game offers results, so the same column serves both
            // and _correct() has to tell them apart by the entry.
            table->setItem(row, RESULT, ChoiceColumn::cell(byes, *kind));
            table->setItem(row, PLAYED, board_cell(i18n::tr("no"), true));
        } else {
            table->setItem(row, BOARD, board_cell(number(++board), true));
            table->setItem(row, WHITE, board_cell(name_of(member(entry, "white_id"))));
            table->setItem(row, BLACK, board_cell(name_of(member(entry, "black_id"))));
            table->setItem(row, RESULT, ChoiceColumn::cell(results, result_choice(entry)));
            show_played(row, normalise_result(member(entry, "result")));
        }
        ++row;
    }
    table->blockSignals(was_blocked);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for all sections, which would set the two name columns back to their
    // contents' width.
    header->setSectionResizeMode(WHITE, QHeaderView::Stretch);
    header->setSectionResizeMode(BLACK, QHeaderView::Stretch);

    // The note about later pairings appears only for a round that has others after it, as the last
    // round has none paired and recorded from it.
    hint->setText(last_round_number() == round_no
                      ? i18n::tr("Correcting a result updates every standing and tie-break immediately.")
                      : i18n::fill(i18n::tr("Correcting a result of round %s updates every standing and tie-break "
                                            "immediately. Its pairings stay as played: the rounds after it were "
                                            "paired from them."),
                                   {number(round_no)}));
    delete_button->setEnabled(tournament.played_rounds() > 0);
}

// Replaces the whole cell; the table deletes the item that stood there. The text follows from the
// normalised result, so it is called again after a correction.
void Rounds::show_played(int row, const std::string& result) {
    QTableWidgetItem* played = board_cell(is_played(result) ? i18n::tr("yes") : i18n::tr("no"), true);
    played->setToolTip(i18n::tr("Unplayed games leave no trace in the colour history (FIDE C.04.2 D.3)."));
    table->setItem(row, PLAYED, played);
}

// Carries a choice made in the table over to the tournament. The row is checked against the
// recorded entries before it is used as an index, and nothing happens while no round is shown.
void Rounds::_correct(int row) {
    if (!current_round) return;
    const Json* round = tournament.round(*current_round);
    const Json& entries = round ? list_or_empty(*round, "pairings") : list_or_empty(Json());
    const QTableWidgetItem* choice = table->item(row, RESULT);
    if (!choice || row < 0 || static_cast<std::size_t>(row) >= entries.size()) return;
    // Only the result or the bye kind changes; players and colours stay as played.
    const Json& entry = entries[static_cast<std::size_t>(row)];
    // Decided from the recorded entry, not from the cell, because the chosen value is a bye kind
    // in one case and a result in the other.
    const bool is_bye = bye_type_of(entry).has_value();
    const std::string chosen = ChoiceColumn::chosen_value(choice);
    // The entry is built anew from its players and the choice, so nothing the previous choice had
    // stored is carried over. For a game, set_result_choice() adds the result next.
    Json corrected = is_bye ? Json{{"bye", bye_player_of(entry)}, {"type", chosen}}
                            : Json{{"white_id", member(entry, "white_id")}, {"black_id", member(entry, "black_id")}};
    if (!is_bye) set_result_choice(corrected, chosen);
    // Taken before the change is applied, since the lambda below moves `corrected` into the
    // tournament and leaves nothing dependable to read.
    const std::string corrected_result = normalise_result(member(corrected, "result"));
    const int round_no = *current_round;
    editor.apply([round_no, row, &corrected](Tournament& changed) {
        (*changed.round(round_no))["pairings"][static_cast<std::size_t>(row)] = std::move(corrected);
    });
    // Only a game can switch between played and unplayed; a bye keeps its "no" whatever its kind.
    if (!is_bye) {
        const bool was_blocked = table->blockSignals(true);
        show_played(row, corrected_result);
        table->blockSignals(was_blocked);
    }
}

// Works on the last recorded round, whichever round is being shown, and asks first. "No" is the
// default button, so pressing Enter by reflex deletes nothing.
void Rounds::_delete_last() {
    const std::optional<int> last = last_round_number();
    if (!last) return;
    QString question = i18n::fill(
        i18n::tr("Delete round %s? Its pairings and results are removed and the round can be paired again."),
        {number(*last)});
    // The pending round is mentioned only when there is one. After round 5 is deleted, the
    // question names round 6 as lost too.
    if (tournament.pending_round())
        question += "\n\n" + i18n::fill(i18n::tr("Round %s, already paired from it, is discarded too."),
                                         {number(*last + 1)});
    if (QMessageBox::question(table->window(), i18n::tr("Delete round"), question, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
        return;
    // A round kept on the pairing screen was paired from the round taken back.
    editor.apply([](Tournament& changed) {
        // Both steps belong to one apply() call, so the tournament is not handed on with the round
        // gone and the pending one still there.
        changed.delete_last_round();
        changed.clear_pending_round();
    });
    // Refilling the list is silent, so the table would go on showing the deleted round without one
    // of the two calls below.
    _populate_list();
    if (tournament.played_rounds() > 0)
        show_last_round();
    else
        show_no_round();
}

// Starts the check and returns at once. The button stays disabled until _show_checks() enables it
// again, so two checks do not run side by side.
void Rounds::_check_pairings() {
    check_button->setEnabled(false);
    check_summary->setText(i18n::fill(i18n::tr("Checking the pairings of %s rounds…"),
                                      {number(tournament.played_rounds())}));
    check_summary->show();
    check_table->hide();
    // The worker gets a copy: the arbiter may go on changing the tournament meanwhile.
    using Findings = std::pair<std::vector<RoundCheck>, StandingsCheck>;
    // Parented to the button, which is also the context of the connection: if the widgets go while
    // the check is running, the watcher and its callback go with them. The handler is connected
    // before setFuture(), so a check that ends quickly is still reported.
    auto* watcher = new QFutureWatcher<Findings>(check_button);
    QObject::connect(watcher, &QFutureWatcherBase::finished, check_button, [this, watcher] {
        const Findings findings = watcher->result();
        _show_checks(findings.first, findings.second);
        watcher->deleteLater();
    });
    // The copy is made here, on the calling thread, before the worker starts. The lambda captures
    // nothing else, so the worker touches neither the view nor the live tournament.
    watcher->setFuture(QtConcurrent::run([info = Json(tournament.get_info())] {
        return Findings(check_rounds(info), check_standings(info));
    }));
}

// Runs on the interface thread once the worker has finished. Fills one row for each checked round
// and a last one for the standings.
void Rounds::_show_checks(const std::vector<RoundCheck>& checks, const StandingsCheck& standings) {
    int agree = 0, differ = 0, unchecked = 0;
    check_table->setRowCount(static_cast<int>(checks.size()) + 1);
    const QTableWidgetItem* first_finding = nullptr;
    int row = 0;
    for (const RoundCheck& check : checks) {
        // The nested conditional picks the counter to increase, so each round is counted once and
        // the three counters add up to the number of checks.
        ++(check.verdict == RoundVerdict::Agrees ? agree : check.verdict == RoundVerdict::Differs ? differ : unchecked);
        QTableWidgetItem* round = check_cell(i18n::fill(i18n::tr("Round %s"), {number(check.round_no)}));
        round->setData(Qt::UserRole, check.round_no);
        check_table->setItem(row, CHECKED_ROUND, round);
        check_table->setItem(row, VERDICT, check_cell(verdict_text(check.verdict)));
        check_table->setItem(row, DETAILS, check_cell(q(check.reason)));
        // Remembers the first round that differs or could not be checked, so that it can be
        // scrolled into view below.
        if (!first_finding && check.verdict != RoundVerdict::Agrees) first_finding = round;
        ++row;
    }
    // The standings line without its "standings: " head, which the row's first cell gives.
    const std::string standings_text = standings_line(standings);
    check_table->setItem(row, CHECKED_ROUND, check_cell(i18n::tr("Standings")));
    // The standings have no "cannot be checked" state here: an empty list of differences counts as
    // agreement, anything else as a difference.
    check_table->setItem(row, VERDICT, check_cell(verdict_text(standings.differences.empty() ? RoundVerdict::Agrees
                                                                                            : RoundVerdict::Differs)));
    check_table->setItem(row, DETAILS, check_cell(q(standings_text.substr(standings_text.find(": ") + 2))));
    // With no round checked the table stays hidden, even though its standings row has been filled.
    check_table->setVisible(!checks.empty());
    // Rows get their wrapped heights before scrolling, as the position of the first finding
    // depends on the heights of the rows above it.
    check_table->resizeRowsToContents();
    if (first_finding) check_table->scrollToItem(first_finding, QAbstractItemView::PositionAtTop);
    // The counts cover rounds only: 9 checks with 7 agreeing, 1 differing and 1 unchecked read 9,
    // 7, 1, 1. The standings' outcome appears only in their own row.
    check_summary->setText(i18n::fill(i18n::tr("%s rounds checked: %s agree with the rules, %s differ, %s cannot be checked."),
                                      {number(static_cast<long long>(checks.size())), number(agree), number(differ),
                                       number(unchecked)}));
    // Asks the tournament again, because rounds may have been deleted while the check was running.
    check_button->setEnabled(tournament.played_rounds() > 0);
}

// Builds the "rounds" section from the tournament itself, so the round selected in the list plays
// no part. A tournament without a name is headed by the translated word for one.
void Rounds::_print() {
    const std::string name = text_or(member(tournament.get_info(), "name"), "");
    const QString title_text =
        (name.empty() ? i18n::tr("Tournament") : q(name)) + QStringLiteral(" — ") + i18n::tr("Rounds");
    print_html(table->window(), q(build_html(tournament, i18n::report_words(), {"rounds"})), title_text);
}

}  // namespace quorvane
