// Withdrawing a player: from which round, and exactly what that does to the rounds
// played, the round already paired and the rounds left.
#pragma once

#include "document/tournament.h"

#include <QDialog>

class QLabel;
class QSpinBox;

namespace quorvane {

// What withdrawing the player from `from_round` does, in sentences for the arbiter.
QString withdrawal_consequences(const Tournament& tournament, int id, int from_round);

class WithdrawalDialog : public QDialog {
public:
    WithdrawalDialog(QWidget* parent, const Tournament& tournament, int id);

    int from_round() const;

    QSpinBox* round = nullptr;  // the first round he misses
    QLabel* consequences = nullptr;
};

}  // namespace quorvane
