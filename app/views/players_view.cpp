/*
 * Builds the entry-list screen: a panel with a rating-list lookup and an entry form beside a table
 * of players whose cells can be corrected in place. The table holds text copied from the
 * tournament's records; an action takes the player's number from a row, changes the record through
 * the editor and refills the table. Changes that bear on the next pairing go through
 * change_entries, which drops a pending round and asks first when results or manual changes would
 * be lost. setupGUI creates the widgets the other methods use, so it has to run first. Work that
 * refills the table from inside one of its own events is put off with a zero timer.
 */
#include "app/views/players_view.h"

#include "document/bye_requests.h"
#include "app/dialogs/withdrawal_dialog.h"
#include "app/i18n.h"
#include "pairing_engine/core.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/requests.h"
#include "player_db/entry_list_ratings.h"
#include "document/player_fields.h"
#include "app/player_lookup.h"
#include "app/widgets/prohibited_pairings_panel.h"
#include "app/dialogs/rating_update_dialog.h"
#include "app/round_proposal.h"
#include "app/widgets/round_widgets.h"
#include "document/seeding.h"
#include "app/theme/theme.h"
#include "document/tournament.h"
#include "app/tournament_editor.h"
#include "formats/trf.h"
#include "app/widgets/drag_rows_table.h"
#include "app/widgets/labels.h"
#include "app/widgets/name_columns.h"
#include "app/widgets/player_form.h"

#include <QBoxLayout>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QAction>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QApplication>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

// The order carries meaning. Columns before STATUS index COLUMN_KEYS, NAME up to SEX are the
// editable range, FIDE_ID up to SEX get a validating editor, and REMOVE comes last because the
// filling loop stops there. A new column also needs its place in the header labels, and in
// COLUMN_KEYS when it stands before STATUS.
enum Column {
    ID, NAME, RATING, TITLE, CLUB, FIDE_ID, FEDERATION, BIRTH_DATE, SEX, STATUS, REQUEST, REMOVE, COLUMN_COUNT
};

// The record key shown in each text column; editable columns write back to it.
constexpr std::array<const char*, STATUS> COLUMN_KEYS = {
    "id", "name", "rating", "title", "club", TRF_FIDE_ID, TRF_FEDERATION, TRF_BIRTH_DATE, TRF_SEX};

// Has to name a field for every column from FIDE_ID to SEX, because build_list_panel dereferences
// the answer for that range without a check. For other columns the empty answer tells _cell_edited
// to store the text as an ordinary field.
std::optional<FideField> fide_field_of(int column) {
    switch (column) {
        case FIDE_ID: return FideField::Id;
        case FEDERATION: return FideField::Federation;
        case BIRTH_DATE: return FideField::BirthDate;
        case SEX: return FideField::Sex;
        default: return std::nullopt;
    }
}

// What may be typed into a FIDE field's cell on the way to a value.
const char* fide_input_pattern(FideField field) {
    // Each pattern also matches empty text, so a cell can be cleared, and half-typed text, so the
    // editor does not block the keys that lead to a full value.
    switch (field) {
        case FideField::Id: return "\\d{0,11}";
        case FideField::Federation: return "[A-Za-z]{0,3}";
        // The groups are nested so that a day can only follow a month separator: "1990", "1990-"
        // and "1990-05/2" match, while "19900" does not, since a fifth digit needs a separator
        // before it.
        case FideField::BirthDate: return "\\d{0,4}([-/]\\d{0,2}([-/]\\d{0,2})?)?";
        case FideField::Sex: return "[mfwMFW]?";
    }
    return "";
}

// Chooses the sentence shown when fide_field_value gave no value for the text. The text itself
// matters only for birth dates.
QString fide_refusal(FideField field, const std::string& text) {
    switch (field) {
        case FideField::Id: return i18n::tr("A FIDE ID is a number of up to 11 digits.");
        case FideField::Federation: return i18n::tr("A federation is three letters, such as SRB.");
        case FideField::BirthDate:
            // A date that cannot exist is quoted back without its surrounding spaces; other
            // refused dates get the expected form instead.
            if (is_impossible_date(text))
                return i18n::fill(i18n::tr("%s is no day of the calendar."), {QString::fromStdString(trim(text))});
            return i18n::tr("A birth date is written YYYY-MM-DD, such as 1990-05-21.");
        case FideField::Sex: return i18n::tr("Sex is m or f.");
    }
    return QString();
}

// The cell editor of a FIDE field takes only what can lead to a value.
class FideFieldDelegate : public QStyledItemDelegate {
public:
    // One delegate serves one field, so each FIDE column needs an instance of its own.
    FideFieldDelegate(FideField field, QObject* parent) : QStyledItemDelegate(parent), field_(field) {}

    // Only the creation of the editor is replaced; the base class still moves the text between the
    // line edit and the cell. As the patterns accept partial input, "19" can be committed as a
    // birth date, and the full check waits until edit_fide_field.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* editor = new QLineEdit(parent);
        // The validator is a child of the line edit and goes with it when the cell closes.
        editor->setValidator(
            new QRegularExpressionValidator(QRegularExpression(fide_input_pattern(field_)), editor));
        return editor;
    }

