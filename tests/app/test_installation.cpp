// What `cmake --install` puts where the desktop finds it: the menu entry, the file
// types, the icon at every drawn size, the software-centre description and the man
// pages, checked with the desktop's own validators where they are installed.
#include "support/helpers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QMap>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quorvane {
namespace {

// The exit code starts at -1, so an outcome that was never filled in cannot pass for a successful
// run.
struct Outcome {
    int exit_code = -1;
    QString output;
};

// Runs a program to its end and returns its exit code with all it printed. Standard error is
// merged into the output, so a test that expects an empty output also rules out warnings.
Outcome run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished() gives false both after 60 seconds and when the program could not be
    // started. The check is an EXPECT because ASSERT needs a function returning void, and this one
    // returns a value.
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// A file that cannot be opened reads as empty, so a missing file shows up as a failure where a
// test looks for its content.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys of a desktop entry (one group, no continuation lines) with their values.
QMap<QString, QString> desktop_entry(const QString& path) {
    QMap<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(contents(path)).split('\n')) {
        // Splitting at the first "=" keeps later ones in the value. A group header such as
        // "[Desktop Entry]" has none, gives -1 and is skipped, while a localised key keeps its
        // brackets and is stored as, say, "GenericName[de]".
        const int equals = line.indexOf('=');
        if (equals > 0 && !line.startsWith('#'))
            keys[line.left(equals)] = line.mid(equals + 1);
    }
    return keys;
}

// Installs once for the whole suite, as `cmake --install` is slow compared with the checks, and
// shares the result through static members. The tests read the same tree, and the MIME test also
// adds its compiled database to it, so no test should depend on that tree being untouched.
class Installation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch = std::make_unique<test::ScratchDir>();
        prefix = QString::fromStdString(scratch->file("prefix"));
        // The install copies from the build directory, which must have been built already. The
        // outcome is just recorded here; SetUp() judges it.
        installed = run("cmake", {"--install", QUORVANE_BUILD_DIR, "--prefix", prefix});
    }
    // Released here, not at program exit, so the scratch directory does not outlive the suite that
    // uses it.
    static void TearDownTestSuite() { scratch.reset(); }

    // A fatal failure in SetUp() keeps the test body from running, so a failed install is reported
    // with CMake's own output and not as a series of missing files.
    void SetUp() override { ASSERT_EQ(installed.exit_code, 0) << installed.output.toStdString(); }

    static QString share(const QString& path) { return prefix + "/share/" + path; }

    // Runs a validator when the machine has it, with the installed data as the
    // desktop's data directory.
    static std::optional<Outcome> run_tool(const QString& tool, const QStringList& arguments) {
        const QString program = QStandardPaths::findExecutable(tool);
        // No value means that the tool is not on this machine, which is different from a tool that
        // ran and failed. Callers skip the test in the first case and check the exit code in the
        // second.
        if (program.isEmpty())
            return std::nullopt;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Replaces the machine's own data directories, so a validator cannot find in the system
        // something the install has left out.
        environment.insert("XDG_DATA_DIRS", prefix + "/share");
        return run(program, arguments, environment);
    }

    inline static std::unique_ptr<test::ScratchDir> scratch;
    inline static QString prefix;
    inline static Outcome installed;
};

TEST_F(Installation, EveryPieceLiesWhereTheDesktopLooks) {
    // The man pages are installed compressed, while the rendering test further down reads the
    // plain ones in the build directory.
    for (const QString& path :
         {prefix + "/bin/quorvane", prefix + "/bin/quorvane-cli", share("applications/quorvane.desktop"),
          share("mime/packages/quorvane.xml"), share("metainfo/org.quorvane.Quorvane.metainfo.xml"),
          share("man/man1/quorvane.1.gz"), share("man/man1/quorvane-cli.1.gz"),
          share("icons/hicolor/scalable/apps/quorvane.svg"), share("quorvane/UI/main.ui")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(QFileInfo(path).isFile());
    }
}

TEST_F(Installation, TheIconComesInEverySizeThatIsDrawn) {
    const QDir drawn(QString(QUORVANE_SOURCE_DIR) + "/icons/app");
    const QStringList files = drawn.entryList({"quorvane-*.png"}, QDir::Files);
    // The sizes come from the source directory, so a newly drawn one is covered without touching
    // this test. Without this check an empty or moved directory would leave the loop nothing to do
    // and the test would pass.
    ASSERT_FALSE(files.isEmpty());
    const QRegularExpression sized("^quorvane-(\\d+)\\.png$");
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // For a file named quorvane-48.png this gives "48", so the copy is looked for under
        // 48x48/apps and must measure 48 by 48 pixels. A name without a number gives an empty size
        // and a path that does not exist, which fails the comparison.
        const QString size = sized.match(file).captured(1);
        const QString theme_file = share("icons/hicolor/" + size + "x" + size + "/apps/quorvane.png");
        EXPECT_EQ(contents(theme_file), contents(drawn.filePath(file)));
        EXPECT_EQ(QImage(theme_file).size(), QSize(size.toInt(), size.toInt()));
    }
}

