/*
 * Shows a tournament's settings in a form and writes them back on request. The constructor fills
 * the widgets from the tournament's JSON without changing it, and the round-date table follows the
 * number of rounds. OK leads through confirm_and_accept, which asks again when a scoring change
 * would affect played rounds, and then merely closes the dialog. The tournament is modified in
 * apply, a separate call for the dialog's user to make after acceptance. The option to reopen the
 * last tournament is not part of the tournament, so it is read through reopens_last_tournament
 * instead.
 */
#include "app/dialogs/settings_dialog.h"

#include "app/i18n.h"
#include "app/recent_files.h"
#include "app/widgets/scoring_fields.h"
#include "formats/export_documents.h"
#include "pairing_engine/systems.h"
#include "pairing_engine/tiebreaks.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

constexpr int INITIAL_WIDTH = 460;
constexpr int INITIAL_HEIGHT = 380;
// Shown when the tournament stores no positive number of rounds.
constexpr int DEFAULT_ROUNDS = 7;
constexpr int MAX_ROUNDS = 40;
constexpr int DEFAULT_ACCELERATED_ROUNDS = 2;

// The stored acceleration modes with their labels, in the order offered.
std::vector<std::pair<QString, QString>> acceleration_modes() {
    // The first of each pair goes into the combo box as item data and is what apply stores; the
    // second is the translated label, free to change.
    return {
        {"none", i18n::tr("None")},
        {"standard", i18n::tr("Standard — one virtual point for the top half")},
        {"baku", i18n::tr("Baku — virtual point withdrawn as scores converge")},
    };
}

QString stored_text(const Json& info, const char* key) {
    return QString::fromStdString(text_or(member(info, key), ""));
}

