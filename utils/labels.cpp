#include "utils/labels.h"

#include <QLabel>

namespace quorvane {

QLabel* bold_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace quorvane