private:
    FideField field_;
};

// Levels from 0 to 255, used for red, green and blue alike, so a withdrawn player's row is drawn
// in neutral grey under either theme.
constexpr int FADED_DARK = 150;
constexpr int FADED_LIGHT = 130;

QString q(const std::string& text) { return QString::fromStdString(text); }

// These columns all lie within COLUMN_KEYS, which lets _cell_edited index the array once this test
// has passed. ID has a key too but stays read-only, because player_in_row identifies the player by
// that cell's text.
bool is_editable(int column) { return column >= NAME && column < STATUS; }

bool is_centred(int column) { return column != NAME && column != CLUB; }

// No request gives an empty cell; a kind other than BYE_HALF is labelled as a zero-point bye.
QString request_label(const std::optional<std::string>& kind) {
    if (!kind) return QString();
    return *kind == BYE_HALF ? i18n::tr("½ bye") : i18n::tr("0 bye");
}

QColor faded_colour() {
    const int level = theme::is_dark() ? FADED_DARK : FADED_LIGHT;
    return QColor(level, level, level);
}

// Keys on the list: Enter edits the current cell, the keys of the list's own actions
// trigger them, and text typed goes to the search box.
class ListKeys : public QObject {
public:
    // The table is the parent, so the filter lives as long as the table it watches. The search box
    // is only pointed to, not owned.
    ListKeys(QTableWidget* table, QLineEdit* search) : QObject(table), table_(table), search_(search) {}

    // The tests run in order: Enter, then the table's actions, then plain text. Returning true
    // keeps the key from the table; a key none of them takes goes on to the base class, so arrows
    // and paging still work.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An open cell editor gets its keys itself; these are the list's own.
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Both the main and the keypad Enter count, and the key is consumed even when there is no
        // current cell to edit.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (table_->currentIndex().isValid()) table_->edit(table_->currentIndex());
            return true;
        }
        // The item view claims some modified keys before any shortcut sees them.
        const QKeySequence pressed(static_cast<int>(key->key()) | static_cast<int>(key->modifiers()));
        // Key and modifiers are joined into one value, the form the actions' shortcuts have:
        // Ctrl+Shift+B becomes the control and shift flags plus Key_B. An action without a
        // shortcut holds an empty sequence and does not match.
        for (QAction* action : table_->actions())
            if (action->shortcut() == pressed) {
                action->trigger();
                return true;
            }
        const QString text = key->text();
        // Shift is let through because capitals need it, while Ctrl and Alt combinations are not
        // text. A leading space is left to the table.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !text.isEmpty() && text.at(0).isPrint() &&
            !text.at(0).isSpace()) {
            // Moving the focus does not resend this key event, so its text is inserted by hand;
            // without that the first letter of the search would be lost.
            search_->setFocus();
            search_->insert(text);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableWidget* table_;
    QLineEdit* search_;
};

// What a text column shows of the record: an unrated player's rating is blank, a birth
// date is in the one form the cell takes.
std::string shown_value(const Json& player, int column) {
    // The column has to lie before STATUS, the length of COLUMN_KEYS. _cell_edited compares typed
    // text with this same result, so a change in how a value is shown also changes what counts as
    // an edit. A stored rating of "0" gives "", and "1850" stays "1850".
    const std::string stored = text_or(player, COLUMN_KEYS[column], "");
    if (column == RATING && (stored.empty() || stored == "0")) return "";
    if (column == BIRTH_DATE) return shown_date(stored);
    return stored;
}

// The remove column: a button drawn in every row rather than a widget per player, which a
// list of thousands cannot afford; a click on it removes the player of its row.
class RemoveButtonColumn : public QStyledItemDelegate {
public:
    // The delegate installs itself on the column, so the caller need not keep the pointer. A view
    // does not take ownership of its delegates; the table as parent is what keeps this one alive
    // and later deletes it.
    RemoveButtonColumn(QTableWidget* table, std::function<void(int row)> pressed)
        : QStyledItemDelegate(table), pressed_(std::move(pressed)) {
        table->setItemDelegateForColumn(REMOVE, this);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionButton button;
        // The button is drawn one pixel inside the cell on each side, so neighbouring buttons do
        // not touch.
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.text = index.data().toString();
        button.palette = option.palette;
        button.fontMetrics = option.fontMetrics;
        // Hovering is the one state taken over from the cell; the button is otherwise drawn
        // enabled and raised.
        button.state = QStyle::State_Enabled | QStyle::State_Raised | (option.state & QStyle::State_MouseOver);
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Adds twice the text height to the width, since the column is sized to its contents and
        // the bare mark would leave no room for a button frame. With a text height of 16 the cell
        // asks for 32 pixels more.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * option.fontMetrics.height(), 0);
    }

