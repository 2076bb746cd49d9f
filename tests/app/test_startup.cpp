// Start-up: the self-test report (from the build and from an installation),
// the command-line tournament, and the first screens.
#include "app/startup.h"

#include "app/i18n.h"
#include "app/main_window.h"
#include "app/views/players_view.h"
#include "app/selection_window.h"
#include "settings_sandbox.h"
#include "support/helpers.h"
#include "app/tournament_setup_window.h"
#include "formats/trf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Runs the application as a separate process and checks its exit code and printed lines, then
// tests in this process how file arguments are read and how the first windows follow each other.
// run() gives each child its own settings path, runtime directory and offscreen display, and
// inventory() assembles the report to expect from the same directories and catalogues. The
// installation test goes on to remove files step by step, so its later checks build on the earlier
// ones. The window tests emit the signals of the windows in place of clicks.
struct Outcome {
    int exit_code = -1;
    QStringList lines;
};

// Runs a program with the settings file, and the socket that a running instance
// listens on, in a scratch place.
Outcome run(const QString& program, const QStringList& arguments, const std::string& settings) {
    QProcess process;
    // Starts from the inherited environment, as the child still needs things like the search path:
    // cmake is started by its bare name.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORVANE_CONFIG", QString::fromStdString(settings));
    // Placed beside the settings file, so it disappears with the test's scratch directory and no
    // instance already running on the desktop is reached.
    const QString runtime = QFileInfo(QString::fromStdString(settings)).absolutePath() + "/runtime";
    QDir().mkpath(runtime);
    // A runtime directory is meant to be open to its owner alone, so the permissions are narrowed
    // to that.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Waits for up to a minute. It also fails when the program could not be started at all, hence
    // the name in the message.
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    Outcome result;
    result.exit_code = process.exitCode();
    result.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    // Splitting "a\n" leaves an empty string after the last newline, which is dropped. Only one
    // is, so blank lines of the report survive, and a program that prints nothing ends up with an
    // empty list.
    if (!result.lines.isEmpty() && result.lines.last().isEmpty())
        result.lines.removeLast();
    return result;
}

int entries_in(const QString& directory) {
    // Counts subdirectories and hidden entries as well as files, since the report counts them too:
    // an icons directory holding just one subdirectory is reported as 1.
    return QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size();
}

// The report of a build whose data lie under `root`, up to the closing lines.
QStringList inventory(const QString& frozen, const QString& root, bool form, int icons,
                      const std::string& settings) {
    QStringList lines = {"Quorvane self-test", "  frozen bundle     " + frozen,
                         "  resource root     " + root};
    // When the form is missing its line is left out altogether, so the report gets one line
    // shorter.
    if (form)
        lines << "  UI/main.ui        found";
    lines << QString("  icons             %1 files").arg(icons);
    // In the order in which the report prints them; the comparison is line by line.
    const char* languages[][2] = {{"srpski", "sr"}, {"Deutsch", "de"}, {"français", "fr"},
                                  {"magyar", "hu"}, {"română", "ro"},  {"slovenčina", "sk"}};
    for (const auto& [name, code] : languages) {
        // Decoded before padding so that letters and not bytes are counted: "français" is 8
        // characters and gets 9 spaces to reach 17.
        const QString padded = QString::fromUtf8(name).leftJustified(17);
        // The number of messages is taken from the catalogue itself, so adding translations does
        // not call for a change here.
        lines << QString("  %1 %2 messages").arg(padded).arg(i18n::catalogue(code).size());
    }
    lines << "  settings file     " + QString::fromStdString(settings);
    return lines;
}

class SelfTest : public ::testing::Test {
protected:
    test::ScratchDir scratch;
    // Built from scratch, which therefore has to be declared before it. This is only a path; the
    // file is not created here.
    std::string settings = scratch.file("settings.json");
};

