/*
 * Turns a theme key into a painted application and keeps two pieces of process-wide state: the key
 * last applied and the theme worked out for it. apply() resolves the key, paints, then records it
 * and may store it. While the key is "system", a theme-change event leads through eventFilter and
 * follow_change to a fresh probe and, if the answer differs, a repaint and the repainted signal.
 */
#include "app/theme/theme.h"

#include "app/config.h"
#include "app/theme/theme_probes.h"
#include "app/theme/theme_style.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace quorvane::theme {

namespace {

QString& current_key() {
    static QString key = DEFAULT_THEME;
    return key;
}

// The theme painted for the current key, once it has been worked out.
std::optional<QString>& painted() {
    static std::optional<QString> theme;
    return theme;
}

void paint(QCoreApplication* app, const QString& resolved) {
    if (auto* widgets = qobject_cast<QApplication*>(app))
        theme_style::setup_theme(*widgets, resolved, theme_style::CornerShape::Sharp);
    // Recorded even when there is no QApplication to style, so is_dark() without a widget still
    // has an answer.
    painted() = resolved;
}

// ITU-R BT.601 luma in thousandths, in whole numbers so that a grey of 128 is exactly 128.
int luma_thousandths(const QColor& colour) {
    // The weights add up to 1000: a grey of 127 gives 127000 and counts as dark in is_dark(),
    // while 128 gives 128000 and does not.
    return 299 * colour.red() + 587 * colour.green() + 114 * colour.blue();
}

}  // namespace

bool is_supported(const QString& key) {
    for (const Theme& theme : THEMES)
        if (key == QLatin1String(theme.key)) return true;
    return false;
}

QString preferred_theme() {
    const config::Settings stored = config::get(SETTING);
    const QString key = stored.is_string() ? QString::fromStdString(stored.get<std::string>()) : QString();
    return is_supported(key) ? key : QString(DEFAULT_THEME);
}

QString current() { return current_key(); }

QString theme_label(const QString& key) {
    for (const Theme& theme : THEMES)
        if (key == QLatin1String(theme.key)) return QString::fromUtf8(theme.label);
    return key;
}

QString system_theme() { return probes::first_answer(probes::probes_for(probes::this_platform())); }

QString resolve(const QString& key) {
    if (key == QLatin1String(SYSTEM)) return system_theme();
    if (key == QLatin1String(LIGHT)) return LIGHT;
    return FALLBACK;
}

QString apply(const QString& key, QCoreApplication* app, bool remember) {
    const QString chosen = is_supported(key) ? key : QString(SYSTEM);
    if (!app) app = QCoreApplication::instance();
    // Installing the same filter again only moves it, so repeated calls do not make it see an
    // event twice.
    if (app) app->installEventFilter(&DesktopWatch::instance());
    paint(app, resolve(chosen));
    current_key() = chosen;
    if (remember) config::set(SETTING, chosen.toStdString());
    return chosen;
}

bool is_dark(const QWidget* widget) {
    if (widget) return luma_thousandths(widget->palette().color(QPalette::Window)) < 128 * 1000;
    // Before the first paint the current key is resolved here, which can run the probes; later
    // calls reuse the stored result.
    if (!painted()) painted() = resolve(current_key());
    return *painted() == QLatin1String(DARK);
}

DesktopWatch& DesktopWatch::instance() {
    static DesktopWatch watch;
    return watch;
}

void DesktopWatch::follow_change() {
    // Cleared before the probes run, so a change announced meanwhile can queue another check.
    follow_pending_ = false;
    if (current_key() != QLatin1String(SYSTEM)) return;
    const QString answer = system_theme();
    if (painted() == answer) return;
    paint(QCoreApplication::instance(), answer);
    emit repainted();
}

bool DesktopWatch::eventFilter(QObject* watched, QEvent* event) {
    // The platform tells every window of a change of the desktop's theme; one probe serves them all.
    if (event->type() == QEvent::ThemeChange && qobject_cast<QWindow*>(watched) && !follow_pending_) {
        follow_pending_ = true;
        QTimer::singleShot(0, this, [this] { follow_change(); });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvane::theme
