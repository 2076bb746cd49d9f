/*
 * Restyles a whole Qt application from two fixed sets of colours. setup_theme picks a set through
 * palette_for, installs it as the palette and hands the same palette to style_sheet_for, which
 * reads the sheet's colours back out of it, so the two cannot drift apart. The sheet's arrows are
 * small pictures that arrow_picture writes to a temporary directory; it has to last as long as the
 * process, since the sheet refers to them by path.
 */
#include "app/theme/theme_style.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTemporaryDir>
#include <QToolTip>

namespace quorvane::theme_style {

namespace {

// Mid is also the colour of hint texts ("color: palette(mid)"), so it is chosen to
// read on the window and on the base at a contrast of at least 4.5:1.
struct Colours {
    // The two sets below fill these members by position. A member added, removed or moved here
    // needs the same change in both, and as all are QColor the compiler does not notice two that
    // are swapped.
    QColor window, window_text, base, alternate_base, text, button, button_text;
    QColor highlight, highlighted_text, tool_tip_base, tool_tip_text, link, link_visited;
    QColor light, midlight, mid, dark, shadow, placeholder, bright_text;
    QColor disabled_text, disabled_button, disabled_highlight;
};

// Base is darker than the window here (#1f1f1f against #2b2b2b), while the light set has it
// lighter. Mid, at #9a9a9a, is brighter than Light because hint texts are drawn in it.
const Colours DARK_COLOURS = {
    QColor(0x2b, 0x2b, 0x2b), QColor(0xe8, 0xe8, 0xe8), QColor(0x1f, 0x1f, 0x1f),
    QColor(0x27, 0x27, 0x27), QColor(0xe8, 0xe8, 0xe8), QColor(0x3a, 0x3a, 0x3a),
    QColor(0xe8, 0xe8, 0xe8), QColor(0x2d, 0x6c, 0xb5), QColor(0xff, 0xff, 0xff),
    QColor(0x3a, 0x3a, 0x3a), QColor(0xe8, 0xe8, 0xe8), QColor(0x7a, 0xb4, 0xff),
    QColor(0xc3, 0x9b, 0xe8), QColor(0x4c, 0x4c, 0x4c), QColor(0x42, 0x42, 0x42),
    QColor(0x9a, 0x9a, 0x9a), QColor(0x1a, 0x1a, 0x1a), QColor(0x0d, 0x0d, 0x0d),
    QColor(0x90, 0x90, 0x90), QColor(0xff, 0x6e, 0x6e), QColor(0x85, 0x85, 0x85),
    QColor(0x32, 0x32, 0x32), QColor(0x4a, 0x4a, 0x4a),
};

// Midlight, the hover colour in the style sheet, is lighter than the button in both sets: #f0f0f0
// over #e6e6e6 here, #424242 over #3a3a3a in the dark one.
const Colours LIGHT_COLOURS = {
    QColor(0xf2, 0xf2, 0xf2), QColor(0x1c, 0x1c, 0x1c), QColor(0xff, 0xff, 0xff),
    QColor(0xf3, 0xf5, 0xf8), QColor(0x1c, 0x1c, 0x1c), QColor(0xe6, 0xe6, 0xe6),
    QColor(0x1c, 0x1c, 0x1c), QColor(0x2d, 0x6c, 0xb5), QColor(0xff, 0xff, 0xff),
    QColor(0xff, 0xff, 0xff), QColor(0x1c, 0x1c, 0x1c), QColor(0x1a, 0x5f, 0xb4),
    QColor(0x6d, 0x3f, 0xa8), QColor(0xff, 0xff, 0xff), QColor(0xf0, 0xf0, 0xf0),
    QColor(0x68, 0x68, 0x68), QColor(0x9c, 0x9c, 0x9c), QColor(0x6e, 0x6e, 0x6e),
    QColor(0x6e, 0x6e, 0x6e), QColor(0xc0, 0x1c, 0x28), QColor(0x8c, 0x8c, 0x8c),
    QColor(0xee, 0xee, 0xee), QColor(0xc8, 0xc8, 0xc8),
};

QPalette palette_of(const Colours& c) {
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.window_text);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase, c.alternate_base);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Button, c.button);
    palette.setColor(QPalette::ButtonText, c.button_text);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::HighlightedText, c.highlighted_text);
    palette.setColor(QPalette::ToolTipBase, c.tool_tip_base);
    palette.setColor(QPalette::ToolTipText, c.tool_tip_text);
    palette.setColor(QPalette::Link, c.link);
    palette.setColor(QPalette::LinkVisited, c.link_visited);
    palette.setColor(QPalette::Light, c.light);
    palette.setColor(QPalette::Midlight, c.midlight);
    palette.setColor(QPalette::Mid, c.mid);
    palette.setColor(QPalette::Dark, c.dark);
    palette.setColor(QPalette::Shadow, c.shadow);
    palette.setColor(QPalette::PlaceholderText, c.placeholder);
    palette.setColor(QPalette::BrightText, c.bright_text);
    // setColor without a group sets the role for all groups, so these disabled colours must come
    // after the calls above, or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c.disabled_text);
    palette.setColor(QPalette::Disabled, QPalette::Button, c.disabled_button);
    // A disabled field takes the window's colour and so blends into its surroundings.
    palette.setColor(QPalette::Disabled, QPalette::Base, c.window);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c.disabled_highlight);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, c.disabled_text);
    return palette;
}