    // Acts on the release, like an ordinary button, and answers false to other events so that the
    // view goes on with its own handling, such as selecting the row on the press.
    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (event->type() != QEvent::MouseButtonRelease) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release outside the cell's rectangle or of another mouse button does not remove
        // anyone.
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->pos())) return false;
        // The removal refills the list: it runs once the view has finished with this click.
        const int row = index.row();
        // The delegate is the timer's context, so the call is dropped if the table is destroyed
        // first. Only the row number travels with it; the player is looked up when the call runs.
        QTimer::singleShot(0, this, [this, row] { pressed_(row); });
        return true;
    }

private:
    std::function<void(int row)> pressed_;
};

// Serves the columns from ID to REQUEST. STATUS and REQUEST are worked out here because they have
// no entry in COLUMN_KEYS; REMOVE has none either and must not be passed in.
QTableWidgetItem* cell(const Json& player, int column, bool withdrawn, int request_round) {
    const QString text = column == STATUS    ? (withdrawn ? i18n::tr("withdrawn") : i18n::tr("active"))
                         : column == REQUEST ? request_label(requested_bye(player, request_round))
                                             : q(shown_value(player, column));
    auto* item = new QTableWidgetItem(text);
    if (!is_editable(column)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (is_centred(column)) item->setTextAlignment(Qt::AlignCenter);
    if (withdrawn) item->setForeground(faded_colour());
    return item;
}

// What the rounds a late entry missed count as: "half" or "zero", nothing when the arbiter cancels.
std::optional<std::string> ask_missed_rounds(QWidget* parent, const QString& name, int rounds_missed) {
    QMessageBox box(QMessageBox::Question, i18n::tr("Late entry"),
                    i18n::fill(i18n::tr("%s joins after round %s. What do the rounds missed count as?"),
                               {name, QString::number(rounds_missed)}),
                    QMessageBox::Cancel, parent);
    QPushButton* zero = box.addButton(i18n::tr("Zero-point byes"), QMessageBox::AcceptRole);
    zero->setObjectName("zero_byes_button");
    QPushButton* half = box.addButton(i18n::tr("Half-point byes"), QMessageBox::AcceptRole);
    half->setObjectName("half_byes_button");
    // Enter picks the zero-point byes, the choice that gives no points away by accident.
    box.setDefaultButton(zero);
    box.exec();
    // Both choices share one role, so the clicked button itself is compared. Cancel, Escape and
    // closing the box fall through to the empty answer, on which both callers give up the entry.
    if (box.clickedButton() == half) return BYE_HALF;
    if (box.clickedButton() == zero) return BYE_ZERO;
    return std::nullopt;
}

}  // namespace

// The round that bye requests refer to is read once here. The column's tooltip, the two actions
// and the stored requests all use this number, so they agree for as long as the view exists.
Player::Player(TournamentEditor& editor)
    : editor(editor), tournament(editor.tournament()), request_round(next_round_number(tournament.get_info())) {}

// Filling comes last because it writes to widgets from the list panel: the title, the table, the
// search text and the request actions.
void Player::setupGUI(QWidget* parent, QBoxLayout* layout) {
    layout->addWidget(build_form_panel(parent));
    layout->addWidget(build_list_panel(parent));
    fill_list_with_players();
}

QWidget* Player::build_form_panel(QWidget* parent) {
    QFrame* panel = raised_panel(parent);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    panel->setMinimumWidth(260);
    panel->setMaximumWidth(320);
    auto* layout = new QVBoxLayout(panel);

    layout->addWidget(bold_label(i18n::tr("From the rating list"), panel));
    // The rating kind is passed as a function, so it can be read from the tournament as it stands
    // when the lookup needs it.
    auto* lookup = new PlayerLookup(
        [this] { return players::tournament_rating_kind(tournament.get_info()); }, parent, panel);
    // The panel is the context object of this connection, as of the ones below, so the captured
    // pointer is no longer used through them once the panel is destroyed.
    QObject::connect(lookup, &PlayerLookup::player_picked, panel, [this](const Json& fields) { add_listed_player(fields); });
    layout->addWidget(lookup);
    // The callback refills the table, whose cells are copies and would otherwise keep showing the
    // old ratings.
    layout->addWidget(make_update_ratings_button(editor, [this] { fill_list_with_players(); }, panel));

    form_title = bold_label(i18n::tr("Add player"), panel);
    form_title->setObjectName("form_title");
    layout->addWidget(form_title);
    player_form = new PlayerForm(false, panel);
    layout->addWidget(player_form);

    main_button = new QPushButton(QIcon::fromTheme("list-add"), i18n::tr("Add player"), panel);
    main_button->setObjectName("main_button");
    auto* clear_button = new QPushButton(i18n::tr("Clear"), panel);
    clear_button->setObjectName("clear_button");
    hint = new QLabel(panel);
    hint->setObjectName("hint");
    hint->setWordWrap(true);
    hint->setStyleSheet("color: palette(mid);");
    layout->addWidget(main_button);
    layout->addWidget(clear_button);
    layout->addWidget(hint);
    layout->addSpacing(12);
    prohibitions = new ProhibitedPairingsPanel(editor, request_round, panel);
    layout->addWidget(prohibitions, 1);

    // One button serves both adding and saving: add_player looks at editing_id to tell which is
    // meant.
    QObject::connect(main_button, &QPushButton::clicked, panel, [this] { add_player(); });
    QObject::connect(clear_button, &QPushButton::clicked, panel, [this] { clear_player_form(); });
    return panel;
}