QLineEdit* line_edit(QWidget* parent, const char* name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QStringList stored_texts(const Json& info, const char* key) {
    QStringList texts;
    // Adds one text per entry, blank ones included, because the position of a round date tells
    // which round it belongs to.
    for (const Json& text : list_or_empty(info, key)) texts << QString::fromStdString(text_or(text, ""));
    return texts;
}

// How many round-date rows show at once before the list scrolls.
constexpr int VISIBLE_DATE_ROWS = 4;

bool is_round_date(const QString& text) {
    // Empty is accepted, since a round need not have a date. Impossible dates are refused along
    // with malformed ones: "2026-02-30" fails although its shape is right.
    return text.isEmpty() || QDate::fromString(text, Qt::ISODate).isValid();
}

// The same default as for the spin box, so a tournament without a stored value doesn't look
// changed when the two are compared.
double stored_bye_points(const Json& info) { return number_or(member(info, "bye_points"), 1.0); }

QString points_text(double points) { return QString::fromStdString(format_number(points)); }

// "a win 3, a draw 1, a loss 0 and a pairing-allocated bye 3 points"
QString points_sentence(const ScoringPoints& points) {
    return i18n::fill(i18n::tr("a win %s, a draw %s, a loss %s and a pairing-allocated bye %s points"),
                      {points_text(points.win), points_text(points.draw), points_text(points.loss),
                       points_text(points.bye)});
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent, Tournament& tournament)
    : QDialog(parent), tournament_(tournament) {
    const Json& info = tournament.get_info();
    setWindowTitle(i18n::tr("Tournament settings"));
    auto* form = new QFormLayout(this);

    name_ = line_edit(this, "name", stored_text(info, "name"));
    location_ = line_edit(this, "location", stored_text(info, "location"));
    date_ = line_edit(this, "date", stored_text(info, "date"));

    // No round already recorded may fall outside the plan.
    rounds_ = new QSpinBox(this);
    rounds_->setObjectName("rounds");
    // The range comes before the value because the spin box clamps what it is given: with 6 rounds
    // played, a stored plan of 5 shows as 6.
    rounds_->setRange(std::max(1, tournament.played_rounds()), MAX_ROUNDS);
    const long long planned = int_or(member(info, "rounds"), 0);
    // The plan is capped while still a long long, so the conversion to int cannot overflow. A
    // stored 100 becomes 40, and a missing or negative plan becomes 7.
    rounds_->setValue(planned > 0 ? int(std::min<long long>(planned, MAX_ROUNDS)) : DEFAULT_ROUNDS);

    colour_ = new QComboBox(this);
    colour_->setObjectName("colour");
    colour_->addItem(i18n::tr("White"), "white");
    colour_->addItem(i18n::tr("Black"), "black");
    // findData gives -1 for a missing or unknown colour, which the maximum turns into the first
    // entry, white.
    colour_->setCurrentIndex(std::max(0, colour_->findData(stored_text(info, "first_table_color"))));
    colour_->setToolTip(i18n::tr(
        "The colour drawn by lot before round one; board 1's higher ranked player receives it "
        "(FIDE C.04.3 art. 5.1 and 5.2.5)."));

    bye_ = new QDoubleSpinBox(this);
    bye_->setObjectName("bye");
    bye_->setRange(0.0, 1.0);
    bye_->setSingleStep(0.5);
    bye_->setDecimals(1);
    bye_->setValue(number_or(member(info, "bye_points"), 1.0));
    bye_->setToolTip(i18n::tr("Points for a pairing-allocated bye. FIDE C.04.1 art. 3 awards a win "
                              "unless the tournament regulations say otherwise."));

    const Json& acceleration = member(info, "acceleration");
    acceleration_ = new QComboBox(this);
    acceleration_->setObjectName("acceleration");
    for (const auto& [mode, label] : acceleration_modes())
        acceleration_->addItem(label, mode);
    // The long labels show in the open list; closed, the box fits the dialog.
    acceleration_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    acceleration_->setMinimumContentsLength(12);
    const QString mode = QString::fromStdString(text_or(member(acceleration, "mode"), "none"));
    // An unknown stored mode selects the first entry, "none".
    acceleration_->setCurrentIndex(std::max(0, acceleration_->findData(mode)));
    acceleration_->setToolTip(
        i18n::tr("Accelerated pairings must be announced in advance (FIDE C.04.2 A.3)."));

    accelerated_rounds_ = new QSpinBox(this);
    accelerated_rounds_->setObjectName("accelerated_rounds");
    accelerated_rounds_->setRange(0, 10);
    accelerated_rounds_->setValue(
        int(int_or(member(acceleration, "rounds"), DEFAULT_ACCELERATED_ROUNDS)));

    form->addRow(i18n::tr("Name"), name_);
    form->addRow(i18n::tr("Location"), location_);
    form->addRow(i18n::tr("Date"), date_);
    form->addRow(i18n::tr("Rounds"), rounds_);
    form->addRow(i18n::tr("Initial colour"), colour_);
    form->addRow(i18n::tr("A bye is worth"), bye_);
    scoring_ = new ScoringFields(member(info, SCORING_KEY.c_str()), this);
    form->addRow(i18n::tr("Scoring"), scoring_);
    form->addRow(i18n::tr("Acceleration"), acceleration_);
    form->addRow(i18n::tr("Accelerated rounds"), accelerated_rounds_);
    // A Dutch file without an edition says how it has been paired and keeps it so unless an
    // edition is picked; once one is, the old way is no longer offered.
    const PairingSystemRow* system = system_of(info);
    // The box exists only for systems with Dutch editions, so apply has to test the pointer before
    // using it.
    if (system && system->dutch_edition) {
        rules_ = new QComboBox(this);
        rules_->setObjectName("rules");
        rules_->addItem(i18n::tr("FIDE rules from 1 July 2025"), "2025");
        rules_->addItem(i18n::tr("FIDE rules until 30 June 2025"), "2017");
        // Looked up before the third entry is added, because that entry's empty data could
        // otherwise match a missing edition.
        const int edition = rules_->findData(stored_text(info, "dutch_rules"));
        if (edition < 0) {
            // The empty data is the signal to apply that no edition is to be written.
            rules_->addItem(i18n::tr("As paired so far"), QString());
            rules_->setItemData(rules_->count() - 1,
                                i18n::tr("The rules until 30 June 2025, with a forfeited game counted as played"),
                                Qt::ToolTipRole);
        }
        rules_->setCurrentIndex(edition < 0 ? rules_->count() - 1 : edition);
        form->addRow(i18n::tr("Pairing rules"), rules_);
    }

    // Without a named edition the one in force on the date is shown, and stays unnamed unless changed.
    tiebreak_rules_ = new QComboBox(this);
    tiebreak_rules_->setObjectName("tiebreak_rules");
    tiebreak_rules_->addItem(i18n::tr("FIDE tie-breaks from 1 March 2026"), QString::fromStdString(TIEBREAK_EDITION_2026));
    tiebreak_rules_->addItem(i18n::tr("FIDE tie-breaks as amended in 2024"), QString::fromStdString(TIEBREAK_EDITION_2024));
    // tiebreak_rules_of supplies an edition even when none is named, and an edition not offered
    // here falls back to the first entry.
    tiebreak_rules_->setCurrentIndex(
        std::max(0, tiebreak_rules_->findData(QString::fromStdString(tiebreak_rules_of(info).edition))));
    tiebreak_rules_->setToolTip(
        i18n::tr("How an unplayed round enters Buchholz and Sonneborn-Berger (FIDE C.07 art. 16)."));
    form->addRow(i18n::tr("Tie-break rules"), tiebreak_rules_);

    federation_ = line_edit(this, "federation", stored_text(info, "federation"));
    chief_arbiter_ = line_edit(this, "chief_arbiter", stored_text(info, "chief_arbiter"));
    // One name per line, the form that apply splits again.
    deputy_arbiters_ = new QPlainTextEdit(stored_texts(info, "deputy_arbiters").join('\n'), this);
    deputy_arbiters_->setObjectName("deputy_arbiters");
    deputy_arbiters_->setPlaceholderText(i18n::tr("One name per line"));
    // Tab moves on to the next field, as in the single-line edits, instead of being typed into the
    // text.
    deputy_arbiters_->setTabChangesFocus(true);
    deputy_arbiters_->setFixedHeight(deputy_arbiters_->fontMetrics().lineSpacing() * 3 +
                                     2 * deputy_arbiters_->frameWidth() + 8);
    time_control_ = line_edit(this, "time_control", stored_text(info, "time_control"));
    time_control_->setPlaceholderText(i18n::tr("e.g. 90 min + 30 s per move"));
    round_dates_ = new QTableWidget(0, 1, this);
    round_dates_->setObjectName("round_dates");
    round_dates_->setHorizontalHeaderLabels({i18n::tr("Date (YYYY-MM-DD)")});
    round_dates_->horizontalHeader()->setStretchLastSection(true);
    round_dates_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    round_dates_->setFixedHeight(round_dates_->horizontalHeader()->sizeHint().height() +
                                 VISIBLE_DATE_ROWS * round_dates_->verticalHeader()->defaultSectionSize() +
                                 2 * round_dates_->frameWidth());
    const QStringList dates = stored_texts(info, "round_dates");
    // Makes a row for each stored date even if the plan is shorter, so the loop below finds an
    // item to fill: 9 dates with 7 rounds give 9 rows. The surplus stays until the number of
    // rounds is changed.
    fit_round_dates(std::max(rounds_->value(), static_cast<int>(dates.size())));
    for (int row = 0; row < dates.size(); ++row) round_dates_->item(row, 0)->setText(dates[row]);
    // Lowering the number removes the last rows with their dates; raising it again brings back
    // empty rows. The check follows because a removed row may have held the one bad date.
    connect(rounds_, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int rounds) {
        fit_round_dates(rounds);
        check_round_dates();
    });
    // Connected after the stored dates are filled in. check_round_dates uses buttons_, which is
    // created further down, so an earlier signal would reach it too soon.
    connect(round_dates_, &QTableWidget::itemChanged, this, [this] { check_round_dates(); });

    form->addRow(i18n::tr("Federation"), federation_);
    form->addRow(i18n::tr("Chief arbiter"), chief_arbiter_);
    form->addRow(i18n::tr("Deputy arbiters"), deputy_arbiters_);
    form->addRow(i18n::tr("Time control"), time_control_);
    form->addRow(i18n::tr("Round dates"), round_dates_);

    auto* note = new QLabel(i18n::tr("Acceleration only affects how players are ranked for "
                                     "pairing. It never changes a real score or the standings."),
                            this);
    note->setWordWrap(true);
    note->setStyleSheet("color: palette(mid);");
    form->addRow(note);

    reopen_last_ = new QCheckBox(i18n::tr("Open the last tournament at start"), this);
    reopen_last_->setObjectName("reopen_last");
    // Comes from the application's own preferences, not from the tournament.
    reopen_last_->setChecked(recent::reopen_last());
    form->addRow(reopen_last_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes through the scoring question first; connecting it straight to accept would skip
    // that.
    connect(buttons_, &QDialogButtonBox::accepted, this, &SettingsDialog::confirm_and_accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons_);
    // The first check, now that the OK button exists: a malformed stored date is marked and blocks
    // OK from the start.
    check_round_dates();

    // 460 x 380, taller where the wrapped note would otherwise be cut off.
    resize(INITIAL_WIDTH, std::max(INITIAL_HEIGHT, form->totalHeightForWidth(INITIAL_WIDTH)));
}

void SettingsDialog::fit_round_dates(int rounds) {
    const int kept = round_dates_->rowCount();
    // Setting an item emits itemChanged, and check_round_dates would then meet rows that have no
    // item yet. Signals stay blocked until each new row has one.
    const bool was_blocked = round_dates_->blockSignals(true);
    round_dates_->setRowCount(rounds);
    // Starts at the old row count, so existing items and their texts are kept.
    for (int row = kept; row < rounds; ++row) round_dates_->setItem(row, 0, new QTableWidgetItem);
    // Restores the earlier state instead of simply unblocking, so a caller that had blocked the
    // signals keeps them blocked.
    round_dates_->blockSignals(was_blocked);
    QStringList numbers;
    for (int round = 1; round <= rounds; ++round) numbers << QString::number(round);
    round_dates_->setVerticalHeaderLabels(numbers);
}

void SettingsDialog::check_round_dates() {
    bool valid = true;
    // Colour and tooltip changes also emit itemChanged, which would call this method again from
    // within itself.
    const bool was_blocked = round_dates_->blockSignals(true);
    for (int row = 0; row < round_dates_->rowCount(); ++row) {
        QTableWidgetItem* item = round_dates_->item(row, 0);
        // Blanks around a date are ignored, as apply trims them before storing.
        const bool date = is_round_date(item->text().trimmed());
        item->setForeground(date ? palette().text() : QBrush(QColor(0xd0, 0x3a, 0x3a)));
        item->setToolTip(date ? QString() : i18n::tr("A date is written as YYYY-MM-DD, e.g. 2026-05-01."));
        // Runs on after a bad date, so each row gets its colour and tooltip brought up to date.
        valid = valid && date;
    }
    round_dates_->blockSignals(was_blocked);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(valid);
}

bool SettingsDialog::reopens_last_tournament() const { return reopen_last_->isChecked(); }

Json SettingsDialog::chosen_scoring() const {
    // Passes both the bye value now in the form and the stored one, so the result depends on
    // whether the tournament still holds the old value.
    return scoring_->scoring(bye_->value(), stored_bye_points(tournament_.get_info()));
}

void SettingsDialog::confirm_and_accept() {
    const Json& info = tournament_.get_info();
    const Json& stored = member(info, SCORING_KEY.c_str());
    const double stored_bye = stored_bye_points(info);
    const int played = tournament_.played_rounds();
    const Json scoring = chosen_scoring();
    // Before the first played round there is nothing to count again, so the change passes without
    // a question. The bye is compared on its own because it is stored apart from the scoring.
    if (played > 0 && (scoring != stored || bye_->value() != stored_bye)) {
        const QString question = i18n::fill(
            i18n::tr("%s rounds have been played. The new scoring counts every round again, those played "
                     "included: %s instead of %s. The standings and the tie-breaks change with it; the "
                     "pairings made stay as they are.\n\nChange the scoring?"),
            {QString::number(played), points_sentence(scoring_points(scoring, bye_->value())),
             points_sentence(scoring_points(stored, stored_bye))});
        // Anything but Yes returns without accepting, which leaves the dialog open with the
        // entries intact.
        if (QMessageBox::question(this, i18n::tr("Change the scoring"), question, QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    accept();
}

void SettingsDialog::apply() {
    // An empty name keeps the old one, unlike the location, date and other text fields, where
    // clearing the field clears the stored value.
    const QString name = name_->text().trimmed();
    // Written directly: set_name would also reset the date.
    if (!name.isEmpty())
        tournament_.get_info()["name"] = name.toStdString();
    tournament_.set_location(location_->text().trimmed().toStdString());
    tournament_.set_date(date_->text().trimmed().toStdString());
    tournament_.set_rounds(rounds_->value());
    tournament_.set_first_table_color(colour_->currentData().toString().toStdString());
    // Computed before the bye's new value is stored, against which it tells a change.
    const Json scoring = chosen_scoring();
    // Written only on a difference, so confirming an unchanged form does not add or rewrite a
    // scoring entry.
    if (scoring != member(tournament_.get_info(), SCORING_KEY.c_str())) tournament_.set_scoring(scoring);
    tournament_.set_bye_points(bye_->value());
    tournament_.set_acceleration(acceleration_->currentData().toString().toStdString(),
                                 accelerated_rounds_->value());
    // Skipped when the system has no editions or "As paired so far" is still chosen, so the file
    // remains without a named edition.
    if (rules_ && !rules_->currentData().toString().isEmpty())
        tournament_.set_dutch_rules(rules_->currentData().toString().toStdString());
    const std::string tiebreak_edition = tiebreak_rules_->currentData().toString().toStdString();
    // An edition already named in the file is rewritten with the choice. Otherwise it is stored
    // only if it differs from the one that applies anyway.
    if (has_member(tournament_.get_info(), TIEBREAK_RULES_KEY.c_str()) ||
        tiebreak_edition != tiebreak_rules_of(tournament_.get_info()).edition)
        tournament_.set_tiebreak_rules(tiebreak_edition);
    tournament_.set_federation(federation_->text().trimmed().toStdString());
    tournament_.set_chief_arbiter(chief_arbiter_->text().trimmed().toStdString());
    std::vector<std::string> deputies;
    for (const QString& line : deputy_arbiters_->toPlainText().split('\n'))
        if (!line.trimmed().isEmpty()) deputies.push_back(line.trimmed().toStdString());
    // Blank lines were left out, so an empty field stores an empty list and not one nameless
    // deputy.
    tournament_.set_deputy_arbiters(deputies);
    tournament_.set_time_control(time_control_->text().trimmed().toStdString());
    // A date left empty keeps its round's place; empty dates after the last one are dropped.
    std::vector<std::string> dates;
    // Relies on fit_round_dates having given each row an item. The OK button is disabled while a
    // date is malformed, so an accepted form holds valid or empty texts here.
    for (int row = 0; row < round_dates_->rowCount(); ++row)
        dates.push_back(round_dates_->item(row, 0)->text().trimmed().toStdString());
    while (!dates.empty() && dates.back().empty()) dates.pop_back();
    // Rows "2026-05-01", "", "2026-05-03", "", "" are stored as three entries, the second one
    // empty.
    tournament_.set_round_dates(dates);
}

}  // namespace quorvane
