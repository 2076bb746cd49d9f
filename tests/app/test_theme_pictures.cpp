// Paints a small window of typical widgets in each theme, saves it as a picture
// (theme-dark.png, theme-light.png in $QUORVANE_PICTURES_DIR or the working
// directory) and checks that every text colour stands out from its background.
#include "settings_sandbox.h"
#include "app/theme/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtMath>

#include <gtest/gtest.h>

#include <memory>

namespace quorvane {
namespace {

// WCAG relative luminance and contrast ratio (1 to 21).
double luminance(const QColor& colour) {
    // Takes a channel from 0 to 255 and scales it to 0 to 1 before undoing the sRGB curve, so 255
    // becomes 1 and white has luminance 1.
    auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // The brighter colour goes on top whichever argument it is, so the ratio is at least 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The caller owns the window, and the window owns the rest: widgets created without a parent get
// one when they are added to its layout, so releasing the window releases them all.
std::unique_ptr<QWidget> sample_window() {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle("Quorvane");
    auto* grid = new QGridLayout(window.get());
    grid->addWidget(new QLabel("Tournament name"), 0, 0);
    grid->addWidget(new QLineEdit("City Open 2026"), 0, 1);
    grid->addWidget(new QLabel("Location"), 1, 0);
    // Left without text, because a placeholder is drawn only while the field is empty.
    auto* location = new QLineEdit;
    location->setPlaceholderText("Where the tournament is played");
    grid->addWidget(location, 1, 1);
    grid->addWidget(new QLabel("Pairing system"), 2, 0);
    auto* system = new QComboBox;
    system->addItems({"Swiss System – Dutch / FIDE", "Round robin"});
    grid->addWidget(system, 2, 1);
    grid->addWidget(new QLabel("Rounds"), 3, 0);
    auto* rounds = new QSpinBox;
    rounds->setValue(9);
    grid->addWidget(rounds, 3, 1);
    grid->addWidget(new QLabel("Date"), 4, 0);
    auto* date = new QDateEdit(QDate(2026, 12, 15));
    date->setCalendarPopup(true);
    grid->addWidget(date, 4, 1);
    auto* accelerated = new QCheckBox("Accelerated pairings");
    // Together with the save button below, this brings the disabled colours into the picture.
    accelerated->setEnabled(false);
    grid->addWidget(accelerated, 5, 1);

    auto* table = new QTableWidget(4, 4);
    table->setHorizontalHeaderLabels({"Board", "White", "Black", "Result"});
    const char* rows[][4] = {{"1", "Carlsen, Magnus", "Caruana, Fabiano", "1-0"},
                             {"2", "Ding, Liren", "Nepomniachtchi, Ian", "0.5-0.5"},
                             {"3", "Firouzja, Alireza", "So, Wesley", ""},
                             {"4", "Gukesh, D", "bye", "pab"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    // The widths are measured from the cells, so this has to come after the loop that fills them.
    table->resizeColumnsToContents();
    // Selecting one row shows the highlight colours and leaves the other three to show the
    // alternating background.
    table->selectRow(1);
    auto* tabs = new QTabWidget;
    tabs->addTab(table, "Pairings");
    tabs->addTab(new QLabel("Standings after round 2"), "Standings");
    grid->addWidget(tabs, 6, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton("Pair next round"));
    auto* save = new QPushButton("Save round");
    save->setEnabled(false);
    buttons->addWidget(save);
    buttons->addStretch();
    // The row of buttons has no parent until this call. Adding it to the grid hands the layout and
    // its buttons to the window.
    grid->addLayout(buttons, 7, 0, 1, 2);
    window->resize(520, 460);
    return window;
}

QString picture_path(const QString& theme_key) {
    // The working directory is used only if the variable is not set. For the key "dark" the file
    // name becomes theme-dark.png.
    const QString directory = qEnvironmentVariable("QUORVANE_PICTURES_DIR", QDir::currentPath());
    return QDir(directory).filePath("theme-" + theme_key + ".png");
}

TEST(ThemePictures, EveryTextIsReadableInBothThemes) {
    // Created before the first apply, so that the test works on settings of its own.
    test::SettingsSandbox sandbox;
    struct Pair {
        const char* name;
        QPalette::ColorGroup group;
        QPalette::ColorRole text, background;
        double minimum;
    };
    // The limits fall with the role of the text: 7 for what is read continuously, 4.5 for
    // selections and links, 3 for placeholders and 2.5 for disabled widgets, which are meant to
    // look faint but must not vanish.
    const Pair pairs[] = {
        {"window text", QPalette::Active, QPalette::WindowText, QPalette::Window, 7.0},
        {"field text", QPalette::Active, QPalette::Text, QPalette::Base, 7.0},
        {"alternate row", QPalette::Active, QPalette::Text, QPalette::AlternateBase, 7.0},
        {"button text", QPalette::Active, QPalette::ButtonText, QPalette::Button, 7.0},
        {"selection", QPalette::Active, QPalette::HighlightedText, QPalette::Highlight, 4.5},
        {"tool tip", QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase, 7.0},
        {"link", QPalette::Active, QPalette::Link, QPalette::Base, 4.5},
        {"placeholder", QPalette::Active, QPalette::PlaceholderText, QPalette::Base, 3.0},
        {"disabled label", QPalette::Disabled, QPalette::WindowText, QPalette::Window, 2.5},
        {"disabled button", QPalette::Disabled, QPalette::ButtonText, QPalette::Button, 2.5},
    };
    for (const char* key : {theme::DARK, theme::LIGHT}) {
        SCOPED_TRACE(key);
        // Applied before the window is built, so that its widgets start out with the new palette
        // and style.
        theme::apply(key);
        auto window = sample_window();
        window->show();
        // Lets the window finish showing and laying itself out before its palette is read and its
        // picture taken.
        QApplication::processEvents();

        const QPalette palette = window->palette();
        for (const Pair& pair : pairs) {
            SCOPED_TRACE(pair.name);
            EXPECT_GE(contrast(palette.color(pair.group, pair.text), palette.color(pair.group, pair.background)),
                      pair.minimum);
        }

        const QImage picture = window->grab().toImage();
        // Stops the test if the file cannot be written, for example because the directory does not
        // exist. The format follows from the .png ending.
        ASSERT_TRUE(picture.save(picture_path(key)));
        // The point (2, 2) lies in the margin around the grid, where no child widget paints. It
        // shows that the window is really drawn in the palette's colour, which the ratios above
        // cannot prove.
        EXPECT_EQ(picture.pixelColor(2, 2), palette.color(QPalette::Window));
        // Wrapping the key in a QString compares the text and not two pointers.
        EXPECT_EQ(theme::is_dark(window.get()), QString(key) == theme::DARK);
    }
}

}  // namespace
}  // namespace quorvane