TEST_F(SelfTest, ReportsEverythingFromTheBuildTree) {
    const QString root = QDir::cleanPath(QUORVANE_SOURCE_DIR);
    const QStringList expected = inventory("no (source)", root, true, entries_in(root + "/icons"),
                                           settings);
    const std::string tournament = test::data_file("city_open_2026.json");
    // The switch must win wherever it stands, also with a tournament file before or after it.
    const QStringList argument_lists[] = {
        {"--selftest"},
        {"--selftest", QString::fromStdString(tournament)},
        {QString::fromStdString(tournament), "--selftest"},
    };
    for (const QStringList& arguments : argument_lists) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome result = run(QUORVANE_APP_PATH, arguments, settings);
        EXPECT_EQ(result.exit_code, 0);
        // Three lines follow the inventory: the system theme, a blank line and the verdict. A
        // wrong count stops the test here, before the lines are indexed.
        ASSERT_EQ(result.lines.size(), expected.size() + 3);
        EXPECT_EQ(result.lines.mid(0, expected.size()), expected);
        // The theme depends on the machine running the test, so either answer is accepted.
        EXPECT_TRUE(result.lines[expected.size()] == "  system theme      dark" ||
                    result.lines[expected.size()] == "  system theme      light");
        EXPECT_EQ(result.lines.mid(expected.size() + 1),
                  QStringList({"", "Everything the application needs is present."}));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settings)));  // the report writes nothing
}

