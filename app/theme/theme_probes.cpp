/*
 * Finds out whether the desktop is dark or light by asking the registry, command-line tools or a
 * settings file. probes_for gives the probes of a platform in order, and first_answer runs them
 * one at a time, stopping at the first that says "dark" or "light". A probe that cannot tell
 * returns nothing, which hands the question to the next one, so the order decides which setting
 * wins.
 */
#include "app/theme/theme_probes.h"

#include "app/theme/dark_mode.h"
#include "app/process_output.h"
#include "app/theme/theme.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtGlobal>

namespace quorvane::theme::probes {

namespace {

const QString DARK_ANSWER = DARK;
const QString LIGHT_ANSWER = LIGHT;

QString without_quotes(QString text) {
    while (!text.isEmpty() && (text.front() == '\'' || text.front() == '"')) text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == '\'' || text.back() == '"')) text.chop(1);
    return text;
}

bool mentions_dark(const QString& text) { return text.contains("dark", Qt::CaseInsensitive); }

QString kde_config_directory() {
    // An empty variable counts as unset.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? QDir::homePath() + "/.config" : xdg;
}

}  // namespace

Answer run(const QString& program, const QStringList& arguments) {
    return command_output(program, arguments, PROBE_TIMEOUT_MS);
}

Answer windows_theme() {
#if defined(Q_OS_WIN)
    const QSettings personalize(
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        QSettings::NativeFormat);
    const QVariant value = personalize.value("AppsUseLightTheme");
    bool is_number = false;
    const int light = value.toInt(&is_number);
    // A missing or non-numeric value must not pass for 0, which would read as dark.
    if (!value.isValid() || !is_number) return std::nullopt;
    return light != 0 ? LIGHT_ANSWER : DARK_ANSWER;
#else
    return std::nullopt;
#endif
}

Answer macos_theme() {
    const Answer style = run("defaults", {"read", "-g", "AppleInterfaceStyle"});
    // Light mode is the absence of the key, so a failed read means light.
    return style && mentions_dark(*style) ? DARK_ANSWER : LIGHT_ANSWER;
}

Answer portal_theme() {
    const Answer scheme =
        run("gdbus", {"call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                      "--object-path", "/org/freedesktop/portal/desktop", "--method",
                      "org.freedesktop.portal.Settings.Read", "org.freedesktop.appearance",
                      "color-scheme"});
    if (!scheme) return std::nullopt;
    // 1 prefers dark, 2 prefers light, 0 has no preference.
    if (scheme->contains("uint32 1")) return DARK_ANSWER;
    if (scheme->contains("uint32 2")) return LIGHT_ANSWER;
    // No preference ends here too, so gnome_theme is asked next.
    return std::nullopt;
}

Answer gnome_theme() {
    const Answer scheme = run("gsettings", {"get", "org.gnome.desktop.interface", "color-scheme"});
    if (scheme && !scheme->isEmpty()) {
        // gsettings prints the value in quotes, as in 'prefer-dark'; a value of 'default' holds
        // neither word and falls through to the GTK theme.
        const QString value = without_quotes(*scheme).toLower();
        if (value.contains("dark")) return DARK_ANSWER;
        if (value.contains("light")) return LIGHT_ANSWER;
    }
    // A GTK theme without "dark" in its name says nothing about lightness.
    const Answer gtk_theme = run("gsettings", {"get", "org.gnome.desktop.interface", "gtk-theme"});
    if (gtk_theme && mentions_dark(*gtk_theme)) return DARK_ANSWER;
    return std::nullopt;
}

Answer kde_theme() {
    QFile file(QDir(kde_config_directory()).filePath("kdeglobals"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    // The first ColorScheme= line decides, whatever section it stands in.
    for (const QString& line : text.split('\n')) {
        const QString setting = line.trimmed().toLower();
        // The equals sign keeps longer keys such as ColorSchemeHash= from matching.
        // ColorScheme=BreezeDark gives dark; a scheme without "dark" in its name gives light.
        if (setting.startsWith("colorscheme=")) return mentions_dark(setting) ? DARK_ANSWER : LIGHT_ANSWER;
    }
    return std::nullopt;
}

Answer detector_theme() {
    const std::optional<QString> word = dark_mode::detect();
    if (!word || word->isEmpty()) return std::nullopt;
    return word->compare("dark", Qt::CaseInsensitive) == 0 ? DARK_ANSWER : LIGHT_ANSWER;
}

Platform this_platform() {
#if defined(Q_OS_WIN)
    return Platform::Windows;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#else
    return Platform::Other;
#endif
}

std::vector<Probe> probes_for(Platform platform) {
    switch (platform) {
        case Platform::Windows: return {windows_theme, detector_theme};
        // macos_theme answers even when its command fails, so the detector behind it is not
        // reached.
        case Platform::MacOS: return {macos_theme, detector_theme};
        case Platform::Other: break;
    }
    // The detector has to stay last: it calls a GTK theme without "dark" in its name light, so
    // placed earlier it would cut off kde_theme. When nothing before it answers, four commands are
    // tried in all, each with a limit of 2000 ms.
    return {portal_theme, gnome_theme, kde_theme, detector_theme};
}

QString first_answer(const std::vector<Probe>& probes) {
    for (Probe probe : probes) {
        const Answer answer = probe();
        if (answer == DARK_ANSWER || answer == LIGHT_ANSWER) return *answer;
    }
    return FALLBACK;
}

}  // namespace quorvane::theme::probes
