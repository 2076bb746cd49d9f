/*
 * Collects a new tournament's details and entry list and turns them into a Tournament document on
 * Start. The constructor builds the panels, then fills the texts that need their widgets, then
 * draws the table. Adding, editing, removing and sorting change the JSON array _players first and
 * redraw the table from it, keeping ids equal to position + 1. _refresh_start_btn follows changes
 * in the name or the number of players and brings the rounds hint along. editing_position decides
 * whether the form's button appends a record or writes into an existing one.
 */
#include "app/tournament_setup_window.h"

#include "app/i18n.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/tiebreaks.h"
#include "app/player_lookup.h"
#include "app/widgets/drag_rows_table.h"
#include "app/widgets/labels.h"
#include "app/widgets/language_choice.h"
#include "app/widgets/player_form.h"
#include "app/widgets/scoring_fields.h"
#include "document/player_fields.h"
#include "document/seeding.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace quorvane {

namespace {

constexpr int ROUNDS_MIN = 1;
constexpr int ROUNDS_MAX = 40;
constexpr int ROUNDS_DEFAULT = 7;
// Handed to set_acceleration with whatever choice the combo holds, "none" included.
constexpr int ACCELERATED_ROUNDS = 2;

QString q(const std::string& text) { return QString::fromStdString(text); }

// Trimming makes a field that holds only spaces count as empty, both for enabling Start and for
// the question asked by Back.
std::string text_of(const QLineEdit* edit) { return trim(edit->text().toStdString()); }

QString players_entered(std::size_t count) {
    return i18n::fill(i18n::tr("%s players entered"), {QString::number(count)});
}

// A control under its label.
void add_labelled(QVBoxLayout* layout, const QString& label, QWidget* control) {
    // The caption takes its parent from the control, so the control must already have been created
    // with its panel as parent.
    auto* caption = new QLabel(label, control->parentWidget());
    caption->setWordWrap(true);  // long translations wrap inside the fixed-width panels
    layout->addWidget(caption);
    layout->addWidget(control);
}

// The date as the tournament file writes it: two-digit day and month.
std::string date_text(const QDate& date) {
    // 5 March 2026 becomes "05.03.2026", the same form the date field displays.
    return QString::asprintf("%02d.%02d.%d", date.day(), date.month(), date.year()).toStdString();
}

}  // namespace

// A key that find_system does not know counts as having no fixed schedule, so callers need no
// check of their own.
bool has_fixed_schedule(const std::string& system_key) {
    const PairingSystemRow* system = find_system(system_key);
    return system && system->fixed_rounds;
}

bool is_team_system(const std::string& system_key) {
    const PairingSystemRow* system = find_system(system_key);
    return system && system->teams;
}

// Counts doublings until the target is reached: for 9 players 1, 2, 4 and 8 are too small and 16
// is enough, which gives 4. Counts of 0 and 1 are raised to 2 and give 1. The shift is done in
// long long because a count above 2^30 needs 2^31, which does not fit an int.
int _log2_rounds(int count) {
    const long long target = std::max(count, 2);
    int rounds = 0;
    while ((1LL << rounds) < target) ++rounds;
    return rounds;
}

std::optional<int> fixed_round_count(const std::string& system_key, int count) {
    // has_fixed_schedule comes first because it proves that find_system returns a row and that its
    // fixed_rounds can be called; the line below dereferences both without a further check.
    if (!has_fixed_schedule(system_key) || count < 2) return std::nullopt;
    return find_system(system_key)->fixed_rounds(count);
}

