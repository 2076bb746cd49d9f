// Colour themes: dark, light, or whatever the desktop is set to.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>

class QWidget;

namespace quorvane::theme {

inline constexpr const char* DARK = "dark";
inline constexpr const char* LIGHT = "light";
inline constexpr const char* SYSTEM = "system";

struct Theme {
    const char* key;
    const char* label;  // English; shown through tr
};

// In menu order.
inline constexpr Theme THEMES[] = {
    {SYSTEM, "Match the system"},
    {DARK, "Dark"},
    {LIGHT, "Light"},
};

inline constexpr const char* SETTING = "theme";
inline constexpr const char* DEFAULT_THEME = SYSTEM;
// Painted when the desktop cannot tell, and for any key that is neither dark nor light.
inline constexpr const char* FALLBACK = DARK;
// Each external command a probe runs gets this long.
inline constexpr int PROBE_TIMEOUT_MS = 2000;

bool is_supported(const QString& key);
// The stored theme when supported, else "system".
QString preferred_theme();
// The key last applied ("system" stays "system").
QString current();
// The English label of a key, or the key itself.
QString theme_label(const QString& key);

// "dark" or "light" as the desktop is set, by this platform's probes; "dark" when none answers.
QString system_theme();
// The theme painted for a key: "dark" or "light".
QString resolve(const QString& key);

// Paints the application in `key` (unknown keys become "system"), records it as
// current, stores it when `remember` is set, and returns it.
QString apply(const QString& key, QCoreApplication* app = nullptr, bool remember = false);

// Whether the theme in force is dark: by the widget's window colour when one is
// given, else by the theme last painted (new widgets are not yet polished). The
// desktop is asked when a theme is applied and when it announces a change, never
// here: views ask this for every cell they colour.
bool is_dark(const QWidget* widget = nullptr);

// Announces that "Match the system" painted the application anew because the
// desktop's appearance changed, so that views can pick their colours again.
class DesktopWatch : public QObject {
    Q_OBJECT
public:
    static DesktopWatch& instance();
    // Asks the desktop again and repaints when its answer differs from the theme painted.
    void follow_change();

signals:
    void repainted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool follow_pending_ = false;
};

}  // namespace quorvane::theme
