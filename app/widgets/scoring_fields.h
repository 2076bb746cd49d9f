// The event's scoring as the arbiter chooses it: 1-½-0, 3-1-0 or his own points for a
// win, a draw and a loss, kept in the tournament's `scoring` map by the codes of a
// report's scoring line.
#pragma once

#include "pairing_engine/json_read.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;

namespace quorvane {

// The points a scoring gives, the pairing-allocated bye's in the event's points.
struct ScoringPoints {
    double win = 1.0, draw = 0.5, loss = 0.0, bye = 1.0;
    bool operator==(const ScoringPoints& other) const;
    bool operator!=(const ScoringPoints& other) const { return !(*this == other); }
};

// What the stored `scoring` map gives, with `bye_points` the bye's value in game points.
ScoringPoints scoring_points(const Json& scoring, double bye_points);

class ScoringFields : public QWidget {
public:
    // `scoring`: the map stored so far (null for none).
    ScoringFields(const Json& scoring, QWidget* parent);

    // The points chosen, the bye counting as the result its game points make it
    // (a win, a draw or a loss under this scoring).
    ScoringPoints chosen(double bye_points) const;
    // The map to store: the given one, untouched, while the points for a win, a draw and a
    // loss stay and so does the bye's value (`stored_bye_points` before, `bye_points` now);
    // null for the standard points; else the given one with W, D, L and P set.
    Json scoring(double bye_points, double stored_bye_points) const;

    QComboBox* preset = nullptr;
    QDoubleSpinBox* win = nullptr;
    QDoubleSpinBox* draw = nullptr;
    QDoubleSpinBox* loss = nullptr;

private:
    // The preset's points go into the boxes, which only a custom scoring lets the arbiter change.
    void show_preset();

    Json stored_;
};

}  // namespace quorvane
