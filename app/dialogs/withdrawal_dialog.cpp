/*
 * Lets the arbiter choose the round a withdrawal starts from and spells out what follows from that
 * choice. The text is built afresh from the tournament each time the spin box changes, so it
 * describes the round that from_round() returns. The tournament is only read here; carrying out
 * the withdrawal is left to the caller.
 */
#include "app/dialogs/withdrawal_dialog.h"

#include "app/i18n.h"
#include "document/bye_requests.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr int TEXT_WIDTH = 420;

QString number(int value) { return QString::number(value); }

}  // namespace

// The sentences run from the past onwards. With 3 rounds played, 9 planned, a first possible round
// of 4 and `from_round` 6, they say that rounds 1 to 3 stay, that the player still plays 4 to 5,
// and that byes fill 6 to 9.
QString withdrawal_consequences(const Tournament& tournament, int id, int from_round) {
    const Json* player = tournament.player_by_id(id);
    // An unknown id yields an empty name rather than a null access.
    const QString name = QString::fromStdString(player ? text_or(*player, "name", "") : "");
    const int played = tournament.played_rounds();
    const int first = first_round_to_withdraw_from(tournament);
    const int planned = static_cast<int>(int_or(tournament.get_info(), "rounds", 0));
    const Json* pending = tournament.pending_round();

    QStringList sentences;
    if (played == 1)
        sentences << i18n::tr("Round 1 stays as played.");
    else if (played > 1)
        sentences << i18n::fill(i18n::tr("Rounds 1 to %s stay as played."), {number(played)});
    // The last round still played is `from_round` - 1. One equal to `first` needs the singular
    // wording, and an earlier one means there is none, so nothing is said.
    if (from_round - 1 == first)
        sentences << i18n::fill(i18n::tr("%s still plays round %s."), {name, number(first)});
    else if (from_round - 1 > first)
        sentences << i18n::fill(i18n::tr("%s still plays rounds %s to %s."),
                                {name, number(first), number(from_round - 1)});
    // Tested before the comparison with `planned`: when the first possible round is also the last
    // one planned, it is described as a withdrawal, not as a single bye.
    if (from_round == first)
        sentences << i18n::fill(i18n::tr("From round %s on, %s is withdrawn and no longer paired."),
                                {number(from_round), name});
    else if (from_round == planned)
        sentences << i18n::fill(i18n::tr("From round %s on, %s is not paired: a zero-point bye in round %s."),
                                {number(from_round), name, number(from_round)});
    else
        sentences << i18n::fill(
            i18n::tr("From round %s on, %s is not paired: a zero-point bye in each of rounds %s to %s."),
            {number(from_round), name, number(from_round), number(planned)});
    // The round already paired is named by `first`, so it is paired again only if the withdrawal
    // starts there; any later start leaves it alone.
    if (pending)
        sentences << (from_round == first
                          ? i18n::fill(i18n::tr("Round %s, already paired, is paired again without %s."),
                                       {number(first), name})
                          : i18n::fill(i18n::tr("Round %s, already paired, stays as it is."), {number(first)}));
    return sentences.join(' ');
}

WithdrawalDialog::WithdrawalDialog(QWidget* parent, const Tournament& tournament, int id) : QDialog(parent) {
    const Json* player = tournament.player_by_id(id);
    setWindowTitle(i18n::fill(i18n::tr("Withdraw %s"), {QString::fromStdString(player ? text_or(*player, "name", "") : "")}));
    auto* layout = new QVBoxLayout(this);

    const int first = first_round_to_withdraw_from(tournament);
    // When a later withdrawal is not possible both bounds are equal, and the spin box offers a
    // single round.
    const int last = can_withdraw_later(tournament) ? static_cast<int>(int_or(tournament.get_info(), "rounds", 0)) : first;
    round = new QSpinBox(this);
    round->setObjectName("from_round");
    round->setRange(first, last);
    round->setValue(first);
    auto* form = new QFormLayout;
    form->addRow(i18n::tr("Withdraw from round"), round);
    layout->addLayout(form);

    consequences = new QLabel(this);
    consequences->setObjectName("consequences");
    consequences->setWordWrap(true);
    // With the width fixed, a longer text grows only in height and the dialog does not change
    // width as the round changes.
    consequences->setFixedWidth(TEXT_WIDTH);
    layout->addWidget(consequences);
    // The dialog is modal: the tournament outlives it.
    const auto describe = [this, event = &tournament, id] {
        consequences->setText(withdrawal_consequences(*event, id, round->value()));
    };
    // The starting value was set before the signal is connected, so the first text has to be
    // filled in by hand.
    describe();
    connect(round, QOverload<int>::of(&QSpinBox::valueChanged), this, describe);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the caption changes; the button keeps its accept role and still emits accepted().
    buttons->button(QDialogButtonBox::Ok)->setText(i18n::tr("Withdraw"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    round->setFocus();
}

int WithdrawalDialog::from_round() const { return round->value(); }

}  // namespace quorvane
