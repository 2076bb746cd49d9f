/*
 * Shows the prohibited pairings of the tournament as a list and turns the user's wishes into
 * edits. Neither prohibit() nor remove_chosen() touches the list: each hands a change to the
 * editor's apply(), and the editor's `changed` signal rebuilds the rows through fill(). Each row
 * carries the position of its entry in the stored list, which is how a removal finds it again. The
 * rounds of a new entry come from a modal dialog whose two ends are kept in order as they are
 * moved.
 */
#include "app/widgets/prohibited_pairings_panel.h"

#include "app/i18n.h"
#include "pairing_engine/engine.h"
#include "pairing_engine/prohibited.h"
#include "pairing_engine/reports.h"
#include "document/tournament.h"
#include "app/tournament_editor.h"
#include "app/widgets/labels.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace quorvane {

namespace {

// A player who cannot be found or has no name is shown by number, such as #12, instead of leaving
// a gap in the entry.
QString player_name(const Tournament& tournament, int id) {
    const Json* player = tournament.player_by_id(id);
    const std::string name = player ? text_or(*player, "name", "") : "";
    return name.empty() ? QStringLiteral("#%1").arg(id) : QString::fromStdString(name);
}

QString entry_text(const Tournament& tournament, const ProhibitedPairing& prohibition) {
    QStringList names;
    for (int id : prohibition.players) names << player_name(tournament, id);
    const QString joined = names.join(QStringLiteral(", "));
    // An entry for rounds 4 to 4 reads "Round 4: …", one for 4 to 6 "Rounds 4–6: …".
    if (prohibition.first_round == prohibition.last_round)
        return i18n::fill(i18n::tr("Round %s: %s"), {QString::number(prohibition.first_round), joined});
    return i18n::fill(i18n::tr("Rounds %s–%s: %s"),
                      {QString::number(prohibition.first_round), QString::number(prohibition.last_round), joined});
}

// The planned rounds, or as many as a tournament of this program may have.
int last_round_possible(const Json& info, int first_round) {
    // With first_round 3, 9 planned rounds give 9, and none planned gives MAX_PLANNED_ROUNDS. With
    // 5 planned and first_round 6 the result is 6, so the next round can still be chosen. The
    // capping is done in long long, before the cast, so that an oversized number in the record
    // cannot wrap.
    const long long planned = int_or(info, "rounds", 0);
    const long long last = planned > 0 ? std::min<long long>(planned, MAX_PLANNED_ROUNDS) : MAX_PLANNED_ROUNDS;
    return static_cast<int>(std::max<long long>(first_round, last));
}

}  // namespace

ProhibitedPairingsPanel::ProhibitedPairingsPanel(TournamentEditor& editor, int first_round, QWidget* parent)
    : QFrame(parent), editor_(editor), first_round_(first_round) {
    setObjectName("prohibited_pairings");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString explanation = i18n::tr(
        "Players of one entry are not paired with each other in its rounds. Select two or more players in the "
        "list and choose Prohibit pairing…");
    QLabel* title = bold_label(i18n::tr("Prohibited pairings"), this);
    title->setToolTip(explanation);
    layout->addWidget(title);
    if (ignores_prohibitions(editor_.tournament().system_key().value_or(""))) {
        auto* note = new QLabel(i18n::tr("This system pairs by its own schedule and ignores prohibited pairings."), this);
        note->setObjectName("prohibited_pairings_note");
        note->setWordWrap(true);
        note->setStyleSheet("color: palette(mid);");
        layout->addWidget(note);
    }

    list_ = new QListWidget(this);
    list_->setObjectName("prohibited_pairings_list");
    list_->setWordWrap(true);
    list_->setAlternatingRowColors(true);
    list_->setToolTip(explanation);
    layout->addWidget(list_, 1);
    remove_button_ = new QPushButton(i18n::tr("Remove prohibition"), this);
    remove_button_->setObjectName("remove_prohibition_button");
    layout->addWidget(remove_button_, 0, Qt::AlignLeft);

    connect(remove_button_, &QPushButton::clicked, this, [this] { remove_chosen(); });
    // The row is -1 when nothing is current, as after the list is cleared.
    connect(list_, &QListWidget::currentRowChanged, this,
            [this](int row) { remove_button_->setEnabled(row >= 0); });
    // Also a player removed from the list leaves the entries he was in.
    connect(&editor_, &TournamentEditor::changed, this, [this] { fill(); });
    fill();
}