// Lets initial_order rank copies of the players whose ids are their list positions, then moves the
// real records into that order. With ratings 1800, 2100 and 1950 at positions 0, 1 and 2 the order
// comes back as 1, 2, 0. Each position has to come back exactly once, since a missing one would
// drop its player from the list. The records keep their old ids, so the caller runs renumber
// afterwards.
void sort_by_rating(Json& players) {
    if (!players.is_array()) return;
    // Positions stand in for ids, so that the order Start keeps is the very one shown here.
    Json by_position = Json::object();
    Json& entries = by_position["lop"] = Json::array();
    for (std::size_t at = 0; at < players.size(); ++at) {
        Json entry = players[at].is_object() ? players[at] : Json::object();
        entry["id"] = static_cast<int>(at);
        entries.push_back(std::move(entry));
    }
    Json sorted = Json::array();
    // The records are moved out of players, which is overwritten as a whole right after the loop.
    for (const int at : initial_order(by_position)) sorted.push_back(std::move(players[static_cast<std::size_t>(at)]));
    players = std::move(sorted);
}

void renumber(Json& players) {
    if (!players.is_array()) return;
    int id = 1;
    // Entries that are not objects are passed over and use up no number, so the ids stay
    // consecutive.
    for (Json& player : players)
        if (player.is_object()) player["id"] = id++;
}

// The panels must be built before retranslate_composed_texts and _refresh_table run, because these
// write to labels and a table created there. The signals are connected only after start_button and
// name_edit both exist, as _refresh_start_btn uses the two together.
TournamentSetupWindow::TournamentSetupWindow(const PairingSystem& system, QWidget* parent)
    : QMainWindow(parent), pairing_system(system), system_key(system.key) {
    setMinimumSize(860, 560);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    header = new QLabel(central);
    header->setStyleSheet("font-size: 13pt;");
    layout->addWidget(header);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(build_details_panel());
    row->addWidget(build_players_panel(), 1);
    layout->addLayout(row, 1);

    auto* navigation = new QHBoxLayout;
    auto* back_button = new QPushButton(i18n::tr("← Back"), central);
    start_button = new QPushButton(i18n::tr("Start tournament →"), central);
    back_button->setObjectName("back_button");
    start_button->setObjectName("start_button");
    start_button->setFixedHeight(38);
    // Stays disabled until _refresh_start_btn finds a name and at least two players.
    start_button->setEnabled(false);
    navigation->addWidget(back_button);
    navigation->addStretch();
    navigation->addWidget(language_choice(*this, [this] { retranslate_composed_texts(); }));
    navigation->addWidget(start_button);
    layout->addLayout(navigation);
    setCentralWidget(central);

    retranslate_composed_texts();
    connect(back_button, &QPushButton::clicked, this, &TournamentSetupWindow::_on_back);
    connect(start_button, &QPushButton::clicked, this, &TournamentSetupWindow::_on_start);
    connect(name_edit, &QLineEdit::textChanged, this, &TournamentSetupWindow::_refresh_start_btn);

    _refresh_table();
    _refresh_rounds_hint();
}