TEST_F(SelfTest, VersionAndHelpAnswerWithoutAWindow) {
    const QString tournament = QString::fromStdString(test::data_file("city_open_2026.json"));
    struct Case {
        const char* name;
        QStringList arguments;
        QString first_line;
    };
    const Case cases[] = {
        {"version", {"--version"}, QString("quorvane ") + QUORVANE_VERSION},
        {"version beside a file", {tournament, "--version"}, QString("quorvane ") + QUORVANE_VERSION},
        {"help", {"--help"}, "usage: quorvane [FILE]"},
        {"help beside a file", {tournament, "--help"}, "usage: quorvane [FILE]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome result = run(QUORVANE_APP_PATH, c.arguments, settings);
        EXPECT_EQ(result.exit_code, 0);
        ASSERT_FALSE(result.lines.isEmpty());
        EXPECT_EQ(result.lines.first(), c.first_line);
    }
    // A mistyped option is refused before any window would be made.
    const Outcome bogus = run(QUORVANE_APP_PATH, {"--bogus"}, settings);
    // Nothing may appear on standard output, the only stream run() collects; the refusal shows in
    // the exit code.
    EXPECT_EQ(bogus.exit_code, 2);
    EXPECT_TRUE(bogus.lines.isEmpty());
    const Outcome help = run(QUORVANE_APP_PATH, {"--help"}, settings);
    EXPECT_GE(help.lines.join(' ').indexOf("(.trf)"), 0);
    // The pattern has to match a whole line: two spaces, the option, at least one space and then
    // some description.
    for (const QString option : {"--selftest", "--version", "--help"})
        EXPECT_GE(help.lines.indexOf(QRegularExpression("  " + option + " +\\S.*")), 0) << option.toStdString();
}

TEST_F(SelfTest, AnInstalledBuildKnowsItIsPackagedAndNamesWhatIsMissing) {
    const QString prefix = QString::fromStdString(scratch.file("prefix"));
    // Installs the existing build into the scratch directory, so the program tested below runs
    // from there with its own copy of the data.
    const Outcome install =
        run("cmake", {"--install", QUORVANE_BUILD_DIR, "--prefix", prefix}, settings);
    ASSERT_EQ(install.exit_code, 0) << install.lines.join('\n').toStdString();
    const QString program = prefix + "/bin/quorvane";
    const QString data = prefix + "/share/quorvane";

    const Outcome complete = run(program, {"--selftest"}, settings);
    EXPECT_EQ(complete.exit_code, 0);
    // The installed program must take its data from the prefix and not from the source tree, which
    // the root line of the report shows.
    const QStringList expected = inventory("yes", data, true, entries_in(data + "/icons"), settings);
    EXPECT_EQ(complete.lines.mid(0, expected.size()), expected);
    EXPECT_EQ(complete.lines.last(), "Everything the application needs is present.");

    // Without the form, and with nothing but one subdirectory among the icons.
    ASSERT_TRUE(QFile::remove(data + "/UI/main.ui"));
    // Only plain files are listed and removed, so the subdirectory remains and the icon count
    // becomes 1 and not 0. That is still enough for the icons not to be reported as missing.
    for (const QString& file : QDir(data + "/icons").entryList(QDir::Files))
        QFile::remove(data + "/icons/" + file);
    const Outcome broken = run(program, {"--selftest"}, settings);
    EXPECT_EQ(broken.exit_code, 1);
    const QStringList reduced = inventory("yes", data, false, 1, settings);
    EXPECT_EQ(broken.lines.mid(0, reduced.size()), reduced);
    // The last two lines alone, since the theme line before them varies.
    EXPECT_EQ(broken.lines.mid(broken.lines.size() - 2),
              QStringList({"", "PROBLEM: UI/main.ui is missing from the bundle"}));
    // The interactive start says the same instead of opening a window.
    const Outcome interactive = run(program, {}, settings);
    EXPECT_EQ(interactive.exit_code, 1);
    EXPECT_EQ(interactive.lines, QStringList({"PROBLEM: UI/main.ui is missing from the bundle"}));

    // Without any icons the report names both problems, in order.
    QDir(data + "/icons").removeRecursively();
    const Outcome bare = run(program, {"--selftest"}, settings);
    EXPECT_EQ(bare.exit_code, 1);
    // Both problems end the report after a blank line, the form before the icons.
    EXPECT_EQ(bare.lines.mid(bare.lines.size() - 3),
              QStringList({"", "PROBLEM: UI/main.ui is missing from the bundle",
                           "PROBLEM: the icons are missing from the bundle"}));
}

TEST(TournamentFromArguments, TakesOnlyTheFirstExistingFile) {
    test::ScratchDir dir;
    const QString good = QString::fromStdString(test::data_file("city_open_2026.json"));
    const QString broken = QString::fromStdString(dir.file("broken.json"));
    // Breaks off after the first key, so the file exists but cannot be parsed.
    test::write_file(broken.toStdString(), "{ \"name\": ");
    Json without_system = Json::parse(test::read_file(good.toStdString()));
    // No pairing system comes in two forms, null here and an empty object below, and both must be
    // refused.
    without_system["pairing_system"] = nullptr;
    const QString no_system = QString::fromStdString(dir.file("no_system.json"));
    test::write_file(no_system.toStdString(), without_system.dump());
    without_system["pairing_system"] = Json::object();
    const QString empty_system = QString::fromStdString(dir.file("empty_system.json"));
    test::write_file(empty_system.toStdString(), without_system.dump());
    const QString missing = QString::fromStdString(dir.file("missing.json"));
    // The extension is in capitals, so the case that uses this file also shows that it is
    // recognised regardless of case.
    const QString report = QString::fromStdString(dir.file("city.TRF"));
    export_trf_file(Json::parse(test::read_file(good.toStdString())), report.toStdString());
    const QString bad_report = QString::fromStdString(dir.file("bad.trf"));
    test::write_file(bad_report.toStdString(), "012 No players\r");

    struct Case {
        const char* name;
        QStringList arguments;
        bool opened;
    };
    // Options, missing files and directories are passed over, but the first existing file decides:
    // if it cannot be used, the good file behind it is not tried.
    const Case cases[] = {
        {"no arguments", {}, false},
        {"an option before a good file", {"--fullscreen", good}, true},
        {"a missing file before a good one", {missing, good}, true},
        {"an unreadable file before a good one", {broken, good}, false},
        {"a null pairing system", {no_system, good}, false},
        {"an empty pairing system", {empty_system}, false},
        {"a directory is no file", {QString::fromStdString(dir.path()), good}, true},
        {"a FIDE report", {report}, true},
        {"a report that does not read", {bad_report, good}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tournament = tournament_from_arguments(c.arguments);
        // Stops here on a mismatch, so the tournament below is read only when there is one.
        ASSERT_EQ(tournament.has_value(), c.opened);
        if (c.opened) {
            // Each case that opens leads to the same event, also by way of the exported report, so
            // the name must survive that round trip.
            EXPECT_EQ(text_or(member(tournament->get_info(), "name"), ""), "City Open 2026");
        }
    }
}

class FirstScreens : public ::testing::Test {
protected:
    void SetUp() override { i18n::install("en"); }
    test::SettingsSandbox sandbox;
};

TEST_F(FirstScreens, AGoodFileOpensTheMainWindowOnThePlayersView) {
    FirstRun flow;
    // Takes the tournament straight from the argument reader, the same path as starting the
    // program with a file.
    flow.show_main(*tournament_from_arguments(
        {QString::fromStdString(test::data_file("city_open_2026.json"))}));
    ASSERT_NE(flow.main_window(), nullptr);
    EXPECT_TRUE(flow.main_window()->isVisible());
    EXPECT_EQ(flow.main_window()->current_view(), "players");
    EXPECT_NE(dynamic_cast<Player*>(flow.main_window()->view()), nullptr);
    // The selection screen is not merely hidden but was never made.
    EXPECT_EQ(flow.selection(), nullptr);
}

TEST_F(FirstScreens, SelectionThenSetupThenTheMainWindow) {
    FirstRun flow;
    flow.show_selection();
    ASSERT_NE(flow.selection(), nullptr);
    EXPECT_TRUE(flow.selection()->isVisible());

    // Emitting the signal stands in for the user's choice, so the test depends on the flow between
    // the windows and not on their buttons.
    emit flow.selection()->system_selected(*system_by_key("round_robin"));
    ASSERT_NE(flow.setup(), nullptr);
    EXPECT_TRUE(flow.setup()->isVisible());

    // Back leads to a fresh selection screen.
    SelectionWindow* first = flow.selection();
    emit flow.setup()->back_requested();
    // Only the addresses are compared; the first window is not touched again, as the flow may have
    // let go of it.
    EXPECT_NE(flow.selection(), first);
    EXPECT_TRUE(flow.selection()->isVisible());

    // Chooses another system the second time, so the new selection screen must be connected to the
    // flow like the first.
    emit flow.selection()->system_selected(*system_by_key("swiss_dutch"));
    Tournament started;
    started.set_name("Winter Cup");
    started.set_pairing_system({{"key", "swiss_dutch"}, {"name", "Swiss System – Dutch / FIDE"}});
    // Stands in for finishing the setup form; the main window must then hold this tournament,
    // which its name shows.
    emit flow.setup()->tournament_ready(started);
    ASSERT_NE(flow.main_window(), nullptr);
    EXPECT_EQ(text_or(member(flow.main_window()->tournament()->get_info(), "name"), ""),
              "Winter Cup");
}

TEST_F(FirstScreens, ATournamentOpenedOnTheSelectionScreenGoesStraightToTheMainWindow) {
    FirstRun flow;
    flow.show_selection();
    Tournament loaded;
    ASSERT_EQ(loaded.load(test::data_file("city_open_2026.json")), std::nullopt);
    emit flow.selection()->tournament_loaded(loaded);
    ASSERT_NE(flow.main_window(), nullptr);
    // The setup step is skipped, since a loaded tournament already has its system.
    EXPECT_EQ(flow.setup(), nullptr);
    // The whole data is compared, so nothing may be lost or changed on the way to the main window.
    EXPECT_EQ(flow.main_window()->tournament()->get_info(), loaded.get_info());
}

}  // namespace
}  // namespace quorvane
