/*
 * Both helpers change a copy of the label's own font and set it back, so family and slant stay;
 * heading_label starts from bold_label's result.
 */
#include "app/widgets/labels.h"

#include <QLabel>

namespace quorvane {

QLabel* bold_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* heading_label(const QString& text, QWidget* parent) {
    QLabel* label = bold_label(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() + 2);
    label->setFont(font);
    return label;
}

}  // namespace quorvane
