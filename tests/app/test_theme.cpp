// Themes: the desktop probes against fake desktops, the order in which each
// platform asks them, and what applying a theme records and paints.
#include "fake_desktop.h"
#include "app/main_window.h"
#include "app/process_output.h"
#include "settings_sandbox.h"
#include "support/tournament_builder.h"
#include "app/theme/theme.h"
#include "app/theme/theme_probes.h"
#include "app/theme/theme_style.h"

#include <QApplication>
#include <QTableWidget>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <csignal>
#include <unistd.h>
#include <optional>

namespace quorvane {
namespace {

using test::answers;
using test::FakeDesktop;
using test::read_file;
using test::SettingsSandbox;
using test::write_file;
using theme::probes::Answer;

// An empty optional means the probe has no opinion, so the next probe in the list gets its turn.
// DARK and LIGHT end the search.
const Answer NOTHING = std::nullopt;
const Answer DARK = QString("dark");
const Answer LIGHT = QString("light");

// Turns an answer into a word, so that a failed comparison in the tables below prints readable
// text. "nothing" cannot be mistaken for either theme.
std::string show(const Answer& answer) { return answer ? answer->toStdString() : "nothing"; }

TEST(ProbeCommand, AnswersOnlyForACleanExit) {
    FakeDesktop desktop;
    desktop.program("tidy", "a b", answers("  spaced out \n"));
    // The script prints how many arguments it received. It is registered under the same text "a b"
    // as tidy, which is given two arguments, so only the count shows that one argument containing
    // a space arrives whole.
    desktop.program("count", "a b", "printf '%s\\n' \"$#\"\n");
    // The output alone would pass for a valid answer. Only the exit status 3 can make the command
    // count as failed.
    desktop.program("broken", "", answers("dark", 3));
    EXPECT_EQ(theme::probes::run("tidy", {"a", "b"}), QString("spaced out"));
    EXPECT_EQ(theme::probes::run("count", {"a b"}), QString("1")) << "no shell splits the arguments";
    EXPECT_EQ(theme::probes::run("broken", {}), NOTHING);
    EXPECT_EQ(theme::probes::run("no-such-program", {}), NOTHING);
}

TEST(ProbeCommand, TimedOutCommandIsKilled) {
    FakeDesktop desktop;
    const std::string pid_file = desktop.home.file("pid");
    // The shell writes its own process id, and exec then turns that same process into sleep, which
    // keeps the id. Without exec, sleep would be a child with another id and the check below would
    // watch only the shell.
    desktop.program("stuck", "", "echo $$ > " + pid_file + "\nexec /bin/sleep 30\n");

    EXPECT_EQ(command_output("stuck", {}, 300), NOTHING);
    const pid_t pid = std::stoi(read_file(pid_file));
    // Signal 0 delivers nothing and only asks whether the process exists. A killed child that has
    // not been waited for still exists in that sense, so the command must be both killed and
    // reaped before command_output returns.
    EXPECT_NE(::kill(pid, 0), 0) << "the command outlived its time-out";
}

TEST(Probes, Portal) {
    struct Case {
        const char* name;
        std::optional<std::string> script;  // nullopt: no gdbus at all
        Answer expected;
    };
    // The number after uint32 carries the preference: 1 is dark, 2 is light and 0 is none. The
    // "portal error" row prints a valid dark answer but exits with 1, which shows that the status
    // outweighs the text.
    const Case cases[] = {
        {"prefers dark", answers("(<<uint32 1>>,)"), DARK},
        {"prefers light", answers("(<<uint32 2>>,)"), LIGHT},
        {"no preference", answers("(<<uint32 0>>,)"), NOTHING},
        {"empty output", answers(""), NOTHING},
        {"portal error", answers("(<<uint32 1>>,)", 1), NOTHING},
        {"no gdbus", std::nullopt, NOTHING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        if (c.script) desktop.portal(*c.script);
        EXPECT_EQ(show(theme::probes::portal_theme()), show(c.expected));
    }
}

TEST(Probes, Gnome) {
    struct Case {
        const char* name;
        std::string color_scheme;
        std::string gtk_theme;
        Answer expected;
    };
    // The color-scheme key decides when it names a preference, even against the GTK theme:
    // 'prefer-light' beats 'Adwaita-dark'. Otherwise the GTK theme can only say dark. A plain
    // 'Adwaita' gives no answer instead of light, which leaves the question open for the KDE
    // probe. Either kind of quote and any case of "dark" are accepted.
    const Case cases[] = {
        {"prefer-dark", answers("'prefer-dark'"), answers("'Adwaita'"), DARK},
        {"prefer-light", answers("'prefer-light'"), answers("'Adwaita-dark'"), LIGHT},
        {"default with Adwaita", answers("'default'"), answers("'Adwaita'"), NOTHING},
        {"default with Adwaita-dark", answers("'default'"), answers("'Adwaita-dark'"), DARK},
        {"no color-scheme key", answers("", 1), answers("\"Yaru-Dark\""), DARK},
        {"neither key", answers("", 1), answers("", 1), NOTHING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        desktop.gsettings(c.color_scheme, c.gtk_theme);
        EXPECT_EQ(show(theme::probes::gnome_theme()), show(c.expected));
    }
    // This case stands outside the table because each row there installs a gsettings command, if
    // only one whose keys fail.
    FakeDesktop without_gsettings;
    EXPECT_EQ(theme::probes::gnome_theme(), NOTHING);
}

TEST(Probes, KdeGlobals) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nullopt: no kdeglobals
        Answer expected;
    };
    // A scheme name without "dark" counts as light, so plain "Breeze" is an answer and not a
    // missing one. In the third row the indented, lower-case key with a trailing blank and
    // carriage return still matches, and it wins over BreezeDark further down. The bytes FF FE are
    // not valid UTF-8, yet they must not stop the reader from reaching the later ColorScheme line.
    const Case cases[] = {
        {"BreezeDark", "[General]\nColorScheme=BreezeDark\n", DARK},
        {"BreezeLight", "[General]\nColorScheme=BreezeLight\n", LIGHT},
        {"first line decides, any section, any case",
         "[KDE]\n  colorscheme=Breeze \r\n[General]\nColorScheme=BreezeDark\n", LIGHT},
        {"undecodable bytes elsewhere", "[Icons]\nTheme=\xFF\xFE\n[General]\nColorScheme=OxygenDark\n", DARK},
        {"no such line", "[General]\nName=Breeze\n", NOTHING},
        {"no file", std::nullopt, NOTHING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        if (c.file) desktop.kdeglobals(*c.file);
        EXPECT_EQ(show(theme::probes::kde_theme()), show(c.expected));
    }
}

TEST(Probes, KdeGlobalsUnderHomeWhenXdgConfigHomeIsEmpty) {
    FakeDesktop desktop;
    // The variable is set but empty, which is not the same as unset. It has to count as unset, so
    // that the file is looked for in .config under the home directory.
    desktop.environment.set("XDG_CONFIG_HOME", "");
    ::mkdir(desktop.home.file(".config").c_str(), 0755);
    write_file(desktop.home.file(".config/kdeglobals"), "ColorScheme=BreezeDark\n");
    EXPECT_EQ(theme::probes::kde_theme(), DARK);
}

TEST(Probes, MacDefaults) {
    struct Case {
        const char* name;
        std::optional<std::string> script;
        Answer expected;
    };
    // No row expects NOTHING. A failing or absent command means light, because the key is missing
    // in light mode, and output other than "Dark" means light too. As a result, probes placed
    // after this one get no turn.
    const Case cases[] = {
        {"dark mode", answers("Dark"), DARK},
        {"key missing in light mode", answers("", 1), LIGHT},
        {"other output", answers("Graphite"), LIGHT},
        {"no defaults command", std::nullopt, LIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        if (c.script) desktop.defaults(*c.script);
        EXPECT_EQ(show(theme::probes::macos_theme()), show(c.expected));
    }
}

TEST(Probes, Detector) {
    struct Case {
        const char* name;
        std::optional<std::string> gtk_theme;
        Answer expected;
    };
    // Here a plain 'Adwaita' does mean light, whereas gnome_theme leaves it unanswered. That makes
    // this probe suitable as the last one: it settles what the others left open, unless the theme
    // name is empty or cannot be read.
    const Case cases[] = {
        {"dark GTK theme", answers("'Adwaita-dark'"), DARK},
        {"any other GTK theme", answers("'Adwaita'"), LIGHT},
        {"empty name", answers("''"), NOTHING},
        {"no gsettings", std::nullopt, NOTHING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        // The color-scheme key is made to fail, so the result can come only from the GTK theme.
        if (c.gtk_theme) desktop.gsettings(answers("", 1), *c.gtk_theme);
        EXPECT_EQ(show(theme::probes::detector_theme()), show(c.expected));
    }
}

TEST(SystemTheme, PlatformsAskTheirProbesInOrder) {
    using namespace theme::probes;
    // The lists are compared element by element without running a probe, so a swapped, missing or
    // extra entry fails the test on whatever platform it runs.
    EXPECT_EQ(probes_for(Platform::Windows), (std::vector<Probe>{windows_theme, detector_theme}));
    EXPECT_EQ(probes_for(Platform::MacOS), (std::vector<Probe>{macos_theme, detector_theme}));
    EXPECT_EQ(probes_for(Platform::Other),
              (std::vector<Probe>{portal_theme, gnome_theme, kde_theme, detector_theme}));
}

// recording_probe is a plain function and cannot capture a local variable, so it reports through
// this flag. A test using it must clear the flag first.
bool later_probe_asked = false;
Answer recording_probe() {
    later_probe_asked = true;
    return DARK;
}

TEST(SystemTheme, MacWithoutDefaultsIsLightAndNeverAsksTheDetector) {
    FakeDesktop desktop;
    later_probe_asked = false;
    // No defaults command is installed, so macos_theme answers light by itself. Had it passed the
    // question on, recording_probe would have made the result dark and set the flag.
    EXPECT_EQ(theme::probes::first_answer({theme::probes::macos_theme, recording_probe}), "light");
    EXPECT_FALSE(later_probe_asked);
}

TEST(SystemTheme, LinuxDesktops) {
    struct Case {
        const char* name;
        std::optional<std::string> portal;
        std::optional<std::string> color_scheme;
        std::optional<std::string> gtk_theme;
        std::optional<std::string> kdeglobals;
        const char* expected;
    };
    // Each row is built so that a wrong order changes the result. In the KDE row the detector
    // would read 'Adwaita' as light, so dark proves that KDE is asked before it. In the last row
    // GNOME is silent and there is no kdeglobals, so light can only come from the detector. With
    // no answer at all the result is dark.
    const Case cases[] = {
        {"nothing answers", {}, {}, {}, {}, "dark"},
        {"portal decides first", answers("(<<uint32 1>>,)"), answers("'prefer-light'"), {}, {}, "dark"},
        {"portal without preference passes on to GNOME", answers("(<<uint32 0>>,)"),
         answers("'prefer-light'"), answers("'Adwaita'"), {}, "light"},
        {"KDE after a silent GNOME", answers("(<<uint32 0>>,)"), answers("'default'"),
         answers("'Adwaita'"), "ColorScheme=BreezeDark\n", "dark"},
        {"detector last", {}, answers("'default'"), answers("'Adwaita'"), {}, "light"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        if (c.portal) desktop.portal(*c.portal);
        // The fake installs both keys together. When a row gives only one, the other gets a script
        // that exits with 1, as a missing key would.
        if (c.color_scheme || c.gtk_theme)
            desktop.gsettings(c.color_scheme.value_or(answers("", 1)), c.gtk_theme.value_or(answers("", 1)));
        if (c.kdeglobals) desktop.kdeglobals(*c.kdeglobals);
        EXPECT_EQ(theme::system_theme(), c.expected);
    }
}

TEST(ThemeKeys, LabelsAndSupport) {
    struct Case {
        const char* key;
        bool supported;
        const char* label;
    };
    // An unsupported key is returned unchanged as its own label, and the empty key gives an empty
    // label.
    const Case cases[] = {
        {"system", true, "Match the system"},
        {"dark", true, "Dark"},
        {"light", true, "Light"},
        {"blue", false, "blue"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(theme::is_supported(c.key), c.supported);
        EXPECT_EQ(theme::theme_label(c.key), c.label);
    }
}

TEST(ThemeKeys, ResolveOnALightDesktop) {
    FakeDesktop desktop;
    // The desktop is light on purpose: "system" must give light while an unknown or empty key
    // gives dark, so the two paths cannot be confused.
    desktop.portal(answers("(<<uint32 2>>,)"));
    const std::pair<const char*, const char*> cases[] = {
        {"system", "light"}, {"dark", "dark"}, {"light", "light"}, {"blue", "dark"}, {"", "dark"},
    };
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(theme::resolve(key), expected);
    }
}

TEST(ThemeKeys, PreferredThemeComesFromTheSettings) {
    struct Case {
        const char* name;
        const char* file;
        const char* expected;
    };
    // A value that is not a supported key, whether of the wrong type or an unknown word, reads as
    // "system". A null file pointer means that no file is written at all.
    const Case cases[] = {
        {"no settings file", nullptr, "system"},
        {"not a key", R"({"theme": "blue"})", "system"},
        {"stored null", R"({"theme": null})", "system"},
        {"stored number", R"({"theme": 1})", "system"},
        {"light", R"({"theme": "light"})", "light"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSandbox sandbox;
        if (c.file) write_file(sandbox.settings_path(), c.file);
        EXPECT_EQ(theme::preferred_theme(), c.expected);
    }
}

TEST(IsDark, WidgetWindowColourDecidesByLuma) {
    struct Case {
        QColor window;
        bool dark;
    };
    // The two greys pin the limit between 127 and 128. The pure colours show that the channels are
    // weighted: their plain mean is 85 each, which would make all three dark, but green's heavier
    // weight lifts it to 150 and so to light.
    const Case cases[] = {
        {QColor(127, 127, 127), true},
        {QColor(128, 128, 128), false},
        {QColor(0, 0, 255), true},      // luma 29
        {QColor(0, 255, 0), false},     // luma 150
        {QColor(255, 0, 0), true},      // luma 76
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.name().toStdString());
        QWidget widget;
        // The palette is a copy, so only this widget gets the new window colour and the
        // application's palette stays as it was.
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, c.window);
        widget.setPalette(palette);
        EXPECT_EQ(theme::is_dark(&widget), c.dark);
    }
}

// WCAG's contrast ratio of two colours, from 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        // Undoes the sRGB curve for a channel given from 0 to 1: a straight line near black, a
        // power curve above it. The weighted sum needs these linear values.
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    // Sorting the two luminances first makes the order of the arguments irrelevant. The 0.05 keeps
    // the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (lighter + 0.05) / (darker + 0.05);
}

// Hint texts are drawn in the palette's mid colour, placeholders in their own; both stand
// on the window or on an entry field's base.
TEST(ThemeStyle, HintTextsReadInBothThemes) {
    struct Case {
        const char* role_name;
        QPalette::ColorRole text;
        QPalette::ColorRole ground;
    };
    const Case cases[] = {
        {"mid on window", QPalette::Mid, QPalette::Window},
        {"mid on base", QPalette::Mid, QPalette::Base},
        {"placeholder on base", QPalette::PlaceholderText, QPalette::Base},
    };
    for (const char* theme : {"dark", "light"}) {
        // The palette is built directly from the key, so this test neither applies a theme nor
        // asks a desktop.
        const QPalette palette = theme_style::palette_for(theme);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(theme) + ": " + c.role_name);
            EXPECT_GE(contrast(palette.color(c.text), palette.color(c.ground)), 4.5);
        }
    }
    // Checks the helper itself against the known extreme. With a wrong formula the limits tested
    // above would mean nothing.
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 1e-9);
}

// Gives each test its own settings and a desktop on which no probe has an answer yet. The applied
// theme belongs to the whole application and outlives a test, so each test applies a theme before
// it checks one.
class ApplyingThemes : public testing::Test {
protected:
    SettingsSandbox sandbox;
    FakeDesktop desktop;
};

TEST_F(ApplyingThemes, WithoutSettingsOrDesktopAnswerTheApplicationIsDark) {
    // apply returns the recorded key, not the colours it led to. The key stays "system" while
    // is_dark shows that it was resolved to dark.
    EXPECT_EQ(theme::apply(theme::preferred_theme()), "system");
    EXPECT_EQ(theme::current(), "system");
    EXPECT_TRUE(theme::is_dark());
    QWidget widget;
    EXPECT_TRUE(theme::is_dark(&widget));
}

TEST_F(ApplyingThemes, ChoosingDarkThenMatchingALightSystem) {
    desktop.portal(answers("(<<uint32 2>>,)"));
    EXPECT_EQ(theme::apply("dark", nullptr, true), "dark");
    EXPECT_EQ(theme::current(), "dark");
    EXPECT_TRUE(theme::is_dark());

    EXPECT_EQ(theme::apply("system", nullptr, true), "system");
    EXPECT_EQ(theme::current(), "system");
    EXPECT_FALSE(theme::is_dark());
    QWidget widget;
    EXPECT_FALSE(theme::is_dark(&widget));
    // The whole file is compared, indentation and final newline included. The second choice has
    // replaced "dark" instead of being added to it.
    EXPECT_EQ(read_file(sandbox.settings_path()), "{\n  \"theme\": \"system\"\n}\n");
}

TEST_F(ApplyingThemes, UnknownKeyIsRecordedAsSystem) {
    desktop.portal(answers("(<<uint32 1>>,)"));
    // Starting from light makes the next step visible: if the unknown key were simply ignored,
    // both the recorded key and the light colours would remain and the checks would fail.
    theme::apply("light");
    EXPECT_EQ(theme::apply("blue", nullptr, true), "system");
    EXPECT_EQ(theme::current(), "system");
    EXPECT_EQ(config::get(theme::SETTING), "system");
    QWidget widget;
    EXPECT_TRUE(theme::is_dark(&widget));
}

TEST_F(ApplyingThemes, PaintsOnFusionWithSharpCorners) {
    theme::apply("light");
    EXPECT_FALSE(theme::is_dark(nullptr));
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), theme_style::palette_for("light").color(QPalette::Base));
    const QString sheet = qApp->styleSheet();
    EXPECT_TRUE(sheet.contains("border-radius: 0px"));
    EXPECT_FALSE(sheet.contains("border-radius: 4px"));
    // A per cent sign would be a place marker that never received its colour.
    EXPECT_FALSE(sheet.contains('%')) << "unfilled colour in the style sheet";
}

