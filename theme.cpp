#include "theme.h"

#include "config.h"
#include "theme_probes.h"
#include "theme_style.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace quorvane::theme {

namespace {

QString& current_key() {
    static QString key = DEFAULT_THEME;
    return key;
}

// ITU-R BT.601 luma in thousandths, in whole numbers so that a grey of 128 is exactly 128.
int luma_thousandths(const QColor& colour) {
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
    if (auto* widgets = qobject_cast<QApplication*>(app))
        theme_style::setup_theme(*widgets, resolve(chosen), theme_style::CornerShape::Sharp);
    current_key() = chosen;
    if (remember) config::set(SETTING, chosen.toStdString());
    return chosen;
}

bool is_dark(const QWidget* widget) {
    if (widget) return luma_thousandths(widget->palette().color(QPalette::Window)) < 128 * 1000;
    return resolve(current_key()) == QLatin1String(DARK);
}

}  // namespace quorvane::theme
