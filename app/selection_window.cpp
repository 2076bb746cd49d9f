/*
 * Shows the pairing systems in a list beside a description of the current one, and ends in one of
 * two signals. A change of the current item runs _on_current_changed, which fills the description,
 * remembers the system and enables the proceed button. Proceeding emits the remembered system,
 * while opening a file emits the loaded tournament. Either way the window closes itself
 * afterwards, and what follows is left to whoever is connected.
 */
#include "app/selection_window.h"

#include "app/i18n.h"
#include "app/widgets/open_action.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Each item carries its system's key.
constexpr int KEY_ROLE = Qt::UserRole;

}  // namespace

SelectionWindow::SelectionWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(i18n::tr("Tournament Pairing Software — choose a pairing system"));
    setMinimumSize(720, 480);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(build_list_panel());
    layout->addWidget(build_description_panel(), 1);
    setCentralWidget(central);

    // Comes after both panels are built, because the change signal it sets off writes to the
    // description and the proceed button. The window thus opens with the first system described
    // and ready to proceed.
    system_list->setCurrentRow(0);
}

QWidget* SelectionWindow::build_list_panel() {
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    // 270 pixels, wider only when a translated label would not fit.
    panel->setMinimumWidth(270);
    // With a fixed horizontal policy the panel stays at its preferred width, and the description,
    // added with stretch 1, takes the rest.
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    auto* title = new QLabel(i18n::tr("Select a pairing system"), panel);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(11);
    title->setFont(font);
    layout->addWidget(title);

    system_list = new QListWidget(panel);
    system_list->setObjectName("system_list");
    system_list->setAlternatingRowColors(true);
    system_list->setSpacing(2);
    for (const PairingSystem& system : PAIRING_SYSTEMS) {
        auto* item = new QListWidgetItem(system_name(system.key), system_list);
        item->setData(KEY_ROLE, QString::fromStdString(system.key));
    }
    // Measured once the items are in, as the widest one decides. The frame and scroll bar are
    // added so neither cuts into the text: a 200 pixel item, a 1 pixel frame and a 15 pixel bar
    // would give 217.
    system_list->setMinimumWidth(system_list->sizeHintForColumn(0) + 2 * system_list->frameWidth() +
                                 system_list->verticalScrollBar()->sizeHint().width());
    layout->addWidget(system_list, 1);

    proceed_button = new QPushButton(i18n::tr("Proceed →"), panel);
    proceed_button->setObjectName("proceed_button");
    proceed_button->setFixedHeight(36);
    // Stays off until _on_current_changed has found a system.
    proceed_button->setEnabled(false);
    layout->addWidget(proceed_button);

    auto* separator = new QFrame(panel);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);

    auto* open_button = new QPushButton(i18n::tr("Open an existing tournament…"), panel);
    open_button->setObjectName("open_button");
    open_button->setFixedHeight(36);
    layout->addWidget(open_button);

    connect(system_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { _on_current_changed(current); });
    connect(proceed_button, &QPushButton::clicked, this, &SelectionWindow::_on_proceed);
    connect(open_button, &QPushButton::clicked, this, &SelectionWindow::_on_open);
    return panel;
}

QWidget* SelectionWindow::build_description_panel() {
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 10, 10, 10);
    description = new QTextBrowser(panel);
    description->setObjectName("description");
    description->setReadOnly(true);
    // A clicked link must not replace the description with the page it points to.
    description->setOpenLinks(false);
    // The example tables line up only in a fixed-pitch font, whatever the platform's default.
    description->document()->setDefaultStyleSheet("pre { font-family: monospace; }");
    layout->addWidget(description);
    return panel;
}

// The item is null when the list has no current one. Then, as for an unknown key, the earlier
// description and selection stay as they are.
void SelectionWindow::_on_current_changed(QListWidgetItem* item) {
    const PairingSystem* entry = item ? system_by_key(item->data(KEY_ROLE).toString().toStdString()) : nullptr;
    if (!entry) return;
    // The default style sheet applies only to HTML set after it, which is why the panel installs
    // it on building and the text comes here.
    description->setHtml(describe(*entry));
    // Only the pointer is kept, so the entry has to outlive this window.
    selection = entry;
    proceed_button->setEnabled(true);
}

void SelectionWindow::_on_proceed() {
    if (!selection) return;
    // Emitted before closing, so a directly connected slot has already run when this window goes.
    emit system_selected(*selection);
    close();
}

void SelectionWindow::_on_open() {
    auto [loaded, tournament] = openAction(this);
    // A cancelled or failed opening leaves this window up for another choice.
    if (!loaded || !tournament) return;
    emit tournament_loaded(*tournament);
    close();
}

}  // namespace quorvane