// A portal that writes a line to `log` each time it is asked, and answers `body`.
void counted_portal(FakeDesktop& desktop, const std::string& log, const std::string& answer) {
    // The log is appended to, so installing the portal again with another answer keeps the earlier
    // count.
    desktop.portal("echo asked >> " + log + "\n" + answers(answer));
}

int lines_in(const std::string& path) {
    // A log that does not exist means the portal was never asked and counts as 0 lines.
    const std::string text = ::access(path.c_str(), F_OK) == 0 ? read_file(path) : std::string();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Withdrawn players are drawn faded in every cell of the list and the standings: the
// desktop is asked when the theme is applied and never again while views are built.
TEST_F(ApplyingThemes, ViewsNeverAskTheDesktopThemselves) {
    const std::string log = desktop.home.file("asked");
    counted_portal(desktop, log, "(<<uint32 2>>,)");
    theme::apply("system");
    ASSERT_EQ(lines_in(log), 1);

    Json data = test::tournament("dutch", 40);
    // The loop variable is a reference, so data itself is changed. With all 40 players withdrawn,
    // each one needs the faded colour, and a probe per cell or row would show up clearly in the
    // log.
    for (Json& player : data["lop"]) player["withdrawn"] = true;
    Tournament tournament;
    tournament.get_info() = data;
    Ui window(tournament);
    // "players" comes twice so that returning to an earlier view is covered as well.
    for (const char* view : {"players", "standings", "crosstable", "players"}) {
        SCOPED_TRACE(view);
        window.show_view(view);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(lines_in(log), 1);
    EXPECT_FALSE(theme::is_dark());
}

// The platform tells each window when the desktop's theme changes: the desktop is asked
// once for all of them, and a new answer repaints the application and rebuilds the view.
TEST_F(ApplyingThemes, FollowsTheDesktopWhenItAnnouncesAChange) {
    const std::string log = desktop.home.file("asked");
    counted_portal(desktop, log, "(<<uint32 2>>,)");
    theme::apply("system");
    Tournament tournament;
    tournament.get_info() = test::tournament("dutch", 4);
    Ui window(tournament);
    // Showing a widget creates its native window. Without that, the loop over topLevelWindows and
    // windowHandle further down would have nothing to send the event to.
    window.show();
    QWidget other;
    other.show();
    // Kept only to compare addresses. The old view may be gone by then, so the pointer must not be
    // followed.
    const View* before = window.view();

    counted_portal(desktop, log, "(<<uint32 1>>,)");
    for (QWindow* shown : QGuiApplication::topLevelWindows()) {
        QEvent change(QEvent::ThemeChange);
        QCoreApplication::sendEvent(shown, &change);
    }
    // sendEvent delivers at once, but work queued in response waits for the event loop. The count
    // is 2 after this: one from apply and one shared by both windows.
    QCoreApplication::processEvents();
    EXPECT_EQ(lines_in(log), 2) << "one probe for every window told";
    EXPECT_TRUE(theme::is_dark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), theme_style::palette_for("dark").color(QPalette::Base));
    EXPECT_NE(window.view(), before) << "the view is built again in the new colours";

    // The portal still says dark. If the window followed the desktop here, the log would reach 3
    // lines and the application would turn dark.
    theme::apply("light");
    QEvent change(QEvent::ThemeChange);
    QCoreApplication::sendEvent(window.windowHandle(), &change);
    QCoreApplication::processEvents();
    EXPECT_EQ(lines_in(log), 2) << "a chosen theme does not follow the desktop";
    EXPECT_FALSE(theme::is_dark());
}

TEST(ThemeStyle, CornerShapes) {
    const QPalette palette = theme_style::palette_for("dark");
    const QString sharp = theme_style::style_sheet_for(palette, theme_style::CornerShape::Sharp);
    const QString rounded = theme_style::style_sheet_for(palette, theme_style::CornerShape::Rounded);
    // The shorter text without "border-" also catches a radius set for a single corner, such as
    // border-top-left-radius.
    EXPECT_FALSE(sharp.contains("radius: 4px"));
    EXPECT_TRUE(rounded.contains("border-radius: 4px"));
}

}  // namespace
}  // namespace quorvane