// Creates the input fields that _on_start later reads, and returns them wrapped in a scroll area.
// It also creates rating_type_combo, which the player lookup in the other panel consults.
QWidget* TournamentSetupWindow::build_details_panel() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);

    name_edit = new QLineEdit(panel);
    name_edit->setObjectName("name_edit");
    name_edit->setPlaceholderText(i18n::tr("e.g. City Open 2026"));
    add_labelled(layout, i18n::tr("Tournament name *"), name_edit);

    location_edit = new QLineEdit(panel);
    location_edit->setObjectName("location_edit");
    location_edit->setPlaceholderText(i18n::tr("e.g. City Chess Club"));
    add_labelled(layout, i18n::tr("Location"), location_edit);

    date_edit = new QDateEdit(QDate::currentDate(), panel);
    date_edit->setObjectName("date_edit");
    date_edit->setCalendarPopup(true);
    date_edit->setDisplayFormat("dd.MM.yyyy");
    add_labelled(layout, i18n::tr("Date"), date_edit);

    rounds_spin = new QSpinBox(panel);
    rounds_spin->setObjectName("rounds_spin");
    rounds_spin->setRange(ROUNDS_MIN, ROUNDS_MAX);
    rounds_spin->setValue(ROUNDS_DEFAULT);
    add_labelled(layout, i18n::tr("Number of rounds"), rounds_spin);

    rounds_hint = new QLabel(panel);
    rounds_hint->setObjectName("rounds_hint");
    rounds_hint->setWordWrap(true);
    rounds_hint->setStyleSheet("color: palette(mid);");
    layout->addWidget(rounds_hint);

    system_edit = new QLineEdit(system_name(system_key), panel);
    system_edit->setEnabled(false);
    add_labelled(layout, i18n::tr("Pairing system"), system_edit);

    colour_combo = new QComboBox(panel);
    colour_combo->setObjectName("colour_combo");
    // Each item carries a fixed code beside its translated label. _on_start stores the code, so
    // the tournament file does not depend on the interface language; the same holds for the other
    // combos here.
    colour_combo->addItem(i18n::tr("White"), "white");
    colour_combo->addItem(i18n::tr("Black"), "black");
    colour_combo->setToolTip(i18n::tr(
        "Board 1's higher ranked player receives this colour in round one (FIDE C.04.3 art. 5.1)."));
    add_labelled(layout, i18n::tr("Initial colour (drawn by lot)"), colour_combo);

    bye_spin = new QDoubleSpinBox(panel);
    bye_spin->setObjectName("bye_spin");
    // The arrows step through 0, 0.5 and 1, but any value with one decimal in that range can be
    // typed, such as 0.3.
    bye_spin->setRange(0.0, 1.0);
    bye_spin->setSingleStep(0.5);
    bye_spin->setDecimals(1);
    bye_spin->setValue(1.0);
    bye_spin->setToolTip(i18n::tr("FIDE C.04.1 art. 3 awards a win for a pairing-allocated bye unless "
                                  "the tournament regulations state otherwise."));
    add_labelled(layout, i18n::tr("A bye is worth"), bye_spin);

    scoring_fields = new ScoringFields(nullptr, panel);
    add_labelled(layout, i18n::tr("Scoring"), scoring_fields);

    rating_type_combo = new QComboBox(panel);
    rating_type_combo->setObjectName("rating_type_combo");
    rating_type_combo->addItem(i18n::tr("Standard"), "standard");
    rating_type_combo->addItem(i18n::tr("Rapid"), "rapid");
    rating_type_combo->addItem(i18n::tr("Blitz"), "blitz");
    add_labelled(layout, i18n::tr("Rating type"), rating_type_combo);

    // For a system without acceleration the combo is never created and its pointer stays null.
    // _on_start takes that null as the sign to write no acceleration, so it has to test the
    // pointer before use.
    if (pairing_system.row->acceleration) {
        acceleration_combo = new QComboBox(panel);
        acceleration_combo->setObjectName("acceleration_combo");
        acceleration_combo->addItem(i18n::tr("None"), "none");
        acceleration_combo->addItem(i18n::tr("Standard (top half +1 for the first rounds)"), "standard");
        acceleration_combo->addItem(i18n::tr("Baku"), "baku");
        acceleration_combo->setToolTip(i18n::tr("Must be announced before the tournament starts (FIDE C.04.2 A.3)."));
        add_labelled(layout, i18n::tr("Acceleration"), acceleration_combo);
    }
    // As with the acceleration, a null rules_combo makes _on_start leave the Dutch rules unset.
    if (pairing_system.row->dutch_edition) {
        rules_combo = new QComboBox(panel);
        rules_combo->setObjectName("rules_combo");
        rules_combo->addItem(i18n::tr("FIDE rules from 1 July 2025"), "2025");
        rules_combo->addItem(i18n::tr("FIDE rules until 30 June 2025"), "2017");
        add_labelled(layout, i18n::tr("Pairing rules"), rules_combo);
    }
    layout->addStretch();

    // A short screen scrolls the details rather than squeezing each field below its height.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("details_scroll");
    scroll->setFrameShape(QFrame::StyledPanel);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(panel);
    // Horizontal scrolling is off, so the width must hold the whole content, and room for the
    // vertical scroll bar is added so that it covers no field. A content hint of 310 is raised to
    // 340, and a scroll bar 15 wide then makes 355.
    const int content_width = std::max(340, panel->minimumSizeHint().width());
    scroll->setFixedWidth(content_width + scroll->verticalScrollBar()->sizeHint().width());
    return scroll;
}