// Borders: a quarter of the way from the window's colour to its text's.
QString border_name(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // Moves 27 hundredths of the way in whole numbers, truncated toward zero; the difference is
    // signed, so it works in both directions. Dark: 43 + 189 * 27 / 100 = 43 + 51 = 94. Light: 242
    // - 214 * 27 / 100 = 242 - 57 = 185. The borders come out as #5e5e5e and #b9b9b9.
    const auto mix = [](int from, int to) { return from + (to - from) * 27 / 100; };
    return QColor(mix(window.red(), text.red()), mix(window.green(), text.green()), mix(window.blue(), text.blue()))
        .name();
}

// The colour as #rrggbb, which the style sheet takes as it is; an alpha value would be lost.
QString name(const QPalette& palette, QPalette::ColorRole role,
             QPalette::ColorGroup group = QPalette::Active) {
    return palette.color(group, role).name();
}

// Once a style sheet shapes a drop-down or a spin button, Qt draws its arrow only
// from a picture; these are drawn here in the theme's colours, once per colour.
QString arrow_picture(const QColor& colour, bool up) {
    // One directory for the whole process, removed when the program ends normally.
    static QTemporaryDir directory;
    // The file name holds direction and colour, such as arrow-down-e8e8e8.png, so a theme change
    // adds new files and coming back to a theme finds its old ones.
    const QString path = directory.filePath(
        QString("arrow-%1-%2.png").arg(up ? "up" : "down", colour.name().mid(1)));
    if (directory.isValid() && !QFile::exists(path)) {
        QImage image(9, 5, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // y grows downward: the wide edge lies at the top, at y = 0, and the tip at the bottom
        // centre, (4.5, 5).
        const QPolygonF down(QVector<QPointF>{{0, 0}, {9, 0}, {4.5, 5}});
        const QPolygonF upward(QVector<QPointF>{{0, 5}, {9, 5}, {4.5, 0}});
        painter.drawPolygon(up ? upward : down);
        painter.end();
        image.save(path);
    }
    return path;
}

}  // namespace

QPalette palette_for(const QString& theme) {
    // The match is exact, so "Light" with a capital gives the dark colours.
    return palette_of(theme == QLatin1String("light") ? LIGHT_COLOURS : DARK_COLOURS);
}

