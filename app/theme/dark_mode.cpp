#include "app/theme/dark_mode.h"

#include "app/process_output.h"

#include <QtGlobal>

namespace quorvane::dark_mode {

namespace {

QString unquoted(QString text) {
    while (!text.isEmpty() && (text.front() == '\'' || text.front() == '"')) text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == '\'' || text.back() == '"')) text.chop(1);
    return text;
}

}  // namespace

std::optional<QString> detect() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // The registry and `defaults` probes already read all a detector could there.
    return std::nullopt;
#else
    // The GTK theme's name is the one appearance setting every GTK desktop keeps.
    const auto gtk_theme = command_output(
        "gsettings", {"get", "org.gnome.desktop.interface", "gtk-theme"}, DETECT_TIMEOUT_MS);
    if (!gtk_theme) return std::nullopt;
    const QString name = unquoted(*gtk_theme);
    if (name.isEmpty()) return std::nullopt;
    return name.contains("dark", Qt::CaseInsensitive) ? QString("Dark") : QString("Light");
#endif
}

}  // namespace quorvane::dark_mode