QWidget* TournamentSetupWindow::build_players_panel() {
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    QWidget* form = build_player_form();
    form->setParent(panel);
    QWidget* list = build_list_column();
    list->setParent(panel);
    layout->addWidget(form);
    layout->addWidget(list, 1);
    return panel;
}

QWidget* TournamentSetupWindow::build_player_form() {
    auto* form = new QFrame(this);
    form->setFixedWidth(220);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    form_title = bold_label(i18n::tr("Add player"), form);
    form_title->setObjectName("form_title");
    layout->addWidget(form_title);
    player_form = new PlayerForm(is_team_system(system_key), form);
    layout->addWidget(player_form);

    add_button = new QPushButton(QIcon::fromTheme("list-add"), i18n::tr("Add player"), form);
    auto* clear_button = new QPushButton(i18n::tr("Clear"), form);
    auto* sort_button = new QPushButton(i18n::tr("Sort by rating"), form);
    sort_button->setToolTip(i18n::tr("Assign pairing numbers by rating, as FIDE C.04.2 B.2 requires."));
    add_button->setObjectName("add_button");
    layout->addWidget(add_button);
    clear_button->setObjectName("clear_button");
    layout->addWidget(clear_button);
    sort_button->setObjectName("sort_button");
    layout->addWidget(sort_button);
    layout->addStretch();

    // Submitting the form and clicking the button share one handler, which either adds a player or
    // saves the edited one, depending on editing_position.
    connect(player_form, &PlayerForm::submitted, this, &TournamentSetupWindow::_add_player);
    connect(add_button, &QPushButton::clicked, this, &TournamentSetupWindow::_add_player);
    connect(clear_button, &QPushButton::clicked, this, &TournamentSetupWindow::_clear_form);
    connect(sort_button, &QPushButton::clicked, this, &TournamentSetupWindow::_sort_by_rating);
    return form;
}

QWidget* TournamentSetupWindow::build_list_column() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    count_label = new QLabel(column);
    count_label->setObjectName("count_label");
    layout->addWidget(count_label);

    auto* lookup = new PlayerLookup(
        [this] {
            // Evaluated at each call rather than once, so the lookup follows the rating type
            // chosen at that moment. A name that rating_kind_named does not recognise falls back
            // to Standard.
            return players::rating_kind_named(rating_type_combo->currentData().toString().toStdString())
                .value_or(players::RatingKind::Standard);
        },
        this, column);
    connect(lookup, &PlayerLookup::player_picked, this, &TournamentSetupWindow::_add_listed_player);
    layout->addWidget(lookup);

    // The headers must stay in the order of the keys in _refresh_table. The last one is empty and
    // stands over the remove buttons: column 5 normally, column 6 when a team column comes before
    // it.
    QStringList headers = {i18n::tr("#"), i18n::tr("Name"), i18n::tr("Rating"), i18n::tr("Title"),
                           i18n::tr("Club")};
    if (is_team_system(system_key)) headers << i18n::tr("Team");
    headers << QString();

    table = new TableWidgetDragRows(column);
    table->setObjectName("table");
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setMinimumWidth(320);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Pairing numbers come from the list order alone; a dragged row would only pretend otherwise.
    table->setDragDropMode(QAbstractItemView::NoDragDrop);
    table->setDragEnabled(false);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(table, 1);

    connect(table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { _edit_player(row); });
    // The widget context limits F2 to the time the table itself has the focus, so the key does
    // nothing while the arbiter types in the form.
    auto* edit_key = new QShortcut(QKeySequence(Qt::Key_F2), table, nullptr, nullptr, Qt::WidgetShortcut);
    // currentRow() is -1 when no cell is current; _edit_player ignores that value.
    connect(edit_key, &QShortcut::activated, this, [this] { _edit_player(table->currentRow()); });
    return column;
}

