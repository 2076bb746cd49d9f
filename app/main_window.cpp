/*
 * Runs the main window: a toolbar, a content area and the tournament shown in it. The tournament
 * lives in editor_; the view built on it is made anew by show_view() when another view, theme or
 * language is chosen or the editor replays a change. New, Open and the recent files all end in
 * _on_tournament_ready(), which replaces the editor and ties the title, save banner and undo
 * buttons to it. may_let_go() comes first wherever unsaved changes could be dropped. Toolbar
 * labels are hidden in steps as the window narrows, from widths measured while all labels are
 * shown.
 */
#include "app/main_window.h"

#include "app/dialogs/print_choice.h"
#include "app/dialogs/settings_dialog.h"
#include "app/export.h"
#include "app/i18n.h"
#include "app/publishing_tools.h"
#include "app/recent_files.h"
#include "app/selection_window.h"
#include "app/theme/theme.h"
#include "app/tournament_setup_window.h"
#include "app/views/crosstable_view.h"
#include "app/views/pairing_view.h"
#include "app/views/players_view.h"
#include "app/views/rounds_view.h"
#include "app/views/standings_view.h"
#include "app/widgets/icons.h"
#include "app/widgets/open_action.h"
#include "app/widgets/resources.h"
#include "app/widgets/toolbar_button.h"
#include "app/widgets/window_sizing.h"
#include "pairing_engine/errors.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QUiLoader>
#include <QUndoGroup>
#include <QUndoStack>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// One toolbar button: where it goes, what it shows, what it does.
struct ToolbarEntry {
    // Also the key into toolbar_texts() and the two button lists below, so a rename has to be made
    // in all of them; a name missing from toolbar_texts() gets empty texts.
    const char* name;
    // Object name of a layout in main.ui. build_toolbar() uses the layout it finds without a null
    // check, so the form must contain it.
    const char* layout;
    const char* icon;
    // A plain function pointer: the lambdas in the table capture nothing and receive the window as
    // their argument.
    void (*action)(Ui&);
};

const ToolbarEntry TOOLBAR[] = {
    {"New", "horizontalLayout", "new.svg", [](Ui& ui) { ui.new_tournament(); }},
    {"Open", "horizontalLayout", "open.svg", [](Ui& ui) { ui.open(); }},
    {"Save", "horizontalLayout", "save.svg", [](Ui& ui) { ui.save(); }},
    {"Players", "horizontalLayout_2", "players.png", [](Ui& ui) { ui.players(); }},
    {"Standings", "horizontalLayout_2", "stand.png", [](Ui& ui) { ui.standings(); }},
    {"Crosstable", "horizontalLayout_2", "crosstable.svg", [](Ui& ui) { ui.crosstable(); }},
    {"Rounds", "horizontalLayout_2", "rounds.png", [](Ui& ui) { ui.rounds(); }},
    {"Pairing", "horizontalLayout_2", "pairing.png", [](Ui& ui) { ui.pairing(); }},
    {"Settings", "horizontalLayout_3", "settings.svg", [](Ui& ui) { ui.settings(); }},
    {"Print", "horizontalLayout_3", "print.svg", [](Ui& ui) { ui.printing(); }},
};

// These lose their labels first: in "views" mode they show only icons while the view buttons keep
// their text.
const QStringList SECONDARY_BUTTONS = {"New", "Open", "Save", "Settings", "Print"};
// Enabled only while a tournament is shown.
const QStringList TOURNAMENT_BUTTONS = {"Save",   "Standings", "Crosstable", "Players",
                                        "Rounds", "Pairing",   "Print",      "Settings"};

struct ToolbarTexts {
    QString label;
    QString tooltip;
};

// The buttons' texts in the active language, by object name.
QMap<QString, ToolbarTexts> toolbar_texts() {
    // Built on each call so that tr() answers in the language in force; a static map would keep
    // the texts of the first one.
    return {
        {"New", {i18n::tr("New"), i18n::tr("Start a new tournament")}},
        {"Open", {i18n::tr("Open"), i18n::tr("Open an existing tournament")}},
        {"Save", {i18n::tr("Save"), i18n::tr("Save the tournament")}},
        {"Players", {i18n::tr("Players"), i18n::tr("The entry list")}},
        {"Standings", {i18n::tr("Standings"), i18n::tr("Standings with tie-breaks")}},
        {"Crosstable",
         {i18n::tr("Cross-table"), i18n::tr("Cross-table: colours and results, round by round")}},
        {"Rounds", {i18n::tr("Rounds"), i18n::tr("Rounds played, and corrections")}},
        {"Pairing", {i18n::tr("Pair next round"), i18n::tr("Pair the next round")}},
        {"Settings", {i18n::tr("Settings"), i18n::tr("Tournament settings")}},
        {"Print", {i18n::tr("Print"), i18n::tr("Print one report: the one this view shows, or another")}},
    };
}

