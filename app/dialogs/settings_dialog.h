// Revising the tournament's settings while the event runs.
#pragma once

#include "document/tournament.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace quorvane {

class ScoringFields;

// Filled from the tournament; nothing is written until apply(), which the main
// window calls only after the dialog was accepted.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(QWidget* parent, Tournament& tournament);

    // Writes every field into the tournament, changed or not.
    void apply();
    // The one preference of the program's own shown here: whether a start without a
    // file opens the last tournament again.
    bool reopens_last_tournament() const;

private:
    // One row per planned round; dates already typed stay.
    void fit_round_dates(int rounds);
    // OK only while every round date is empty or an ISO date.
    void check_round_dates();
    // Once a round is played, a change of the event's points is made only when the
    // arbiter confirms it; then the dialog is accepted.
    void confirm_and_accept();
    // The scoring map OK writes, from the scoring fields and the bye's value.
    Json chosen_scoring() const;

    Tournament& tournament_;
    QLineEdit* name_;
    QLineEdit* location_;
    QLineEdit* date_;
    QSpinBox* rounds_;
    QComboBox* colour_;
    QDoubleSpinBox* bye_;
    ScoringFields* scoring_;
    QComboBox* acceleration_;
    QComboBox* rules_ = nullptr;  // Dutch tournaments only
    QComboBox* tiebreak_rules_;
    QSpinBox* accelerated_rounds_;
    QLineEdit* federation_;
    QLineEdit* chief_arbiter_;
    QPlainTextEdit* deputy_arbiters_;
    QLineEdit* time_control_;
    QTableWidget* round_dates_;
    QCheckBox* reopen_last_;
    QDialogButtonBox* buttons_;
};

}  // namespace quorvane