TEST_F(Installation, TheMenuEntryOpensTheFileTypesItNames) {
    const QMap<QString, QString> entry = desktop_entry(share("applications/quorvane.desktop"));
    // %f hands over one file per start; the desktop puts the path in its place.
    EXPECT_EQ(entry.value("Exec"), "quorvane %f");
    EXPECT_EQ(entry.value("Icon"), "quorvane");
    // The generic name and the comment speak the seven languages of the interface.
    for (const char* language : {"de", "fr", "hu", "ro", "sk", "sr"}) {
        SCOPED_TRACE(language);
        const QString generic_name = entry.value(QString("GenericName[%1]").arg(language));
        const QString comment = entry.value(QString("Comment[%1]").arg(language));
        EXPECT_FALSE(generic_name.isEmpty());
        EXPECT_FALSE(comment.isEmpty());
        // English has no key of its own: the plain GenericName and Comment carry it. A translation
        // equal to them would be a copy of the English text left untranslated.
        EXPECT_NE(generic_name, entry.value("GenericName"));
        EXPECT_NE(comment, entry.value("Comment"));
    }
    const QByteArray types = contents(share("mime/packages/quorvane.xml"));
    // The list in a desktop entry usually ends with a semicolon, which would otherwise yield an
    // empty last type.
    const QStringList opened = entry.value("MimeType").split(';', Qt::SkipEmptyParts);
    ASSERT_FALSE(opened.isEmpty());
    for (const QString& type : opened)
        EXPECT_TRUE(types.contains("<mime-type type=\"" + type.toUtf8() + "\">")) << type.toStdString();
}

TEST_F(Installation, TheDesktopEntryValidates) {
    const auto result = run_tool("desktop-file-validate", {share("applications/quorvane.desktop")});
    if (!result)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    EXPECT_EQ(result->exit_code, 0);
    // An empty output is asked for besides the exit code, because the validator can print warnings
    // and still exit with 0.
    EXPECT_EQ(result->output, "");
}

TEST_F(Installation, TheMetainfoValidates) {
    const auto result =
        run_tool("appstreamcli", {"validate", "--no-net", share("metainfo/org.quorvane.Quorvane.metainfo.xml")});
    if (!result)
        GTEST_SKIP() << "appstreamcli is not installed";
    // The output is shown on failure but not required to be empty, as appstreamcli prints a
    // summary after a successful run too.
    EXPECT_EQ(result->exit_code, 0) << result->output.toStdString();
}

TEST_F(Installation, TheFileTypesCompileIntoAMimeDatabase) {
    // Writes its results into the installed mime directory: one XML file per type and the globs2
    // list, which the checks below read.
    const auto result = run_tool("update-mime-database", {share("mime")});
    if (!result)
        GTEST_SKIP() << "update-mime-database is not installed";
    EXPECT_EQ(result->exit_code, 0) << result->output.toStdString();
    EXPECT_EQ(result->output, "");
    EXPECT_TRUE(QFileInfo(share("mime/application/x-quorvane-tournament.xml")).isFile());
    EXPECT_TRUE(QFileInfo(share("mime/application/x-fide-trf.xml")).isFile());
    const QByteArray globs = contents(share("mime/globs2"));
    // Lines in globs2 have the form weight:type:pattern. Starting the search at the first colon
    // leaves the weight open.
    EXPECT_TRUE(globs.contains(":application/x-quorvane-tournament:*.tmf"));
    EXPECT_TRUE(globs.contains(":application/x-fide-trf:*.trf"));
    EXPECT_FALSE(globs.contains("*.json"));  // plain JSON files stay JSON
}

TEST_F(Installation, TheManPagesRenderWithoutWarnings) {
    for (const char* page : {"quorvane.1", "quorvane-cli.1"}) {
        SCOPED_TRACE(page);
        const QString built = QString(QUORVANE_BUILD_DIR) + "/man/" + page;
        // -ww turns on all warnings and -z suppresses the rendered page, so whatever is left in
        // the output is a complaint. GTEST_SKIP() returns from the test, which means that the
        // comparison of commands below also needs groff.
        const auto result = run_tool("groff", {"-man", "-Tutf8", "-ww", "-z", built});
        if (!result)
            GTEST_SKIP() << "groff is not installed";
        EXPECT_EQ(result->exit_code, 0);
        EXPECT_EQ(result->output, "");
    }
    // Every command of quorvane-cli has its entry.
    const QByteArray cli_page = contents(QString(QUORVANE_BUILD_DIR) + "/man/quorvane-cli.1");
    const auto help = test::run_cli({"--help"});
    // A command is listed with two spaces before it and at least two after it. The multiline
    // option lets "^" match at each line of the help text and not just at its start.
    const QRegularExpression listed("^  (\\S+)  ", QRegularExpression::MultilineOption);
    // Takes what follows the first "commands:" and cuts it at the next blank line, so the options
    // explained elsewhere in the help are not mistaken for commands.
    const QString commands_part = QString::fromStdString(help.out).section("commands:", 1).section("\n\n", 0, 0);
    int count = 0;
    for (auto match = listed.globalMatch(commands_part); match.hasNext(); ++count) {
        const QString command = match.next().captured(1);
        // roff writes a hyphen in a name as \-.
        const QByteArray escaped = QString(command).replace("-", "\\-").toUtf8();
        EXPECT_TRUE(cli_page.contains(".TP\n\\fB" + escaped + "\\fR")) << command.toStdString();
    }
    // If the layout of the help changed and the pattern matched nothing, the loop would check
    // nothing; this count makes that a failure.
    EXPECT_GT(count, 5);
}

}  // namespace
}  // namespace quorvane