// The label column of a tournament's title: "round 2 of 7", "?" for no plan.
QString round_progress(const Tournament& tournament) {
    // A missing plan reads as 0, and a plan that is not positive shows as "?": before the first
    // round this gives "round 0 of ?".
    const long long planned = int_or(member(tournament.get_info(), "rounds"), 0);
    return i18n::fill(i18n::tr("round %s of %s"),
                      {QString::number(tournament.played_rounds()),
                       planned > 0 ? QString::number(planned) : QStringLiteral("?")});
}

}  // namespace

// The order matters: load_form() supplies the layouts and content_ that the later steps look up or
// place things beside, and the tournament comes last because adopting it uses the undo group, the
// banner and the publishing tools.
Ui::Ui(std::optional<Tournament> tournament) {
    load_form();
    setWindowIcon(application_icon());
    fit_to_screen(*this);
    build_toolbar();
    build_save_banner();
    build_shortcuts();
    publishing_tools = new PublishingTools(this, findChild<QHBoxLayout*>("horizontalLayout_3"),
                                           qobject_cast<QBoxLayout*>(centralWidget()->layout()), content_);
    retranslateUi(this);
    changeEnableOnButtons(false);
    retranslateUi(this);
    // The desktop changed its appearance under "Match the system": the views pick their colours anew.
    connect(&theme::DesktopWatch::instance(), &theme::DesktopWatch::repainted, this, [this] {
        restyle_icons();
        show_view(current_view_);
    });
    if (tournament)
        _on_tournament_ready(*tournament);
}

Ui::~Ui() = default;

// ---- Construction -----------------------------------------------------------

void Ui::load_form() {
    QFile form(resource_path({"UI", "main.ui"}));
    if (!form.open(QIODevice::ReadOnly))
        throw Error("cannot read " + form.fileName().toStdString());
    QUiLoader loader;
    // Only the central widget is kept. The rest of the loaded window is deleted with this pointer,
    // which is why takeCentralWidget() has to detach that widget first.
    std::unique_ptr<QWidget> loaded(loader.load(&form));
    auto* loaded_window = qobject_cast<QMainWindow*>(loaded.get());
    // The cast is null both when the loader returned nothing and when the form's top widget is not
    // a main window.
    if (!loaded_window)
        throw Error("not a main-window form: " + form.fileName().toStdString());
    setCentralWidget(loaded_window->takeCentralWidget());
    // The search starts from this window, so it finds the form's children only once the central
    // widget has been moved here.
    content_ = findChild<QFrame*>("frame_2");
    content_layout_ = findChild<QHBoxLayout*>("horizontalLayout_5");
}

void Ui::build_toolbar() {
    for (const char* frame : {"frame_3", "frame_4", "frame_5"}) {
        auto* group = findChild<QFrame*>(frame);
        QSizePolicy policy = group->sizePolicy();
        // The three toolbar groups may grow sideways; their vertical policy stays as the form sets
        // it.
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        group->setSizePolicy(policy);
    }
    const QMap<QString, ToolbarTexts> texts = toolbar_texts();
    for (const ToolbarEntry& entry : TOOLBAR) {
        auto* layout = findChild<QHBoxLayout*>(entry.layout);
        // Converted to QString because comparing two const char* would compare addresses, not
        // text. The expanding spacer sets Pairing apart from the other view buttons.
        if (QString(entry.name) == "Pairing")
            layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        ToolbarButton* button = create_button(layout->parentWidget(), entry.name, layout);
        button->setText(texts[entry.name].label);
        button->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
        button->setMinimumHeight(30);
        set_toolbar_icon(button, entry.icon);
        connect(button, &QPushButton::clicked, this, [this, action = entry.action] { action(*this); });
        _toolbar_buttons.append(button);
        if (SECONDARY_BUTTONS.contains(entry.name))
            _toolbar_secondary.insert(button);
        // Done inside the loop so that the arrow is added after Open and before Save is created.
        if (QString(entry.name) == "Open")
            build_recent_files_button(layout);
    }
    build_undo_buttons(findChild<QHBoxLayout*>("horizontalLayout"));
    auto* last_group = findChild<QHBoxLayout*>("horizontalLayout_3");
    build_theme_button(last_group);
    restyle_icons();
    // The full labels are kept here because the narrower modes empty the buttons' own text.
    for (QPushButton* button : _toolbar_buttons)
        _toolbar_labels[button] = button->text();
    // Earlier widths no longer fit the new buttons. The mode is "full" because all labels are set
    // now, and _update_toolbar_labels() measures only in that mode.
    _toolbar_widths.reset();
    _toolbar_mode = "full";
    build_language_selector(last_group);
}