// Appends a picked player directly, without going through the form. Text being typed there and a
// running edit are left alone, and editing_position stays correct because the new record goes to
// the end.
void TournamentSetupWindow::_add_listed_player(const Json& fields) {
    if (!confirm_new_entry(this, _players, fields)) return;
    Json record = Json::object();
    // Ids run from 1 without gaps, since removing and sorting renumber the list, so size + 1 is
    // the next free one.
    record["id"] = static_cast<int>(_players.size()) + 1;
    for (const char* key : {"name", "title"}) record[key] = fields[key];
    record["club"] = "";
    record["rating"] = fields["rating"];
    // The picked fields are not asked for a team; it comes from what the form holds at that
    // moment, so several picks in a row can go to the same team.
    if (const std::optional<std::string> team = player_form->fields().team) record["team"] = *team;
    add_identity_fields(record, fields);
    _players.push_back(std::move(record));
    _refresh_table();
    _refresh_start_btn();
}

// For a Swiss system this only suggests a number and leaves the spin box to the arbiter: 20
// players suggest 5 rounds, as 16 is too few and 32 is enough. For a fixed schedule it also sets
// the spin box, and does so again at every call, which includes each change of the tournament's
// name.
void TournamentSetupWindow::_refresh_rounds_hint() {
    const int count = static_cast<int>(_players.size());
    if (pairing_system.row->family == SystemFamily::Swiss) {
        rounds_hint->setText(count == 0 ? QString()
                                        : i18n::fill(i18n::tr("A Swiss event usually needs about log₂(players) "
                                                              "rounds; %s players suggest %s."),
                                                     {QString::number(count),
                                                      QString::number(std::max(1, _log2_rounds(count)))}));
        return;
    }
    const std::optional<int> fixed = fixed_round_count(system_key, count);
    // Absent for a system without a fixed schedule and for fewer than two players; the spin box
    // then keeps its value.
    if (!fixed) {
        rounds_hint->clear();
        return;
    }
    rounds_spin->setValue(*fixed);
    rounds_hint->setText(i18n::fill(i18n::tr("This system's schedule is fixed: %s players means %s rounds."),
                                    {QString::number(count), QString::number(*fixed)}));
}

void TournamentSetupWindow::retranslate_composed_texts() {
    const QString name = system_name(system_key);
    setWindowTitle(i18n::fill("%s — %s", {i18n::tr("New tournament"), name}));
    // The label shows rich text because of the bold tag, so both inserted parts are escaped;
    // otherwise a "<" or "&" in a translation would be read as markup.
    header->setText(i18n::fill("%s  <b>%s</b>", {i18n::tr("Setting up:").toHtmlEscaped(), name.toHtmlEscaped()}));
    if (system_edit) system_edit->setText(name);
    if (count_label) count_label->setText(players_entered(_players.size()));
    if (rounds_hint) _refresh_rounds_hint();
}

// Has to run after each change in the number of players as well as after an edit of the name,
// since both the button and the rounds hint depend on that number.
void TournamentSetupWindow::_refresh_start_btn() {
    start_button->setEnabled(!text_of(name_edit).empty() && _players.size() >= 2);
    _refresh_rounds_hint();
}

