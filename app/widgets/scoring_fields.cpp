#include "app/widgets/scoring_fields.h"

#include "app/i18n.h"
#include "pairing_engine/tiebreaks.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace quorvane {

namespace {

constexpr double MAX_POINTS = 10.0;
constexpr double SAME = 1e-9;

enum Preset { CLASSIC, THREE_ONE_ZERO, CUSTOM };

struct WinDrawLoss {
    double win, draw, loss;
};

constexpr WinDrawLoss PRESET_POINTS[] = {{1.0, 0.5, 0.0}, {3.0, 1.0, 0.0}};

bool same(double a, double b) { return std::fabs(a - b) < SAME; }

// A bye worth a whole game point counts as a win, half as a draw, nothing as a loss;
// any other value the same share of a win.
double bye_in_event_points(double bye_points, const WinDrawLoss& points) {
    if (same(bye_points, 1.0)) return points.win;
    if (same(bye_points, 0.5)) return points.draw;
    if (same(bye_points, 0.0)) return points.loss;
    return bye_points * points.win;
}

QDoubleSpinBox* points_box(QWidget* parent, const char* name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0.0, MAX_POINTS);
    box->setSingleStep(0.5);
    box->setDecimals(1);
    return box;
}

}  // namespace

bool ScoringPoints::operator==(const ScoringPoints& other) const {
    return same(win, other.win) && same(draw, other.draw) && same(loss, other.loss) && same(bye, other.bye);
}

ScoringPoints scoring_points(const Json& scoring, double bye_points) {
    const Scoring parsed = parse_scoring(scoring);
    ScoringPoints points;
    points.win = parsed.win_points();
    points.draw = parsed.draw_points();
    points.loss = parsed.loss.value_or(0.0);
    // As the standings count a pairing-allocated bye: P, else W, else the bye's game points.
    points.bye = parsed.pab.value_or(parsed.win.value_or(bye_points));
    return points;
}

ScoringFields::ScoringFields(const Json& scoring, QWidget* parent) : QWidget(parent), stored_(scoring) {
    setObjectName("scoring_fields");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    preset = new QComboBox(this);
    preset->setObjectName("scoring_preset");
    preset->addItem(i18n::tr("1 – ½ – 0 (a win is worth one point)"));
    preset->addItem(i18n::tr("3 – 1 – 0 (a win is worth three points)"));
    preset->addItem(i18n::tr("Custom"));
    preset->setToolTip(i18n::tr("The points of the standings and of the tie-breaks built on them; "
                                "pairing always counts one point for a win and half for a draw."));
    layout->addWidget(preset);

    auto* boxes = new QHBoxLayout;
    win = points_box(this, "win_points");
    draw = points_box(this, "draw_points");
    loss = points_box(this, "loss_points");
    for (const auto& [label, box] : {std::pair{i18n::tr("Win"), win}, std::pair{i18n::tr("Draw"), draw},
                                     std::pair{i18n::tr("Loss"), loss}}) {
        boxes->addWidget(new QLabel(label, this));
        boxes->addWidget(box, 1);
    }
    layout->addLayout(boxes);

    const ScoringPoints stored = scoring_points(scoring, 1.0);
    win->setValue(stored.win);
    draw->setValue(stored.draw);
    loss->setValue(stored.loss);
    int index = CUSTOM;
    for (int candidate : {CLASSIC, THREE_ONE_ZERO}) {
        const WinDrawLoss& points = PRESET_POINTS[candidate];
        if (same(points.win, stored.win) && same(points.draw, stored.draw) && same(points.loss, stored.loss))
            index = candidate;
    }
    preset->setCurrentIndex(index);
    show_preset();
    connect(preset, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { show_preset(); });
}

void ScoringFields::show_preset() {
    const int index = preset->currentIndex();
    if (index != CUSTOM) {
        win->setValue(PRESET_POINTS[index].win);
        draw->setValue(PRESET_POINTS[index].draw);
        loss->setValue(PRESET_POINTS[index].loss);
    }
    for (QDoubleSpinBox* box : {win, draw, loss}) box->setEnabled(index == CUSTOM);
}

ScoringPoints ScoringFields::chosen(double bye_points) const {
    const WinDrawLoss points{win->value(), draw->value(), loss->value()};
    return {points.win, points.draw, points.loss, bye_in_event_points(bye_points, points)};
}

Json ScoringFields::scoring(double bye_points, double stored_bye_points) const {
    const ScoringPoints points = chosen(bye_points);
    const ScoringPoints before = scoring_points(stored_, stored_bye_points);
    if (same(bye_points, stored_bye_points) && same(points.win, before.win) && same(points.draw, before.draw) &&
        same(points.loss, before.loss))
        return stored_;
    // The standard points need no map: the bye keeps its game points.
    const WinDrawLoss& classic = PRESET_POINTS[CLASSIC];
    if (!stored_.is_object() && same(points.win, classic.win) && same(points.draw, classic.draw) &&
        same(points.loss, classic.loss))
        return nullptr;
    Json map = stored_.is_object() ? stored_ : Json::object();
    map["W"] = points.win;
    map["D"] = points.draw;
    map["L"] = points.loss;
    map["P"] = points.bye;
    return map;
}

}  // namespace quorvane