// A monochrome icon is only noted here and gets drawn by restyle_icons(), in a colour that suits
// the theme. Other icons keep their own colours and are set at once. A missing file leaves the
// button as it is.
void Ui::set_toolbar_icon(QPushButton* button, const QString& file) {
    const QString path = resource_path({"icons", file});
    if (!QFileInfo(path).isFile())
        return;
    if (MONOCHROME_ICONS.contains(file))
        _tinted_icons[button] = path;
    else
        button->setIcon(QIcon(path));
}

// The button takes its text, tooltip and enabled state from the action. It is added to file_tools_
// so that _measure_toolbar() counts its width.
QToolButton* Ui::add_tool_button(QLayout* layout, const char* name, QAction* action, const QString& icon) {
    auto* button = new QToolButton(layout->parentWidget());
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    button->setMinimumHeight(30);
    const QString path = resource_path({"icons", icon});
    if (QFileInfo(path).isFile()) _tinted_icons[button] = path;
    layout->addWidget(button);
    file_tools_.append(button);
    return button;
}

// Undo and Redo follow whichever tournament is shown; their keys work in every view.
void Ui::build_undo_buttons(QLayout* layout) {
    // The group's actions work on its active stack and are disabled while there is none, so they
    // can be built before a tournament is open.
    undo_group_ = new QUndoGroup(this);
    undo_action = undo_group_->createUndoAction(this);
    undo_action->setObjectName("undo_action");
    undo_action->setShortcut(QKeySequence::Undo);
    redo_action = undo_group_->createRedoAction(this);
    redo_action->setObjectName("redo_action");
    redo_action->setShortcuts({QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z), QKeySequence(Qt::CTRL + Qt::Key_Y)});
    // Adding the actions to the window ties their shortcuts to the window itself and not to the
    // buttons alone.
    addAction(undo_action);
    addAction(redo_action);
    add_tool_button(layout, "Undo", undo_action, "undo.svg");
    add_tool_button(layout, "Redo", redo_action, "redo.svg");
}

// A narrow arrow beside Open: the menu of the tournaments opened last.
void Ui::build_recent_files_button(QLayout* layout) {
    recent_button_ = new QToolButton(layout->parentWidget());
    recent_button_->setObjectName("recent_files");
    recent_button_->setArrowType(Qt::DownArrow);
    recent_button_->setPopupMode(QToolButton::InstantPopup);
    recent_button_->setMinimumHeight(30);
    recent_menu_ = new QMenu(recent_button_);
    recent_menu_->setObjectName("recent_files_menu");
    recent_button_->setMenu(recent_menu_);
    // Filled each time the menu opens, so files moved or deleted since the last time show up as
    // not found.
    connect(recent_menu_, &QMenu::aboutToShow, this, &Ui::fill_recent_files_menu);
    layout->addWidget(recent_button_);
}

// A file no longer where it was is listed greyed with a word; the list can be cleared.
void Ui::fill_recent_files_menu() {
    recent_menu_->clear();
    const QStringList paths = recent::files();
    for (const QString& path : paths) {
        const QFileInfo file(path);
        QAction* action = recent_menu_->addAction(
            file.isFile() ? file.fileName() : i18n::fill(i18n::tr("%s — not found"), {file.fileName()}));
        action->setToolTip(QDir::toNativeSeparators(path));
        action->setEnabled(file.isFile());
        // The path is captured by value because the action outlives this loop.
        connect(action, &QAction::triggered, this, [this, path] { open_recent(path); });
    }
    // With nothing to list, a disabled line stands in and the early return leaves out "Clear the
    // list".
    if (paths.isEmpty()) {
        recent_menu_->addAction(i18n::tr("No tournament opened yet"))->setEnabled(false);
        return;
    }
    recent_menu_->addSeparator();
    connect(recent_menu_->addAction(i18n::tr("Clear the list")), &QAction::triggered, this, [] {
        for (const QString& path : recent::files())
            recent::forget(path);
    });
}

