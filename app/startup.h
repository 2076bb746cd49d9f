// Start-up: the self-test, the tournament named on the command line and the
// first screens (selection, setup wizard, main window).
#pragma once

#include "app/pairing_systems.h"
#include "document/tournament.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>
#include <ostream>

namespace quorvane {

class SelectionWindow;
class TournamentSetupWindow;
class Ui;

// Prints the inventory of the data files, catalogues and settings location this
// build finds; 0 when everything is present, 1 otherwise.
int selftest(std::ostream& out);
int selftest();

// The first argument that is no option and names an existing file, loaded;
// nothing when there is none or it is no tournament with a pairing system.
std::optional<Tournament> tournament_from_arguments(const QStringList& arguments);

// The screens shown before the first main window exists, one slot per kind; a
// later window of a kind takes over its slot. Each screen emits its signal
// before it closes, so the next window is already open.
class FirstRun : public QObject {
    Q_OBJECT
public:
    FirstRun();
    ~FirstRun() override;

    void show_selection();
    void show_setup(const PairingSystem& system);
    void show_main(const Tournament& tournament);
    // The command line of a later start: its tournament opens in the main window,
    // and the window comes to the front. Waits while a modal dialog is open, since
    // the view that opened it would be replaced under it.
    void open_handed_over(const QStringList& arguments);

    SelectionWindow* selection() const;
    TournamentSetupWindow* setup() const;
    Ui* main_window() const;

private:
    // Checks again, without raising anything, until no modal dialog is open.
    void open_after_dialog(const QStringList& arguments);

    QPointer<SelectionWindow> selection_;
    QPointer<TournamentSetupWindow> setup_;
    QPointer<Ui> main_;
};

}  // namespace quorvane
