// The desktop appearance probes behind theme::system_theme, one per place a
// platform keeps the setting. Each answers "dark", "light" or nothing.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quorvane::theme::probes {

using Answer = std::optional<QString>;
using Probe = Answer (*)();

enum class Platform { Windows, MacOS, Other };

// A probe command's trimmed output, or nothing (not started, timed out, non-zero exit).
Answer run(const QString& program, const QStringList& arguments);

Answer windows_theme();   // registry AppsUseLightTheme
Answer macos_theme();     // `defaults read -g AppleInterfaceStyle`; always answers
Answer portal_theme();    // org.freedesktop.appearance color-scheme
Answer gnome_theme();     // gsettings color-scheme, then gtk-theme
Answer kde_theme();       // ColorScheme= in kdeglobals
Answer detector_theme();  // our desktop dark-mode detector

Platform this_platform();
// The probes a platform tries, in order.
std::vector<Probe> probes_for(Platform platform);
// The answer of the first probe that answers; "dark" when none does.
QString first_answer(const std::vector<Probe>& probes);

}  // namespace quorvane::theme::probes