// A strip above the content area that says the file is behind, until a save succeeds.
void Ui::build_save_banner() {
    save_banner = new QFrame(centralWidget());
    save_banner->setObjectName("save_banner");
    // The rules name the object, so the background does not spread to other frames. Background and
    // text colour are set together, so the text stays readable whatever the theme's text colour
    // is.
    save_banner->setStyleSheet(QStringLiteral("QFrame#save_banner { background-color: #f3c969; }"
                                              "QFrame#save_banner QLabel { color: #1d1d1d; }"));
    auto* row = new QHBoxLayout(save_banner);
    save_banner_text_ = new QLabel(save_banner);
    save_banner_text_->setObjectName("save_banner_text");
    save_banner_text_->setWordWrap(true);
    row->addWidget(save_banner_text_, 1);
    auto* save_elsewhere = new QPushButton(save_banner);
    // retranslateUi() finds the button by this name and gives it its text; none is set here.
    save_elsewhere->setObjectName("save_banner_button");
    row->addWidget(save_elsewhere);
    connect(save_elsewhere, &QPushButton::clicked, this, [this] { save_as(); });
    // Inserting at the index of content_ pushes the content area down one place and puts the strip
    // directly above it.
    if (auto* column = qobject_cast<QVBoxLayout*>(centralWidget()->layout()))
        column->insertWidget(column->indexOf(content_), save_banner);
    save_banner->hide();
}

// The usual keys of a document window; Print and Save As act on the tournament shown.
void Ui::build_shortcuts() {
    struct Shortcut {
        QKeySequence keys;
        void (*action)(Ui&);
    };
    const Shortcut shortcuts[] = {
        {QKeySequence::New, [](Ui& ui) { ui.new_tournament(); }},
        {QKeySequence::Open, [](Ui& ui) { ui.open(); }},
        {QKeySequence::Save, [](Ui& ui) { ui.save(); }},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_S), [](Ui& ui) { ui.save_as(); }},
        {QKeySequence::Print, [](Ui& ui) { ui.printing(); }},
    };
    for (const Shortcut& shortcut : shortcuts) {
        auto* action = new QAction(this);
        action->setShortcut(shortcut.keys);
        // The function pointer is copied into the lambda because the shortcuts array is gone once
        // this method returns.
        connect(action, &QAction::triggered, this, [this, act = shortcut.action] { act(*this); });
        addAction(action);
    }
}

// Reached through the editor's save_failed signal. The title is renewed too, since it adds "not
// saved" to the file name after a failed save. The banner stays until the editor reports a save or
// another tournament is adopted.
void Ui::show_save_failure(const QString& message) {
    save_banner_text_->setText(i18n::fill(
        i18n::tr("The tournament could not be written to its file: %s. Nothing is lost while this window "
                 "stays open; save it to another file to keep it safe."),
        {message}));
    save_banner->show();
    renew_title();
}

void Ui::build_theme_button(QLayout* layout) {
    theme_button = new QToolButton(layout->parentWidget());
    theme_button->setObjectName("Theme");
    theme_button->setPopupMode(QToolButton::InstantPopup);
    theme_button->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    theme_button->setMinimumHeight(30);
    theme_button->setAutoRaise(false);
    const QString icon = resource_path({"icons", "theme.svg"});
    if (QFileInfo(icon).isFile())
        _tinted_icons[theme_button] = icon;
    else
        theme_button->setText(QStringLiteral("◑"));
    auto* menu = new QMenu(theme_button);
    theme_group_ = new QActionGroup(menu);
    theme_group_->setExclusive(true);
    for (const auto& theme_entry : theme::THEMES) {
        const QString key = QString::fromUtf8(theme_entry.key);
        // Created without text: retranslateUi() fills in the labels through theme_actions, in the
        // active language.
        QAction* action = menu->addAction(QString());
        action->setCheckable(true);
        action->setData(key);
        action->setActionGroup(theme_group_);
        action->setChecked(key == theme::current());
        // triggered comes from the user's choice and not from setChecked(), so change_theme() can
        // renew the check marks without calling itself.
        connect(action, &QAction::triggered, this, [this, key] { change_theme(key); });
        theme_actions[key] = action;
    }
    theme_button->setMenu(menu);
    layout->addWidget(theme_button);
}