QWidget* Player::build_list_panel(QWidget* parent) {
    QFrame* panel = raised_panel(parent);
    panel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(panel);

    list_title = bold_label(QString(), panel);
    list_title->setObjectName("list_title");
    layout->addWidget(list_title);

    search_edit = new QLineEdit(panel);
    search_edit->setObjectName("search_edit");
    search_edit->setPlaceholderText(i18n::tr("Search by name, club or number (Ctrl+F)"));
    search_edit->setClearButtonEnabled(true);
    layout->addWidget(search_edit);
    // Built only for a Swiss event. Otherwise seeding_bar stays null, which later puts a renumber
    // button in the row below the table and makes fill_list_with_players skip the bar.
    if (is_swiss_system(tournament.system_key().value_or(""))) layout->addWidget(build_seeding_bar(panel));
    auto* find = new QAction(panel);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action belongs to the parent of both panels, and its context covers child widgets, so
    // the shortcut also works while the entry form has the focus.
    parent->addAction(find);

    table = new TableWidgetDragRows(panel);
    table->setObjectName("table");
    table->setColumnCount(COLUMN_COUNT);
    table->setHorizontalHeaderLabels({i18n::tr("#"), i18n::tr("Name"), i18n::tr("Rating"), i18n::tr("Title"),
                                      i18n::tr("Club"), i18n::tr("FIDE ID"), i18n::tr("Fed."), i18n::tr("Born"),
                                      i18n::tr("Sex"), i18n::tr("Status"), i18n::tr("Bye"), QString()});
    table->horizontalHeaderItem(FEDERATION)->setToolTip(i18n::tr("Federation"));
    table->horizontalHeaderItem(BIRTH_DATE)->setToolTip(i18n::tr("Birth date"));
    for (int column = FIDE_ID; column <= SEX; ++column)
        table->setItemDelegateForColumn(column, new FideFieldDelegate(*fide_field_of(column), table));
    table->horizontalHeaderItem(REQUEST)->setToolTip(
        i18n::fill(i18n::tr("The bye a player asked for in round %s"), {QString::number(request_round)}));
    table->verticalHeader()->setVisible(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Typing is left out of the edit triggers, because ListKeys sends typed text to the search
    // box.
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    table->installEventFilter(new ListKeys(table, search_edit));
    keep_names_whole(*table, {NAME});
    // The row is turned into a player number before _remove is called; a row that no longer names
    // a player does nothing.
    new RemoveButtonColumn(table, [this](int row) {
        if (const std::optional<int> id = player_in_row(row)) _remove(*id);
    });
    table->setAlternatingRowColors(true);
    table->setMinimumWidth(320);
    layout->addWidget(table);
    // Has to come after the table exists and before the first fill, since the actions are children
    // of the table and show_selected_request sets their ticks.
    add_request_actions();

    auto* buttons = new QHBoxLayout;
    auto* edit_button = new QPushButton(i18n::tr("Edit selected"), panel);
    edit_button->setObjectName("edit_button");
    auto* withdraw_button = new QPushButton(i18n::tr("Withdraw / reinstate"), panel);
    withdraw_button->setObjectName("withdraw_button");
    withdraw_button->setToolTip(i18n::tr("A withdrawn player is no longer paired (FIDE C.04.2 D.5)."));
    auto* prohibit_button = new QPushButton(i18n::tr("Prohibit pairing…"), panel);
    prohibit_button->setObjectName("prohibit_button");
    prohibit_button->setToolTip(i18n::tr("The players selected are not paired with each other in the rounds you choose."));
    buttons->addWidget(edit_button);
    buttons->addWidget(withdraw_button);
    buttons->addWidget(prohibit_button);
    if (!seeding_bar) {
        // Round-robin and knockout events keep the arbiter's order unless asked.
        auto* renumber_button = new QPushButton(i18n::tr("Renumber by initial order"), panel);
        renumber_button->setObjectName("renumber_button");
        renumber_button->setToolTip(i18n::tr("Numbers the players by rating, then title, then name."));
        buttons->addWidget(renumber_button);
        QObject::connect(renumber_button, &QPushButton::clicked, panel, [this] { _renumber_by_initial_order(); });
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    // This signal also fires when code sets a cell, not just when a user edits one, so filling the
    // table has to block the table's signals.
    QObject::connect(table, &QTableWidget::cellChanged, panel,
                     [this](int row, int column) { _cell_edited(row, column); });
    // Keeps the ticks of the two bye actions in step with the current row.
    QObject::connect(table, &QTableWidget::currentCellChanged, panel, [this] { show_selected_request(); });
    QObject::connect(edit_button, &QPushButton::clicked, panel, [this] { _edit_selected(); });
    QObject::connect(search_edit, &QLineEdit::textChanged, panel, [this](const QString& text) { _filter(text); });
    QObject::connect(find, &QAction::triggered, panel, [this] {
        search_edit->setFocus();
        search_edit->selectAll();
    });
    QObject::connect(withdraw_button, &QPushButton::clicked, panel, [this] { _toggle_withdrawn(); });
    QObject::connect(prohibit_button, &QPushButton::clicked, panel, [this] { _prohibit_selected_pairings(); });
    return panel;
}

// Shown while a Swiss event's numbers differ from the initial order.
QWidget* Player::build_seeding_bar(QWidget* parent) {
    // Visibility is not decided here: fill_list_with_players shows or hides the bar after each
    // refill, so it follows renumbering, new entries and rating changes.
    seeding_bar = new QFrame(parent);
    seeding_bar->setObjectName("seeding_bar");
    seeding_bar->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(seeding_bar);
    auto* text = new QLabel(
        i18n::tr("The pairing numbers do not follow the initial order: rating, then title, then name (FIDE C.04.2 B.2)."),
        seeding_bar);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    auto* button = new QPushButton(i18n::tr("Renumber by initial order"), seeding_bar);
    button->setObjectName("seeding_bar_button");
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, seeding_bar, [this] { _renumber_by_initial_order(); });
    return seeding_bar;
}

// Returns false when the user keeps the pending round; nothing has been changed then, and a caller
// whose cell or form already shows the new value has to deal with that itself. Without a pending
// round the change is applied with no question.
bool Player::change_entries(const std::function<void(Tournament&)>& change) {
    const Json* pending = tournament.pending_round();
    if (pending) {
        const int results = entered_results(*pending);
        const Json* proposed = proposed_boards(tournament);
        // Manual changes are found by comparing the pending boards with the proposed ones. When no
        // proposal is known, none are reported.
        const bool by_hand = proposed && !boards_changed_by_hand(*pending, *proposed).empty();
        QStringList lost;
        if (results > 0)
            lost << i18n::fill(i18n::tr("the results entered on %s boards"), {QString::number(results)});
        if (by_hand) lost << i18n::tr("the boards changed by hand");
        // A pending round with neither results nor manual changes is dropped without asking, as
        // pairing again loses no work. With 3 rounds played, 4 results entered and a board
        // altered, the question names round 4, "the results entered on 4 boards" and "the boards
        // changed by hand".
        if (!lost.isEmpty()) {
            const QString question = i18n::fill(
                i18n::tr("Round %s is already paired. This change pairs it again, and %s will be lost.\n\n"
                         "Pair round %s again?"),
                {QString::number(tournament.played_rounds() + 1), lost.join(i18n::tr(" and ")),
                 QString::number(tournament.played_rounds() + 1)});
            if (QMessageBox::question(table->window(), i18n::tr("Pair the round again"), question,
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
                return false;
        }
    }
    // The pending round is cleared inside the same apply as the change, so there is no state in
    // which the new entries stand beside boards paired from the old ones.
    editor.apply([&](Tournament& changed) {
        if (pending) changed.clear_pending_round();
        change(changed);
    });
    return true;
}

void Player::_renumber_by_initial_order() {
    // The question appears only once a round has been paired; before that, new numbers touch no
    // recorded game. No is the default answer.
    if (first_unpaired_round(tournament.get_info()) > 1) {
        const auto answer = QMessageBox::question(
            table->window(), i18n::tr("Renumber players"),
            i18n::tr("Rounds have already been paired. FIDE allows new pairing numbers when late entries join; "
                     "the recorded games keep their players under the new numbers.\n\nRenumber every player by "
                     "initial order?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    // The answer is not needed here: the refill below shows the new numbers or, after a refusal,
    // the unchanged ones.
    change_entries([](Tournament& changed) { renumber_by_initial_order(changed); });
    fill_list_with_players();
}

// Rebuilds all rows from the given list, or from the tournament's own when none is given. Callers
// run it after a change and also after a refused one, where it puts the stored values back on
// screen.
void Player::fill_list_with_players(const std::optional<Json>& players) {
    const Json& list = players ? list_or_empty(*players) : list_or_empty(tournament.get_info(), "lop");
    int active = 0;
    for (const Json& player : list)
        if (!flag_or(player, "withdrawn", false)) ++active;
    // With 40 records of which 3 are withdrawn, the title reads 40 entered and 37 active.
    list_title->setText(i18n::fill(i18n::tr("Players — %s entered, %s active"),
                                   {QString::number(list.size()), QString::number(active)}));

    // Without the block, each setItem below would reach _cell_edited as if the user had typed it.
    // The former state is put back rather than false, so a caller that had already blocked the
    // signals keeps them blocked.
    const bool was_blocked = table->blockSignals(true);
    table->setRowCount(static_cast<int>(list.size()));
    const QString remove_text = QStringLiteral("✕");
    const QString remove_tip = i18n::tr("Remove, or withdraw if they have already played.");
    int row = 0;
    for (const Json& player : list) {
        const bool withdrawn = flag_or(player, "withdrawn", false);
        for (int column = ID; column < REMOVE; ++column)
            table->setItem(row, column, cell(player, column, withdrawn, request_round));
        auto* remove = new QTableWidgetItem(remove_text);
        remove->setToolTip(remove_tip);
        remove->setFlags(remove->flags() & ~Qt::ItemIsEditable);
        table->setItem(row, REMOVE, remove);
        ++row;
    }
    table->blockSignals(was_blocked);

    // This sets the mode of all columns at once, so the fitting of the names has to follow it.
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    refit_names(*table);
    // Hidden rows are remembered by position, not by player, so the search is applied again to the
    // new contents.
    _filter(search_edit->text());
    // Called directly because the table's signals were blocked during the fill, and a changed
    // request on the same row moves no current cell.
    show_selected_request();
    if (seeding_bar) seeding_bar->setVisible(!follows_initial_order(tournament.get_info()));
}

// Ctrl+B and Ctrl+Shift+B, or the list's context menu: each sets its kind of
// request on the selected player, or takes it back when he has it already.
void Player::add_request_actions() {
    half_request_action = add_request_action(BYE_HALF, i18n::tr("Half-point bye requested for round %s"),
                                             QKeySequence(Qt::CTRL + Qt::Key_B));
    zero_request_action = add_request_action(BYE_ZERO, i18n::tr("Zero-point bye requested for round %s"),
                                             QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_B));
    auto* prohibit = new QAction(i18n::tr("Prohibit pairing…"), table);
    prohibit->setObjectName("prohibit_action");
    QObject::connect(prohibit, &QAction::triggered, table, [this] { _prohibit_selected_pairings(); });
    table->addAction(prohibit);
    // The table's own actions become its context menu, in the order they were added. The prohibit
    // action has no shortcut, so on the keyboard it is reached through that menu.
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QAction* Player::add_request_action(const std::string& kind, const QString& text, const QKeySequence& keys) {
    auto* action = new QAction(i18n::fill(text, {QString::number(request_round)}), table);
    action->setObjectName(q(kind + "_request_action"));
    action->setCheckable(true);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The kind is captured by copy: the parameter is a reference that may be gone by the time the
    // action is triggered.
    QObject::connect(action, &QAction::triggered, table, [this, kind] { _toggle_request(kind); });
    table->addAction(action);
    return action;
}

// Without a selected player or a request the optional is empty and equals neither kind, so both
// ticks are cleared. setChecked does not emit triggered, so setting a tick here does not call
// _toggle_request.
void Player::show_selected_request() {
    const std::optional<int> id = selected_player();
    const std::optional<std::string> kind =
        id ? requested_bye(*tournament.player_by_id(*id), request_round) : std::nullopt;
    half_request_action->setChecked(kind == BYE_HALF);
    zero_request_action->setChecked(kind == BYE_ZERO);
}

void Player::_toggle_request(const std::string& kind) {
    const std::optional<int> id = selected_player();
    if (!id) {
        QMessageBox::information(table->window(), i18n::tr("Bye request"), i18n::tr("Select a player first."));
        // A checkable action flips its own tick before this handler runs, so the tick has to be
        // set back when nothing was done.
        show_selected_request();
        return;
    }
    // Asking for the kind the player already has removes it; asking for the other kind replaces
    // it. A player without a request compares unequal to both.
    const bool taking_back = requested_bye(*tournament.player_by_id(*id), request_round) == kind;
    const int round_no = request_round;
    const auto make_request = [&](Tournament& changed) {
        // The round on the pairing screen is paired again with the request.
        changed.clear_pending_round();
        return taking_back ? clear_requested_bye(changed, *id, round_no)
                           : set_requested_bye(changed, *id, round_no, kind);
    };
    // The request is tried on a copy first. A refusal is then reported with the tournament
    // untouched, and before the user is asked to give up a pending round for a change that cannot
    // be made.
    Tournament trial = tournament;
    if (const Refusal refusal = make_request(trial))
        QMessageBox::warning(table->window(), i18n::tr("Bye request"), q(*refusal));
    else
        change_entries([&](Tournament& changed) { make_request(changed); });
    // Runs on all three outcomes, so that a tick flipped by the click is corrected after a refusal
    // or a declined question too.
    fill_list_with_players();
}

// Rows are hidden, not removed, so row numbers stay valid while a search is on. Empty or blank
// text shows all rows.
void Player::_filter(const QString& text) {
    const QString wanted = text.trimmed();
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto holds = [&](int column) {
            const QTableWidgetItem* item = table->item(row, column);
            return item && item->text().contains(wanted, Qt::CaseInsensitive);
        };
        const QTableWidgetItem* number = table->item(row, ID);
        // Name and club match on any part, ignoring case, while the number has to match whole: "1"
        // finds player 1 but does not find player 12 by number.
        const bool shown = wanted.isEmpty() || holds(NAME) || holds(CLUB) || (number && number->text() == wanted);
        table->setRowHidden(row, !shown);
    }
}

// Turns a row into a player number through the text of its ID cell. A number it returns was found
// in the tournament a moment before, which is why callers dereference player_by_id without a
// check. Row -1, the current row when there is none, gives the empty answer.
std::optional<int> Player::player_in_row(int row) const {
    const QTableWidgetItem* item = row >= 0 ? table->item(row, ID) : nullptr;
    if (!item) return std::nullopt;
    const std::optional<int> id = player_id(Json(item->text().toStdString()));
    if (!id || !tournament.player_by_id(*id)) return std::nullopt;
    return id;
}

std::optional<int> Player::selected_player() const { return player_in_row(table->currentRow()); }

std::vector<int> Player::selected_players() const {
    QModelIndexList rows = table->selectionModel()->selectedRows();
    // Selected rows come in no promised order, so they are sorted to give the players from top to
    // bottom of the list.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<int> ids;
    for (const QModelIndex& row : rows)
        if (const std::optional<int> id = player_in_row(row.row())) ids.push_back(*id);
    return ids;
}

void Player::_prohibit_selected_pairings() { prohibitions->prohibit(selected_players()); }

// Handles a cell the user has changed. Text equal to what is shown or stored is not written; FIDE
// fields go to edit_fide_field for checking; a rating goes through change_entries, and name, title
// and club are applied directly.
void Player::_cell_edited(int row, int column) {
    if (!is_editable(column)) return;
    const std::optional<int> id = player_in_row(row);
    const QTableWidgetItem* item = table->item(row, column);
    if (!id || !item) return;
    // The raw text is kept beside the form to be stored, since the difference between the two
    // decides later whether the cell has to be redrawn.
    const std::string typed = item->text().toStdString();
    // An emptied rating is no rating; a title is kept as FIDE writes it.
    const std::string text = column == RATING && trim(typed).empty() ? "0"
                             : column == TITLE                       ? normalised_title(typed)
                                                                     : typed;
    const Json& player = *tournament.player_by_id(*id);
    // The cell shows what is stored, in the list's own form, once its own change is over.
    const auto show_stored = [this] { QTimer::singleShot(0, table, [this] { fill_list_with_players(); }); };
    // Rows moved by dragging arrive as changed cells too; only a real correction is written.
    if (shown_value(player, column) == typed || text_or(player, COLUMN_KEYS[column], "") == text) {
        // The stored value can already match while the cell reads differently: "0" typed into the
        // blank cell of an unrated player equals the stored "0", yet the list shows that as blank,
        // so a refill clears it.
        if (shown_value(player, column) != typed) show_stored();
        return;
    }
    if (const std::optional<FideField> field = fide_field_of(column)) {
        // Checked and answered once the cell's own change is over: the answer refills the list.
        QTimer::singleShot(0, table, [this, id = *id, field = *field, text] { edit_fide_field(id, field, text); });
        return;
    }
    const char* key = COLUMN_KEYS[column];
    // The record is looked up again in the tournament handed to the change, not reached through
    // the reference taken above.
    const auto store = [&](Tournament& changed) { (*changed.player_by_id(*id))[key] = text; };
    // A rating orders the next round's pairing; a name or a club does not.
    if (column != RATING)
        editor.apply(store);
    else if (!change_entries(store))
        show_stored();
    // An emptied rating stored as "0" or a title rewritten by normalised_title differs from the
    // typed text, so the cell is redrawn from the record. Otherwise the cell already shows the
    // right text.
    if (text != typed) show_stored();
}

// Runs from a timer after the edit, so the player is looked up once more and a number that no
// longer exists changes nothing. An empty answer from fide_field_value means the text was refused,
// and the record stays as it was.
void Player::edit_fide_field(int id, FideField field, const std::string& text) {
    const std::optional<std::string> value = fide_field_value(field, text);
    if (!value) {
        QMessageBox::warning(table->window(), i18n::tr("Check the entry"), fide_refusal(field, text));
    } else {
        editor.apply([&](Tournament& changed) {
            if (Json* player = changed.player_by_id(id)) set_fide_field(*player, field, *value);
        });
    }
    // The cell shows what is stored: the value as kept, or the old one after a refusal.
    fill_list_with_players();
}

void Player::_edit_selected() {
    const std::optional<int> id = selected_player();
    if (!id) {
        QMessageBox::information(table->window(), i18n::tr("Edit player"), i18n::tr("Select a player first."));
        return;
    }
    // Copies the record into the form. The record itself is not touched until add_player saves the
    // fields.
    player_form->show_player(*tournament.player_by_id(*id));
    // From here on the main button saves to this player instead of adding one, until
    // show_adding_state clears the number.
    editing_id = id;
    main_button->setText(i18n::tr("Save changes"));
    form_title->setText(i18n::fill(i18n::tr("Edit player #%s"), {QString::number(*id)}));
}

// Adds a new entry or saves the one being edited, depending on editing_id. Each early return
// leaves the form and the editing state alone, so the user can correct the input or try again
// without typing it anew.
void Player::add_player() {
    if (!player_form->accepted_or_warned(table->window())) return;
    const PlayerFields fields = player_form->fields();
    const std::string name = full_name(fields.name);

    const std::optional<int> edited = editing_id;
    // A late entry: the rounds already recorded count as byes of the arbiter's choice.
    std::optional<std::string> missed;
    // Only new entries are asked about, and only once a round has been played. After 2 played
    // rounds the question is what those 2 count as; cancelling it adds nobody.
    if (!edited && tournament.played_rounds() > 0) {
        missed = ask_missed_rounds(table->window(), q(name), tournament.played_rounds());
        if (!missed) return;
    }
    // The change is written once and handed to whichever path applies below. A new record's number
    // is read back from it, because the number is given by the tournament while adding.
    const auto store = [&](Tournament& changed) {
        if (!edited) {
            Json& added = changed.add_player(name, fields.title, fields.club, fields.rating);
            write_player_fields(added, fields);
            const int id = static_cast<int>(int_or(added, "id", 0));
            if (missed) record_missed_rounds(changed, id, *missed);
        } else if (Json* player = changed.player_by_id(*edited)) {
            write_player_fields(*player, fields);
        }
    };
    // The old record is read before anything is applied, since the comparison below needs the
    // rating as it was before the edit.
    const Json* before = edited ? tournament.player_by_id(*edited) : nullptr;
    // A new entry or a new rating changes the next round's pairing; a corrected name does not.
    if (!before || text_or(*before, "rating", "0") != fields.rating) {
        // A declined question ends here, before the form is cleared.
        if (!change_entries(store)) return;
    } else {
        editor.apply(store);
    }
    clear_player_form();
    fill_list_with_players();
}

// Adds a player picked in the rating lookup without passing through the entry form, so text typed
// there stays. Declining the confirmation or cancelling the question about missed rounds adds
// nobody.
void Player::add_listed_player(const Json& fields) {
    if (!confirm_new_entry(table->window(), member(tournament.get_info(), "lop"), fields)) return;
    const std::string name = text_or(fields, "name", "");
    std::optional<std::string> missed;
    if (tournament.played_rounds() > 0) {
        missed = ask_missed_rounds(table->window(), q(name), tournament.played_rounds());
        if (!missed) return;
    }
    editor.apply([&](Tournament& changed) {
        // The club is left empty, and a missing rating becomes "0", the stored form of an unrated
        // player that the list shows as blank.
        Json& record = changed.add_player(name, text_or(fields, "title", ""), "", text_or(fields, "rating", "0"));
        add_identity_fields(record, fields);
        if (missed) record_missed_rounds(changed, static_cast<int>(int_or(record, "id", 0)), *missed);
    });
    fill_list_with_players();
}

// Also ends an edit in progress, so the Clear button doubles as its cancel and the record keeps
// its stored values.
void Player::clear_player_form() {
    player_form->clear();
    show_adding_state();
    hint->setText(i18n::tr("Double-click a cell in the list to correct it."));
}

void Player::show_adding_state() {
    // The number and the two labels are reset together; if the number stayed set, a button reading
    // "Add player" would overwrite the player edited last.
    editing_id.reset();
    main_button->setText(i18n::tr("Add player"));
    form_title->setText(i18n::tr("Add player"));
}

// Reinstating happens at once, while withdrawing first asks in a dialog from which round it holds.
void Player::_toggle_withdrawn() {
    const std::optional<int> id = selected_player();
    if (!id) {
        QMessageBox::information(table->window(), i18n::tr("Withdraw"), i18n::tr("Select a player first."));
        return;
    }
    if (tournament.is_withdrawn(*id)) {
        change_entries([id](Tournament& changed) { changed.set_withdrawn(*id, false); });
        fill_list_with_players();
        return;
    }
    WithdrawalDialog dialog(table->window(), tournament, *id);
    if (dialog.exec() != QDialog::Accepted) return;
    const int from_round = dialog.from_round();
    // Number and round are captured by value, so the change does not depend on the dialog.
    const auto withdraw = [id, from_round](Tournament& changed) { withdraw_from_round(changed, *id, from_round); };
    // Only a withdrawal from the next round changes who plays it.
    if (from_round == first_round_to_withdraw_from(tournament))
        change_entries(withdraw);
    else
        editor.apply(withdraw);
    fill_list_with_players();
}

// A player with games is not deleted from here: the offer is to withdraw them instead, with Yes as
// the default. A player without games can be deleted, and there the default is No.
void Player::_remove(int id) {
    // The call comes from a delayed click, and a number without a record is ignored.
    const Json* player = tournament.player_by_id(id);
    if (!player) return;
    if (tournament.has_played(id)) {
        const QString question =
            i18n::fill(i18n::tr("%s has already played. Deleting them would invalidate the rounds already "
                                "recorded.\n\nWithdraw them instead?"),
                       {q(text_or(*player, "name", ""))});
        const auto answer = QMessageBox::question(table->window(), i18n::tr("This player has games"), question,
                                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // The change captures only the number; the record pointer above is not used once the
        // tournament has been altered.
        if (answer == QMessageBox::Yes) change_entries([id](Tournament& changed) { changed.set_withdrawn(id, true); });
    } else {
        const QString question = i18n::fill(i18n::tr("Delete %s from the entry list?"), {q(text_or(*player, "name", ""))});
        const auto answer = QMessageBox::question(table->window(), i18n::tr("Delete player"), question,
                                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes) change_entries([id](Tournament& changed) { changed.remove_player(id); });
    }
    fill_list_with_players();
}

}  // namespace quorvane