void ProhibitedPairingsPanel::fill() {
    // Clearing deletes the items, so no item pointer may be kept across a call of fill().
    list_->clear();
    const Tournament& tournament = editor_.tournament();
    const Json& entries = list_or_empty(tournament.get_info(), PROHIBITED_PAIRINGS_KEY.c_str());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const std::optional<ProhibitedPairing> prohibition = prohibited_pairing_of(entries[index]);
        // Entries that cannot be read get no row but keep their place in the count: if the second
        // of three is skipped, rows 0 and 1 carry the positions 0 and 2. Removing by row number
        // would hit the wrong entry.
        if (!prohibition) continue;
        auto* item = new QListWidgetItem(entry_text(tournament, *prohibition), list_);
        item->setData(Qt::UserRole, static_cast<qulonglong>(index));
    }
    remove_button_->setEnabled(list_->currentRow() >= 0);
}

void ProhibitedPairingsPanel::prohibit(const std::vector<int>& players) {
    if (players.size() < 2) {
        QMessageBox::information(window(), i18n::tr("Prohibit pairing"),
                                 i18n::tr("Select two or more players who are not to be paired with each other."));
        return;
    }
    const std::optional<std::pair<int, int>> rounds = ask_rounds(static_cast<int>(players.size()));
    if (!rounds) return;
    const ProhibitedPairing prohibition{rounds->first, rounds->second, players};
    // The change refers to the local `prohibition`, so it has to run before this method returns.
    editor_.apply([&prohibition](Tournament& changed) { changed.add_prohibited_pairing(prohibition); },
                  i18n::tr("Prohibit pairing"));
}

void ProhibitedPairingsPanel::remove_chosen() {
    const QListWidgetItem* item = list_->currentItem();
    if (!item) return;
    // Copied out of the item, since the rebuild that follows a change deletes it.
    const auto index = static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong());
    editor_.apply([index](Tournament& changed) { changed.remove_prohibited_pairing(index); },
                  i18n::tr("Remove prohibition"));
}

std::optional<std::pair<int, int>> ProhibitedPairingsPanel::ask_rounds(int players) {
    const int last_possible = last_round_possible(editor_.tournament().get_info(), first_round_);
    QDialog dialog(window());
    dialog.setObjectName("prohibit_dialog");
    dialog.setWindowTitle(i18n::tr("Prohibit pairing"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(
        i18n::fill(i18n::tr("The %s players selected are not paired with each other in these rounds:"),
                   {QString::number(players)}),
        &dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form = new QFormLayout;
    auto* first = new QSpinBox(&dialog);
    first->setObjectName("first_round_spin");
    // The range comes before the value, because a spin box cuts each value to the range it has at
    // that moment.
    first->setRange(1, last_possible);
    first->setValue(std::min(first_round_, last_possible));
    auto* last = new QSpinBox(&dialog);
    last->setObjectName("last_round_spin");
    last->setRange(1, last_possible);
    last->setValue(last_possible);
    form->addRow(i18n::tr("From round"), first);
    form->addRow(i18n::tr("To round"), last);
    layout->addLayout(form);
    // The range stays a range whichever end is moved.
    connect(first, QOverload<int>::of(&QSpinBox::valueChanged), &dialog,
            [last](int value) { last->setValue(std::max(value, last->value())); });
    // With rounds 3 to 5 chosen, raising the first to 7 takes the last to 7; lowering the last to
    // 4 then brings the first to 4. The two cannot chase each other, as setValue() signals nothing
    // when the value stays the same.
    connect(last, QOverload<int>::of(&QSpinBox::valueChanged), &dialog,
            [first](int value) { first->setValue(std::min(value, first->value())); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return std::make_pair(first->value(), last->value());
}

}  // namespace quorvane