void Ui::build_language_selector(QLayout* layout) {
    combo = new QComboBox(layout->parentWidget());
    combo->setObjectName("Language");
    for (const auto& language : i18n::LANGUAGES)
        combo->addItem(QString::fromUtf8(language.name), QString::fromUtf8(language.code));
    // findData() gives -1 for a code not in the list, and the first language is then selected.
    const int current = combo->findData(i18n::current());
    combo->setCurrentIndex(current < 0 ? 0 : current);
    // Connected only after the list is filled and its entry selected; otherwise those steps would
    // run change_func() and store a language nobody chose.
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &Ui::change_func);
    layout->addWidget(combo);
}

// ---- Title, texts, enabling -------------------------------------------------

// "City Open (round 2 of 7) — city-open.json — Quorvane": the event, its file, the program.
QString Ui::window_title() const {
    // The parts depend on the state. Without a tournament the title is just "Quorvane"; an unnamed
    // one without a file gives "not saved — Quorvane"; after a failed save the file part reads
    // "city-open.json (not saved)".
    QStringList parts;
    if (editor_) {
        const std::string name = text_or(member(editor_->tournament().get_info(), "name"), "");
        if (!name.empty())
            parts << i18n::fill(QStringLiteral("%s (%s)"),
                                {QString::fromStdString(name), round_progress(editor_->tournament())});
        const QString file = QFileInfo(QString::fromStdString(editor_->path())).fileName();
        if (file.isEmpty())
            parts << i18n::tr("not saved");
        else if (editor_->last_save_failed())
            parts << i18n::fill(QStringLiteral("%s (%s)"), {file, i18n::tr("not saved")});
        else
            parts << file;
    }
    parts << QStringLiteral("Quorvane");
    return parts.join(QStringLiteral(" — "));
}

void Ui::renew_title() {
    setWindowTitle(window_title());
}

void Ui::retranslateUi(QMainWindow* window) {
    window->setWindowTitle(window_title());
    const QMap<QString, ToolbarTexts> texts = toolbar_texts();
    _toolbar_labels.clear();
    for (QPushButton* button : _toolbar_buttons)
        _toolbar_labels[button] = texts[button->objectName()].label;
    // The labels have new lengths, so the old widths are dropped. Full mode has to be applied
    // before _update_toolbar_labels(), which measures only then and afterwards narrows the labels
    // again if the window is too small.
    _toolbar_widths.reset();
    _apply_toolbar_mode("full");
    _update_toolbar_labels();
    for (QPushButton* button : _toolbar_buttons)
        button->setToolTip(texts[button->objectName()].tooltip);
    if (undo_action) {
        undo_action->setText(i18n::tr("Undo"));
        undo_action->setToolTip(i18n::tr("Undo the last change (Ctrl+Z)"));
        redo_action->setText(i18n::tr("Redo"));
        redo_action->setToolTip(i18n::tr("Redo the change just undone (Ctrl+Shift+Z)"));
    }
    if (save_banner)
        save_banner->findChild<QPushButton*>("save_banner_button")->setText(i18n::tr("Save as…"));
    if (recent_button_)
        recent_button_->setToolTip(i18n::tr("Recent files"));
    if (publishing_tools) publishing_tools->retranslate();
    if (!theme_actions.isEmpty()) {
        for (auto action = theme_actions.begin(); action != theme_actions.end(); ++action)
            action.value()->setText(i18n::tr(theme::theme_label(action.key()).toUtf8().constData()));
        theme_button->setToolTip(i18n::fill(
            QStringLiteral("%s: %s"),
            {i18n::tr("Colour theme"),
             i18n::tr(theme::theme_label(theme::current()).toUtf8().constData())}));
    }
}

// New and Open are not in TOURNAMENT_BUTTONS and stay usable without a tournament.
void Ui::changeEnableOnButtons(bool enabled) {
    for (QPushButton* button : _toolbar_buttons)
        if (TOURNAMENT_BUTTONS.contains(button->objectName()))
            button->setEnabled(enabled);
    if (publishing_tools) publishing_tools->set_enabled(enabled);
}

// ---- Adoption and views -----------------------------------------------------

