/*
 * Covers what happens around the start: a self-test of the bundled resources, loading a tournament
 * named on the command line, and the succession of first windows. FirstRun holds up to three
 * windows in guarded pointers and links them by signals: selection leads to setup or straight to
 * the main window, and setup leads on to the main window or back to selection. Arguments handed
 * over by a later start enter through open_handed_over, which waits for an open modal dialog to
 * end before it loads anything.
 */
#include "app/startup.h"

#include "app/config.h"
#include "app/i18n.h"
#include "app/main_window.h"
#include "app/selection_window.h"
#include "app/theme/theme.h"
#include "app/tournament_setup_window.h"
#include "formats/trf.h"
#include "app/widgets/open_action.h"
#include "app/widgets/resources.h"
#include "app/widgets/window_sizing.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <iostream>

namespace quorvane {

namespace {

// One inventory line: two spaces, the label padded so values start in column 21.
QString inventory_line(const QString& label, const QString& value) {
    // "settings file" has 13 characters and gets 4 spaces of padding; with the 2 in front and 1
    // behind, the value follows 20 characters. A longer label is not cut but pushes its value to
    // the right.
    return "  " + label.leftJustified(17) + ' ' + value;
}

}  // namespace

int selftest(std::ostream& out) {
    QStringList lines = {"Quorvane self-test"};
    // Problems are collected rather than ending the test at the first, so one run lists them all,
    // and any of them makes the result 1.
    QStringList problems;
    const QString root = resource_root();
    lines << inventory_line("frozen bundle", is_frozen() ? "yes" : "no (source)");
    lines << inventory_line("resource root", root);
    if (QFileInfo(resource_path({"UI", "main.ui"})).isFile())
        lines << inventory_line("UI/main.ui", "found");
    else
        problems << "UI/main.ui is missing from the bundle";
    const QDir icons(resource_path({"icons"}));
    // Counts the direct entries, hidden ones and subfolders included. A missing folder counts as 0
    // and is reported just like an empty one.
    const int icon_entries =
        icons.exists() ? icons.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size()
                       : 0;
    if (icon_entries > 0)
        lines << inventory_line("icons", QString("%1 files").arg(icon_entries));
    else
        problems << "the icons are missing from the bundle";
    for (const auto& language : i18n::LANGUAGES) {
        // The texts passed to tr are English already, so no catalogue is expected for it.
        if (std::string(language.code) == "en")
            continue;
        const QString name = QString::fromUtf8(language.name);
        const int messages = i18n::catalogue(language.code).size();
        if (messages > 0)
            lines << inventory_line(name, QString("%1 messages").arg(messages));
        else
            problems << QString("the %1 catalogue did not load (a hidden import is missing)").arg(name);
    }
    lines << inventory_line("settings file", QString::fromStdString(config::config_path()));
    lines << inventory_line("system theme", theme::system_theme());
    lines << QString();
    for (const QString& problem : problems)
        lines << "PROBLEM: " + problem;
    if (problems.isEmpty())
        lines << "Everything the application needs is present.";
    for (const QString& line : lines)
        out << line.toStdString() << '\n';
    out.flush();
    return problems.isEmpty() ? 0 : 1;
}

int selftest() {
    return selftest(std::cout);
}

// The first argument that is an existing file and no option decides alone: if it fails to load,
// the ones after it are not tried.
std::optional<Tournament> tournament_from_arguments(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument.startsWith('-') || !QFileInfo(argument).isFile())
            continue;
        if (argument.endsWith(QStringLiteral(".trf"), Qt::CaseInsensitive)) {
            // A report opens as a new tournament without a path, as from the Open dialog.
            try {
                return import_trf_file(argument.toStdString());
            } catch (const std::exception& failure) {
                std::cerr << failure.what() << '\n';
                return std::nullopt;
            }
        }
        Tournament tournament;
        // A refusal that holds a value means the load failed, and the value is the message.
        if (const Refusal failure = tournament.load(argument.toStdString())) {
            std::cerr << *failure << '\n';
            return std::nullopt;
        }
        // A file that loads but names no pairing system is turned down too, without a message.
        if (is_empty_value(member(tournament.get_info(), "pairing_system"))) return std::nullopt;
        return tournament;
    }
    return std::nullopt;
}

namespace {

constexpr int MODAL_RETRY_MS = 500;

void bring_to_front(QWidget* window) {
    // Clears only the minimised flag, so a window that was maximised before comes back maximised.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

// Puts a new window into a slot; the one it replaces goes once its signal is done.
template <typename Window>
Window* take_slot(QPointer<Window>& slot, Window* window) {
    if (slot)
        slot->deleteLater();
    // The slot is a QPointer and turns null by itself when its window is deleted, so the tests of
    // the slots elsewhere stay valid.
    slot = window;
    return window;
}

}  // namespace

FirstRun::FirstRun() = default;

// Windows already deleted have left null pointers here, and deleting null does nothing.
FirstRun::~FirstRun() {
    delete selection_;
    delete setup_;
    delete main_;
}

SelectionWindow* FirstRun::selection() const { return selection_; }
TournamentSetupWindow* FirstRun::setup() const { return setup_; }
Ui* FirstRun::main_window() const { return main_; }

void FirstRun::show_selection() {
    auto* selection = take_slot(selection_, new SelectionWindow);
    connect(selection, &SelectionWindow::system_selected, this, &FirstRun::show_setup);
    connect(selection, &SelectionWindow::tournament_loaded, this, &FirstRun::show_main);
    fit_to_screen(*selection);
}

void FirstRun::show_setup(const PairingSystem& system) {
    auto* setup = take_slot(setup_, new TournamentSetupWindow(system));
    connect(setup, &TournamentSetupWindow::tournament_ready, this, &FirstRun::show_main);
    // Going back builds a new selection window, which replaces the earlier one in its slot.
    connect(setup, &TournamentSetupWindow::back_requested, this, &FirstRun::show_selection);
    fit_to_screen(*setup);
}

void FirstRun::show_main(const Tournament& tournament) {
    take_slot(main_, new Ui(tournament));
}

void FirstRun::open_handed_over(const QStringList& arguments) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // The dialog has to be answered first, so it is brought forward and the arguments wait in
        // open_after_dialog.
        bring_to_front(modal);
        open_after_dialog(arguments);
        return;
    }
    if (auto tournament = tournament_from_arguments(arguments)) {
        if (main_) {
            // An existing main window takes the tournament itself, so no second one is made.
            main_->_on_tournament_ready(*tournament);
        } else {
            show_main(*tournament);
            if (selection_)
                selection_->close();
        }
        warn_of_inconsistencies(main_, *tournament);
    }
    // Runs even when the arguments named no tournament, so a plain second start still brings a
    // window forward. The order sets the preference: main window, setup, selection, and only the
    // first visible one is raised.
    for (QWidget* window : {static_cast<QWidget*>(main_.data()), static_cast<QWidget*>(setup_.data()),
                            static_cast<QWidget*>(selection_.data())})
        if (window && window->isVisible()) {
            bring_to_front(window);
            break;
        }
}

// Looks again every 500 ms without raising the dialog each time, which would keep pulling the
// focus to it. Once no modal dialog is left, the arguments take the normal path.
void FirstRun::open_after_dialog(const QStringList& arguments) {
    if (QApplication::activeModalWidget()) {
        // With this object as context, a pending retry is dropped if FirstRun is destroyed first.
        QTimer::singleShot(MODAL_RETRY_MS, this, [this, arguments] { open_after_dialog(arguments); });
        return;
    }
    open_handed_over(arguments);
}

}  // namespace quorvane