QString style_sheet_for(const QPalette& p, CornerShape corners) {
    const QColor arrow = p.color(QPalette::ButtonText);
    const QColor disabled_arrow = p.color(QPalette::Disabled, QPalette::ButtonText);
    // Among rules of equal weight the later one wins, so their order matters: the QToolButton
    // padding replaces the shared one, and pressed and checked follow hover because a button
    // pressed with the mouse is hovered too. The percent sign that ends a placeholder keeps
    // %BUTTON% from matching inside %BUTTON_TEXT%.
    QString sheet = QStringLiteral(
        "QPushButton, QToolButton { background-color: %BUTTON%; color: %BUTTON_TEXT%;"
        " border: 1px solid %BORDER%; border-radius: %RADIUS%; padding: 4px 12px; }\n"
        "QToolButton { padding: 4px 6px; }\n"
        "QPushButton:hover, QToolButton:hover { background-color: %HOVER%; }\n"
        "QPushButton:pressed, QToolButton:pressed, QPushButton:checked, QToolButton:checked"
        " { background-color: %BORDER%; }\n"
        "QPushButton:default { border-color: %FOCUS%; }\n"
        "QPushButton:disabled, QToolButton:disabled { background-color: %DISABLED_BUTTON%;"
        " color: %DISABLED_TEXT%; }\n"
        "QLineEdit, QComboBox, QAbstractSpinBox, QTextEdit, QPlainTextEdit, QAbstractItemView"
        " { border: 1px solid %BORDER%; border-radius: %RADIUS%; }\n"
        "QLineEdit, QComboBox, QAbstractSpinBox { padding: 3px 4px; }\n"
        "QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus, QAbstractItemView:focus"
        " { border-color: %FOCUS%; }\n"
        "QComboBox::drop-down, QDateTimeEdit::drop-down { width: 20px; border: none;"
        " border-left: 1px solid %BORDER%; }\n"
        "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { width: 18px; border: none;"
        " border-left: 1px solid %BORDER%; background-color: %BUTTON%; }\n"
        "QAbstractSpinBox::up-button { subcontrol-position: top right; }\n"
        "QAbstractSpinBox::down-button { subcontrol-position: bottom right; }\n"
        "QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover"
        " { background-color: %HOVER%; }\n"
        "QComboBox::down-arrow, QAbstractSpinBox::down-arrow { image: url(%DOWN%); }\n"
        "QAbstractSpinBox::up-arrow { image: url(%UP%); }\n"
        "QComboBox::down-arrow:disabled, QAbstractSpinBox::down-arrow:disabled"
        " { image: url(%DOWN_DISABLED%); }\n"
        "QAbstractSpinBox::up-arrow:disabled { image: url(%UP_DISABLED%); }\n"
        "QComboBox QAbstractItemView { border-radius: 0px; selection-background-color: %FOCUS%; }\n"
        "QTableView { gridline-color: %BORDER%; }\n"
        "QHeaderView::section { background-color: %BUTTON%; color: %BUTTON_TEXT%; padding: 4px 6px;"
        " border: none; border-right: 1px solid %BORDER%; border-bottom: 1px solid %BORDER%; }\n"
        "QTabWidget::pane { border: 1px solid %BORDER%; border-radius: %RADIUS%; }\n"
        "QTabBar::tab { background-color: %BUTTON%; color: %BUTTON_TEXT%; border: 1px solid %BORDER%;"
        " border-top-left-radius: %RADIUS%; border-top-right-radius: %RADIUS%; padding: 5px 12px; }\n"
        "QTabBar::tab:selected { background-color: %WINDOW%; color: %WINDOW_TEXT%; }\n"
        "QGroupBox { border: 1px solid %BORDER%; border-radius: %RADIUS%; margin-top: 1.3em;"
        " padding-top: 0.4em; }\n"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; }\n"
        "QToolTip { background-color: %TOOL_TIP%; color: %TOOL_TIP_TEXT%; border: 1px solid %BORDER%; }\n"
        "QMenu { border: 1px solid %BORDER%; }\n");
    // Every placeholder in the sheet needs an entry here, or its name stays in the sheet as text.
    // Building the list also draws the arrow pictures that are not there yet.
    const std::pair<const char*, QString> fills[] = {
        {"%BUTTON%", name(p, QPalette::Button)},
        {"%BUTTON_TEXT%", name(p, QPalette::ButtonText)},
        {"%DISABLED_BUTTON%", name(p, QPalette::Button, QPalette::Disabled)},
        {"%DISABLED_TEXT%", name(p, QPalette::ButtonText, QPalette::Disabled)},
        {"%WINDOW%", name(p, QPalette::Window)},
        {"%WINDOW_TEXT%", name(p, QPalette::WindowText)},
        {"%TOOL_TIP%", name(p, QPalette::ToolTipBase)},
        {"%TOOL_TIP_TEXT%", name(p, QPalette::ToolTipText)},
        {"%BORDER%", border_name(p)},
        {"%FOCUS%", name(p, QPalette::Highlight)},
        {"%HOVER%", name(p, QPalette::Midlight)},
        {"%RADIUS%", corners == CornerShape::Sharp ? "0px" : "4px"},
        {"%DOWN%", arrow_picture(arrow, false)},
        {"%UP%", arrow_picture(arrow, true)},
        {"%DOWN_DISABLED%", arrow_picture(disabled_arrow, false)},
        {"%UP_DISABLED%", arrow_picture(disabled_arrow, true)},
    };
    for (const auto& [placeholder, value] : fills) sheet.replace(QLatin1String(placeholder), value);
    return sheet;
}

void setup_theme(QApplication& app, const QString& theme, CornerShape corners) {
    // Fusion draws from the palette on every platform, where native styles may ignore parts of it.
    // It is set first so that the palette set afterwards has the last word.
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QPalette palette = palette_for(theme);
    QApplication::setPalette(palette);
    // QToolTip keeps a palette of its own, so it is set separately.
    QToolTip::setPalette(palette);
    app.setStyleSheet(style_sheet_for(palette, corners));
}

}  // namespace quorvane::theme_style