void Ui::_on_tournament_ready(const Tournament& tournament) {
    // The previous tournament outlives the view built on it.
    std::unique_ptr<TournamentEditor> previous = std::move(editor_);
    // The old editor, now in a local variable, is destroyed on return, after show_view() at the
    // end has replaced the view that was built on it.
    editor_ = std::make_unique<TournamentEditor>(tournament);
    connect(editor_.get(), &TournamentEditor::changed, this, &Ui::renew_title);
    connect(editor_.get(), &TournamentEditor::replayed, this, [this] {
        // Read before show_view() destroys the current view; the new view is then put back at the
        // same position. Without a view the position is -1.
        const int position = view_ ? view_->position() : -1;
        show_view(current_view_)->return_to(position);
    });
    connect(editor_.get(), &TournamentEditor::save_failed, this, &Ui::show_save_failure);
    connect(editor_.get(), &TournamentEditor::saved, save_banner, &QWidget::hide);
    connect(editor_.get(), &TournamentEditor::saved, this, &Ui::renew_title);
    // Adding a stack does not make it the active one; the second call is what points Undo and Redo
    // at this tournament.
    undo_group_->addStack(editor_->undo_stack());
    undo_group_->setActiveStack(editor_->undo_stack());
    // The banner may still be showing a failure of the previous tournament.
    save_banner->hide();
    publishing_tools->follow(editor_.get());
    // A tournament without a file has no path to list among the recent ones.
    if (!editor_->path().empty())
        recent::remember(QString::fromStdString(editor_->path()));
    changeEnableOnButtons(true);
    renew_title();
    show_view("players");
}

void Ui::clear_the_main_frame() {
    // Counts down because takeAt() closes the gap: going up, each removal would shift the next
    // item into the index just passed.
    for (int i = content_layout_->count() - 1; i >= 0; --i) {
        // takeAt() hands the item to the caller, and deleting an item does not delete its widget,
        // so both are deleted here.
        QLayoutItem* item = content_layout_->takeAt(i);
        if (QWidget* widget = item->widget())
            delete widget;
        delete item;
    }
}

// Returns null and changes nothing without a tournament, so the theme and language handlers may
// call it at any time. Otherwise the old widgets are removed before the new view is set up in the
// same layout.
View* Ui::show_view(const QString& name) {
    if (!editor_)
        return nullptr;
    // Remembered so that later rebuilds show the same view. Callers may pass current_view_ itself;
    // assigning it to itself does no harm.
    current_view_ = name;
    clear_the_main_frame();
    if (name == "pairing")
        view_ = std::make_unique<Pairing>(*editor_);
    else if (name == "rounds")
        view_ = std::make_unique<Rounds>(*editor_);
    else if (name == "standings")
        view_ = std::make_unique<Standings>(*editor_);
    else if (name == "crosstable")
        view_ = std::make_unique<Crosstable>(*editor_);
    else  // any other name: the entry list
        view_ = std::make_unique<Player>(*editor_);
    view_->setupGUI(content_, content_layout_);
    return view_.get();
}

void Ui::players() { show_view("players"); }
void Ui::standings() { show_view("standings"); }
void Ui::crosstable() { show_view("crosstable"); }
void Ui::rounds() { show_view("rounds"); }
void Ui::pairing() { show_view("pairing"); }

// ---- Files ------------------------------------------------------------------

void Ui::new_tournament() {
    if (!may_let_go())
        return;
    auto* selection = new SelectionWindow;
    if (selection_)
        selection_->deleteLater();
    // The earlier selection window is released with deleteLater(), so code of it that is still
    // running can finish first.
    selection_ = selection;
    connect(selection, &SelectionWindow::system_selected, this, &Ui::_on_system_selected);
    // A file loaded in the selection window is adopted directly; choosing a system goes through
    // the setup window first.
    connect(selection, &SelectionWindow::tournament_loaded, this, &Ui::_on_tournament_ready);
    fit_to_screen(*selection);
}

void Ui::_on_system_selected(const PairingSystem& system) {
    auto* setup = new TournamentSetupWindow(system);
    if (setup_)
        setup_->deleteLater();
    setup_ = setup;
    connect(setup, &TournamentSetupWindow::tournament_ready, this, &Ui::_on_tournament_ready);
    // Going back runs new_tournament() again, with its question about unsaved changes, and makes a
    // fresh selection window.
    connect(setup, &TournamentSetupWindow::back_requested, this, &Ui::new_tournament);
    fit_to_screen(*setup);
}