// Stores the form in _players: into a new record at the end, or into the record at
// editing_position while one is being edited. Nothing changes when the form is not accepted.
void TournamentSetupWindow::_add_player() {
    if (!player_form->accepted_or_warned(this)) return;
    // Copied first because _clear_form resets editing_position, while the last line still needs
    // the row to select.
    const std::optional<int> edited = editing_position;
    if (!edited) {
        Json record = Json::object();
        // The append happens before the reference to the record is taken, because growing the
        // array may move its elements. With no edit running, size - 1 then points at this new
        // record.
        record["id"] = static_cast<int>(_players.size()) + 1;
        _players.push_back(std::move(record));
    }
    // An edited record keeps what the form does not show (a FIDE ID from the rating list).
    Json& record = _players[static_cast<std::size_t>(edited.value_or(static_cast<int>(_players.size()) - 1))];
    write_player_fields(record, player_form->fields());
    _refresh_table();
    _clear_form();
    _refresh_start_btn();
    // After an edit the changed player is selected again, so F2 can reopen the same row once the
    // table has the focus.
    if (edited) table->setCurrentCell(*edited, 1);
}

void TournamentSetupWindow::_clear_form() {
    player_form->clear();
    _show_adding_state();
    // The focus returns to the form so that the next player can be typed at once.
    player_form->setFocus();
}

void TournamentSetupWindow::_show_adding_state() {
    // This reset is what turns the next submit back into an addition; the two texts below only
    // show it.
    editing_position.reset();
    add_button->setText(i18n::tr("Add player"));
    form_title->setText(i18n::tr("Add player"));
}

void TournamentSetupWindow::_edit_player(int position) {
    // Rejects -1, which F2 sends when no row is current, and any row beyond the list.
    if (position < 0 || position >= static_cast<int>(_players.size())) return;
    const Json& player = _players[static_cast<std::size_t>(position)];
    player_form->show_player(player);
    // Until the form is cleared or submitted, _add_player writes to this position. Whatever shifts
    // positions must therefore clear the form first, as removing and sorting do.
    editing_position = position;
    add_button->setText(i18n::tr("Save changes"));
    form_title->setText(i18n::fill(i18n::tr("Edit player #%s"), {QString::number(position + 1)}));
    player_form->setFocus();
}

void TournamentSetupWindow::_remove_player(int position) {
    if (position < 0 || position >= static_cast<int>(_players.size())) return;
    // Positions shift: the form lets go of the player it held.
    if (editing_position) _clear_form();
    // Removing position 1 from ids 1, 2, 3 leaves 1 and 3, which renumber turns into 1 and 2.
    _players.erase(_players.begin() + position);
    renumber(_players);
    _refresh_table();
    _refresh_start_btn();
}

void TournamentSetupWindow::_sort_by_rating() {
    // Sorting moves players to other positions, so a running edit would otherwise be saved over a
    // different player.
    if (editing_position) _clear_form();
    sort_by_rating(_players);
    // The sorted records still carry their old ids. The number of players is unchanged, so the
    // Start button and the rounds hint need no refresh.
    renumber(_players);
    _refresh_table();
}

// Redraws every row from _players. It must follow each change of the list, because the cells and
// the row numbers held by the remove buttons are only right for the list they were drawn from.
void TournamentSetupWindow::_refresh_table() {
    std::vector<const char*> keys = {"id", "name", "rating", "title", "club"};
    if (is_team_system(system_key)) keys.push_back("team");
    // The keys fill columns 0 to size - 1, so their number is the index of the column after them,
    // the one with the remove buttons.
    const int remove_column = static_cast<int>(keys.size());

    table->setRowCount(static_cast<int>(_players.size()));
    for (int row = 0; row < static_cast<int>(_players.size()); ++row) {
        const Json& player = _players[static_cast<std::size_t>(row)];
        for (int column = 0; column < remove_column; ++column)
            table->setItem(row, column, new QTableWidgetItem(q(text_or(player, keys[column], ""))));
        auto* remove_button = new QPushButton(QStringLiteral("✕"), table);
        // The row is captured by value and stays right because a removal or a sort redraws the
        // table and connects new buttons.
        connect(remove_button, &QPushButton::clicked, this, [this, row] { _remove_player(row); });
        table->setCellWidget(row, remove_column, remove_button);
    }
    count_label->setText(players_entered(_players.size()));
}

