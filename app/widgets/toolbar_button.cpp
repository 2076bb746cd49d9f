#include "app/widgets/toolbar_button.h"

#include <QBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {
constexpr int ICON_PADDING = 22;  // the button's frame and margins around the icon
}

QSize ToolbarButton::minimumSizeHint() const {
    QSize hint = QPushButton::minimumSizeHint();
    const int icon_width = icon().isNull() ? 0 : iconSize().width();
    hint.setWidth(std::min(hint.width(), icon_width + ICON_PADDING));
    return hint;
}

ToolbarButton* create_button(QWidget* parent, const QString& object_name, QBoxLayout* layout) {
    auto* button = new ToolbarButton(parent);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setObjectName(object_name);
    layout->addWidget(button);
    return button;
}

}  // namespace quorvane