void Ui::open() {
    if (!may_let_go())
        return;
    auto [loaded, tournament] = openAction(this);
    if (loaded)
        _on_tournament_ready(*tournament);
}

void Ui::open_recent(const QString& path) {
    if (!may_let_go())
        return;
    auto [loaded, tournament] = open_path(this, path);
    if (loaded)
        _on_tournament_ready(*tournament);
}

// Returns the path written, or nothing when there is no tournament, the file dialog is cancelled
// or writing fails. may_let_go() relies on this to tell whether the changes are on disk.
std::optional<QString> Ui::save() {
    if (!editor_)
        return std::nullopt;
    if (editor_->path().empty())
        return save_as();
    return write_to(editor_->path());
}

std::optional<QString> Ui::save_as() {
    if (!editor_)
        return std::nullopt;
    const std::string current = editor_->path();
    const std::string name = text_or(member(editor_->tournament().get_info(), "name"), "");
    // The dialog proposes the current file, else the event's name, else "tournament": an unsaved
    // event called "City Open" suggests "City Open".
    const QString suggested = !current.empty() ? QString::fromStdString(current)
                              : name.empty()   ? QStringLiteral("tournament")
                                               : QString::fromStdString(name);
    const QString chosen = QFileDialog::getSaveFileName(this, i18n::tr("Save tournament"), suggested,
                                                        i18n::tr(FILTER), nullptr, QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return std::nullopt;
    return write_to(chosen.toStdString());
}

std::optional<QString> Ui::write_to(const std::string& path) {
    try {
        // save_to() returns the path it wrote, and that one, not the path asked for, goes into the
        // recent files and back to the caller.
        const std::string written = editor_->save_to(path);
        recent::remember(QString::fromStdString(written));
        renew_title();
        return QString::fromStdString(written);
    } catch (const std::exception& failure) {
        // Renewed on failure as well, because the title depends on last_save_failed().
        renew_title();
        QMessageBox::warning(this, i18n::tr("Could not save"), QString::fromStdString(failure.what()));
        return std::nullopt;
    }
}

void Ui::autosave() {
    renew_title();
    if (editor_)
        editor_->autosave();
}

void Ui::settings() {
    if (!editor_)
        return;
    SettingsDialog dialog(this, editor_->tournament());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Set directly and not inside apply(), since it concerns which file to reopen and not the
    // tournament's own data.
    recent::set_reopen_last(dialog.reopens_last_tournament());
    // The dialog was built on the editor's tournament, so the lambda ignores its argument. Going
    // through the editor lets it take part in the change instead of finding its tournament
    // altered.
    editor_->apply([&dialog](Tournament&) { dialog.apply(); });
}

void Ui::printing() {
    if (!editor_)
        return;
    const Tournament& tournament = editor_->tournament();
    // The report of the view on screen is passed as the proposal; no report back means nothing is
    // printed.
    const std::optional<std::string> report = choose_report(this, tournament, report_of_view(current_view_, tournament));
    if (!report)
        return;
    print_html(this, printed_document(tournament, *report), printed_title(tournament, *report));
}

// True means the caller may replace or close the tournament. Discard gives true without saving,
// Cancel gives false, and Save gives true only when a file was really written, so cancelling the
// file dialog also stops the caller.
bool Ui::may_let_go() {
    if (!editor_ || !editor_->has_unsaved_changes())
        return true;
    const QString question =
        editor_->path().empty()
            ? i18n::tr("This tournament has not been saved to a file yet. Save it now?")
            : i18n::tr("The latest changes could not be written to the tournament's file. Save the tournament now?");
    const auto answer = QMessageBox::question(this, i18n::tr("Unsaved tournament"), question,
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (answer == QMessageBox::Discard)
        return true;
    if (answer != QMessageBox::Save)
        return false;
    // After a failed save the known path is the one that did not work, so another file is asked
    // for instead of trying it again.
    return (editor_->path().empty() || editor_->last_save_failed() ? save_as() : save()).has_value();
}

void Ui::closeEvent(QCloseEvent* event) {
    if (may_let_go())
        event->accept();
    else
        event->ignore();
}

// ---- Appearance and language ------------------------------------------------

void Ui::change_theme(const QString& key) {
    theme::apply(key, nullptr, true);
    // The check marks follow the theme reported as in force, not the key that was asked for.
    const QString in_force = theme::current();
    for (auto action = theme_actions.begin(); action != theme_actions.end(); ++action)
        action.value()->setChecked(action.key() == in_force);
    // The theme must already be applied here, as the icon colour is taken from the window. The
    // texts follow because the theme button's tooltip names the theme.
    restyle_icons();
    retranslateUi(this);
    show_view(current_view_);
}

void Ui::change_func(int index) {
    const QString code = combo->itemData(index).toString();
    // An index of -1, when nothing is selected, has no data and so gives an empty code.
    if (code.isEmpty())
        return;
    i18n::install(code, nullptr, true);
    retranslateUi(this);
    show_view(current_view_);
}

// Draws the noted icons again from their files in the current colour, so it has to run after each
// change of theme.
void Ui::restyle_icons() {
    const QColor colour = icon_colour(*this);
    for (auto control = _tinted_icons.begin(); control != _tinted_icons.end(); ++control) {
        const QIcon icon = monochrome_icon(control.value(), colour);
        // Undo and Redo take their icon from their actions, which would put back an empty one.
        if (auto* tool = qobject_cast<QToolButton*>(control.key()); tool && tool->defaultAction())
            tool->defaultAction()->setIcon(icon);
        else if (auto* button = qobject_cast<QAbstractButton*>(control.key()))
            button->setIcon(icon);
    }
}

// ---- Toolbar label modes ----------------------------------------------------

bool Ui::_shows_label(QPushButton* button, const QString& mode) const {
    // "full" labels all buttons, "views" all but the secondary ones, and any other mode none.
    if (mode == "full")
        return true;
    if (mode == "views")
        return !_toolbar_secondary.contains(button);
    return false;
}

void Ui::_apply_toolbar_mode(const QString& mode) {
    _toolbar_mode = mode;
    for (QPushButton* button : _toolbar_buttons)
        button->setText(_shows_label(button, mode) ? _toolbar_labels.value(button) : QString());
}

ToolbarWidths Ui::_measure_toolbar() const {
    // Allows 8 pixels for each toolbar button and tool and for 5 more: ten buttons with Undo and
    // Redo give 8 * (10 + 2 + 5) = 136, before the widths of the tools and selectors are added.
    int fixed = 8 * (_toolbar_buttons.size() + file_tools_.size() + 5);
    for (const QToolButton* tool : file_tools_)
        fixed += tool->sizeHint().width();
    if (combo)
        fixed += combo->sizeHint().width();
    if (theme_button)
        fixed += theme_button->sizeHint().width();
    ToolbarWidths widths;
    for (const QString& mode : TOOLBAR_MODES) {
        int width = fixed;
        // Works out each mode without switching to it: a button keeping its label counts with its
        // size hint, one losing it with its minimum. The hints include the labels only while these
        // are set, hence the need for "full" mode.
        for (QPushButton* button : _toolbar_buttons)
            width += _shows_label(button, mode) ? button->sizeHint().width()
                                                : button->minimumSizeHint().width();
        widths[mode] = width;
    }
    return widths;
}

void Ui::_update_toolbar_labels() {
    // A resize can arrive before the toolbar has any labels to fit.
    if (_toolbar_labels.isEmpty())
        return;
    if (!_toolbar_widths) {
        // With labels hidden the size hints would be too small, so measuring waits until
        // retranslateUi() has put the full labels back.
        if (_toolbar_mode != "full")
            return;
        _toolbar_widths = _measure_toolbar();
    }
    const QString chosen = choose_toolbar_mode(*_toolbar_widths, _toolbar_mode, width());
    if (chosen != _toolbar_mode)
        _apply_toolbar_mode(chosen);
}

void Ui::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    _update_toolbar_labels();
}

void Ui::changeEvent(QEvent* event) {
    // The event can also arrive while the window is still being built, before there are buttons to
    // translate.
    if (event->type() == QEvent::LanguageChange && !_toolbar_buttons.isEmpty()) {
        retranslateUi(this);
        // Chosen on another screen (the selection or the wizard): the choice and the view follow.
        if (combo && combo->currentData().toString() != i18n::current()) {
            // Without the blocker, selecting the entry would call change_func(), which installs
            // and stores the language once more.
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(std::max(0, combo->findData(i18n::current())));
            show_view(current_view_);
        }
    }
    QMainWindow::changeEvent(event);
}

}  // namespace quorvane