// Counts the distinct team names: A, A, B gives 2 and passes, while A, B, C gives 3 and a single
// shared name gives 1, which both fail. The sizes of the teams are not compared.
bool TournamentSetupWindow::teams_are_valid() const {
    std::set<std::string> teams;
    for (const Json& player : _players) teams.insert(text_or(player, "team", ""));
    return teams.size() == 2;
}

// Looks at the entry list, the player form, the name and the location. The date, the rounds and
// the other choices start with a value and do not count as typed.
bool TournamentSetupWindow::has_typed_work() const {
    if (!_players.empty() || !player_form->is_blank()) return true;
    for (const QLineEdit* edit : {name_edit, location_edit})
        if (!text_of(edit).empty()) return true;
    return false;
}

// Asks only when something would be lost, and mentions the number of players only when there are
// some.
void TournamentSetupWindow::_on_back() {
    if (has_typed_work()) {
        const QString question =
            _players.empty()
                ? i18n::tr("Going back discards what you typed for this tournament.\n\nGo back anyway?")
                : i18n::fill(i18n::tr("Going back discards the %s players entered and everything else you typed "
                                      "for this tournament.\n\nGo back anyway?"),
                             {QString::number(_players.size())});
        // No is the default, and any outcome other than Yes, such as closing the box, keeps the
        // window open with its data.
        if (QMessageBox::question(this, i18n::tr("Discard the new tournament?"), question,
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    emit back_requested();
    close();
}

// Builds the document from the widgets, announces it and closes the window. The name and the
// number of players are not checked again, since the button is enabled only when both suffice.
// Teams are checked here because the list may well be incomplete while it is being entered.
void TournamentSetupWindow::_on_start() {
    if (is_team_system(system_key) && !teams_are_valid()) {
        QMessageBox::warning(this, i18n::tr("Two teams needed"),
                             i18n::tr("The Scheveningen system pairs two teams against each other. Give every "
                                      "player one of exactly two team names."));
        return;
    }
    Tournament tournament;
    tournament.set_name(text_of(name_edit));
    tournament.set_location(text_of(location_edit));
    // The date must be in the document before tiebreak_rules_of reads it further down, as the
    // edition is chosen by it.
    tournament.set_date(date_text(date_edit->date()));
    tournament.set_rounds(rounds_spin->value());
    tournament.set_pairing_system(system_record(pairing_system));
    tournament.set_first_table_color(colour_combo->currentData().toString().toStdString());
    tournament.set_bye_points(bye_spin->value());
    // The bye value goes into the scoring as well as into the bye points, both read from the same
    // field.
    tournament.set_scoring(scoring_fields->scoring(bye_spin->value(), 1.0));
    // A standard event's file stays as it was before events had a rating type.
    const std::string rating_type = rating_type_combo->currentData().toString().toStdString();
    if (rating_type != "standard") tournament.set_rating_type(rating_type);
    if (acceleration_combo)
        tournament.set_acceleration(acceleration_combo->currentData().toString().toStdString(), ACCELERATED_ROUNDS);
    if (rules_combo) tournament.set_dutch_rules(rules_combo->currentData().toString().toStdString());
    // The tie-break regulations in force on the event's date, named so that they stay.
    tournament.set_tiebreak_rules(tiebreak_rules_of(tournament.get_info()).edition);

    renumber(_players);
    // The document receives a copy, so the renumbering of a Swiss event below leaves _players as
    // the window shows it.
    tournament.get_info()["lop"] = _players;
    // A Swiss event starts in initial order (FIDE C.04.2 B.2); the other systems keep the list's.
    if (is_swiss_system(system_key)) renumber_by_initial_order(tournament);

    // The document is a local variable and is passed by reference, so a receiver that needs it
    // after this call must keep its own copy.
    emit tournament_ready(tournament);
    close();
}

}  // namespace quorvane
