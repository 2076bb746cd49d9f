// A desktop made of small shell scripts: fake gdbus, gsettings and defaults
// programs on an otherwise empty PATH, and a private configuration directory.
#pragma once

#include "settings_sandbox.h"

#include <sys/stat.h>

#include <string>

namespace quorvane::test {

// A script body that prints `output` and exits with `status`, with shell built-ins
// only (PATH holds nothing but the fakes).
inline std::string answers(const std::string& output, int status = 0) {
    std::string quoted;
    for (char c : output) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "printf '%s\\n' '" + quoted + "'\nexit " + std::to_string(status) + "\n";
}

class FakeDesktop {
public:
    FakeDesktop() {
        environment.set("PATH", bin.path());
        environment.set("HOME", home.path());
        environment.set("XDG_CONFIG_HOME", home.path());
    }

    // Installs a program that runs `body` when called with exactly `expected_arguments`
    // and fails otherwise.
    void program(const std::string& name, const std::string& expected_arguments,
                 const std::string& body) {
        const std::string path = bin.file(name);
        write_file(path, "#!/bin/sh\n[ \"$*\" = \"" + expected_arguments + "\" ] || exit 64\n" + body);
        ::chmod(path.c_str(), 0755);
    }

    void portal(const std::string& body) {
        program("gdbus",
                "call --session --dest org.freedesktop.portal.Desktop --object-path "
                "/org/freedesktop/portal/desktop --method org.freedesktop.portal.Settings.Read "
                "org.freedesktop.appearance color-scheme",
                body);
    }

    // gsettings answering the color-scheme and gtk-theme keys with their own bodies.
    void gsettings(const std::string& color_scheme, const std::string& gtk_theme) {
        const std::string path = bin.file("gsettings");
        write_file(path,
                   "#!/bin/sh\n"
                   "[ \"$1 $2\" = \"get org.gnome.desktop.interface\" ] || exit 64\n"
                   "case \"$3\" in\n"
                   "color-scheme)\n" + color_scheme + ";;\n"
                   "gtk-theme)\n" + gtk_theme + ";;\n"
                   "esac\n"
                   "exit 64\n");
        ::chmod(path.c_str(), 0755);
    }

    void defaults(const std::string& body) { program("defaults", "read -g AppleInterfaceStyle", body); }

    void kdeglobals(const std::string& text) { write_file(home.file("kdeglobals"), text); }

    ScratchDir bin;
    ScratchDir home;
    EnvironmentGuard environment;
};

}  // namespace quorvane::test
