// Quorvane: the desktop application, or its self-test with --selftest.
#include "app/background_pairing.h"
#include "help/application_help.h"
#include "app/i18n.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "app/theme/theme.h"
#include "app/widgets/icons.h"
#include "app/widgets/open_action.h"
#include "app/widgets/resources.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    using namespace quorvane;
    const auto given = [argc, argv](const char* option) {
        return std::any_of(argv + 1, argv + argc, [option](const char* argument) {
            return std::strcmp(argument, option) == 0;
        });
    };
    if (given("--selftest"))
        return selftest();
    if (given("--version")) {
        std::cout << help::version_line("quorvane") << std::endl;
        return 0;
    }
    if (given("--help")) {
        std::cout << help::usage_text(help::application_help()) << std::flush;
        return 0;
    }
    // A mistyped option would otherwise start a window, which fails without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) != 0) continue;
        std::cerr << "quorvane: unknown option " << argv[i] << "; see quorvane --help.\n";
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorvane");
    QApplication::setOrganizationName("quorvane");
    // Lets the desktop match the windows to the menu entry (Wayland's app id).
    QApplication::setDesktopFileName("quorvane");
    // The file given to a second start opens in the running window.
    SingleInstance instance;
    if (instance.hand_over(QApplication::arguments().mid(1)))
        return 0;
    QApplication::setWindowIcon(application_icon());
    QApplication::setStyle("Fusion");
    // Language and colours are in force before the first window is built.
    i18n::install(i18n::preferred_language(), &app);
    theme::apply(theme::preferred_theme(), &app);

    // Without its form the main window cannot be built; say so instead of failing later.
    if (!QFileInfo(resource_path({"UI", "main.ui"})).isFile()) {
        std::cout << "PROBLEM: UI/main.ui is missing from the bundle" << std::endl;
        return 1;
    }

    FirstRun flow;
    QObject::connect(&instance, &SingleInstance::arguments_received, &flow, &FirstRun::open_handed_over);
    if (auto tournament = tournament_from_arguments(QApplication::arguments().mid(1))) {
        flow.show_main(*tournament);
        warn_of_inconsistencies(flow.main_window(), *tournament);
    } else
        flow.show_selection();
    const int status = app.exec();
    // Every change is already on disk. A pairing still computing on its thread
    // would run on into the teardown of the program's static data: leave now.
    if (background_pairings_running() > 0) {
        std::cout.flush();
        std::quick_exit(status);
    }
    return status;
}
