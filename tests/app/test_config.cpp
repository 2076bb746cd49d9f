// The settings store: where the file lives, what a damaged file reads as, and
// exactly what a save writes.
#include "app/config.h"
#include "settings_sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace quorvane {
namespace {

using test::EnvironmentGuard;
using test::read_file;
using test::ScratchDir;
using test::SettingsSandbox;
using test::write_file;

namespace fs = std::filesystem;

// Runs a test body from another working directory and returns to the old one.
class WorkingDirectory {
public:
    // The old directory is read in the member initialiser, which runs before the body changes it.
    // Reading it in the body after the change would make the destructor return to the wrong place.
    explicit WorkingDirectory(const std::string& path) : previous_(fs::current_path()) {
        fs::current_path(path);
    }
    ~WorkingDirectory() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// An override without a leading slash is joined to the working directory, here the scratch home,
// giving home/prefs/my-settings.json. The override also beats XDG_CONFIG_HOME, and set() has to
// create the prefs folder, which the test never makes.
TEST(ConfigPath, RelativeOverrideIsTakenFromTheCurrentDirectory) {
    ScratchDir home;
    EnvironmentGuard environment;
    environment.set("HOME", home.path());
    environment.set("XDG_CONFIG_HOME", home.file("xdg"));
    environment.set("QUORVANE_CONFIG", "prefs/my-settings.json");
    // Declared after the scratch directory and so destroyed before it: the process has left that
    // directory by the time its guard object goes away.
    WorkingDirectory here(home.path());
    // The store is shared by the whole process. Dropping the cache makes set() start from the new
    // path and not from values an earlier test loaded.
    config::forget();

    EXPECT_EQ(config::config_path(), home.file("prefs/my-settings.json"));
    EXPECT_TRUE(config::set("theme", "light"));
    EXPECT_TRUE(fs::exists(home.file("prefs/my-settings.json")));
    // Neither fallback location may appear, which shows that the save went to the override alone.
    EXPECT_FALSE(fs::exists(home.file("xdg")));
    EXPECT_FALSE(fs::exists(home.file(".config")));
    config::forget();
}

TEST(ConfigPath, LeadingTildeIsTheHomeDirectory) {
    ScratchDir home;
    EnvironmentGuard environment;
    environment.set("HOME", home.path());
    environment.set("QUORVANE_CONFIG", "~/quorvane.json");
    EXPECT_EQ(config::config_path(), home.file("quorvane.json"));
}

// The three steps share one environment and build on each other: first the fallback under HOME,
// then XDG_CONFIG_HOME, then an empty override on top of it.
TEST(ConfigPath, PerUserDirectoryFollowsXdgConfigHome) {
    ScratchDir home;
    EnvironmentGuard environment;
    environment.set("HOME", home.path());
    environment.unset("QUORVANE_CONFIG");

    // Empty counts as unset. Taken literally it would give a path that starts at /quorvane.
    environment.set("XDG_CONFIG_HOME", "");
    EXPECT_EQ(config::config_directory(), home.file(".config/quorvane"));
    EXPECT_EQ(config::config_path(), home.file(".config/quorvane/settings.json"));

    environment.set("XDG_CONFIG_HOME", home.file("xdg"));
    EXPECT_EQ(config::config_path(), home.file("xdg/quorvane/settings.json"));

    // An empty override is likewise no override, so the path from the step before must come back
    // unchanged.
    environment.set("QUORVANE_CONFIG", "");
    EXPECT_EQ(config::config_path(), home.file("xdg/quorvane/settings.json"));
}

// Damage of any listed kind is treated alike: load() gives an empty object, get() the caller's
// default, and the next set() replaces the file. Nothing is rescued from it, so the "language"
// still legible in some cases is absent from the rewritten text.
TEST(ConfigLoad, UnusableFilesReadAsNoSettings) {
    struct Case {
        const char* name;
        std::string content;
    };
    // "number" and "text" are valid JSON but not objects, so parsing alone is not enough of a
    // check. 1e400 lies beyond the largest double, about 1.8e308, and spoils the whole file, not
    // just its own key.
    const Case cases[] = {
        {"list", R"(["language", "de"])"},
        {"truncated", R"({"language": "de", "th)"},
        {"number", "42"},
        {"text", R"("de")"},
        {"empty file", ""},
        {"byte-order mark", "\xEF\xBB\xBF{\"language\": \"de\"}"},
        {"invalid UTF-8", "{\"language\": \"d\xFF\"}"},
        {"nested 100,000 deep", "{\"theme\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
        {"number beyond a double", R"({"language": "de", "scale": 1e400})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case: the theme stored at the end of one turn must not show up in
        // the next turn's load().
        SettingsSandbox sandbox;
        write_file(sandbox.settings_path(), c.content);

        EXPECT_EQ(config::load(), config::Settings::object());
        EXPECT_EQ(config::get("language", "sr"), "sr");
        EXPECT_TRUE(config::set("theme", "dark"));
        EXPECT_EQ(read_file(sandbox.settings_path()), "{\n  \"theme\": \"dark\"\n}\n");
    }
}

TEST(ConfigLoad, MissingFileReadsAsNoSettings) {
    SettingsSandbox sandbox;
    EXPECT_EQ(config::load(), config::Settings::object());
    EXPECT_TRUE(config::get("language").is_null());
    // Reading must not create the file; only a save does.
    EXPECT_FALSE(fs::exists(sandbox.settings_path()));
}

// A stored null behaves like a missing key, so "system" is returned for theme, while a real value
// such as "hu" wins over the default.
TEST(ConfigGet, StoredNullGivesTheCallersDefault) {
    SettingsSandbox sandbox;
    write_file(sandbox.settings_path(), R"({"theme": null, "language": "hu"})");
    EXPECT_EQ(config::get("theme", "system"), "system");
    EXPECT_TRUE(config::get("theme").is_null());
    EXPECT_EQ(config::get("language", "sr"), "hu");
}

// The keys go in as zoom, window, theme and come out as language, theme, window, zoom. Nested
// objects are indented two more spaces, and keys the program does not know survive the rewrite.
TEST(ConfigSet, KeepsUnknownKeysAndWritesSortedIndentedJson) {
    SettingsSandbox sandbox;
    write_file(sandbox.settings_path(), R"({"zoom": 1.5, "window": {"w": 800}, "theme": "light"})");

    EXPECT_TRUE(config::set("language", "de"));
    EXPECT_EQ(read_file(sandbox.settings_path()),
              "{\n"
              "  \"language\": \"de\",\n"
              "  \"theme\": \"light\",\n"
              "  \"window\": {\n"
              "    \"w\": 800\n"
              "  },\n"
              "  \"zoom\": 1.5\n"
              "}\n");
}

TEST(ConfigSet, NonAsciiIsEscapedAndReadsBackUnchanged) {
    SettingsSandbox sandbox;
    const std::string name = "Đorđe ü ♞ \xF0\x9F\x98\x80";  // beyond U+FFFF: a surrogate pair
    EXPECT_TRUE(config::set("player", name));

    const std::string text = read_file(sandbox.settings_path());
    // The last character is U+1F600. Less 0x10000 that is 0xF600, whose upper ten bits (0x3D) give
    // d83d and lower ten (0x200) give de00.
    EXPECT_EQ(text, "{\n  \"player\": \"\\u0110or\\u0111e \\u00fc \\u265e \\ud83d\\ude00\"\n}\n");
    // Without this, get() would answer from memory and the escapes would never be parsed back.
    config::forget();
    EXPECT_EQ(config::get("player"), name);
}

TEST(ConfigSave, EmptyStoreIsWrittenAsEmptyObject) {
    SettingsSandbox sandbox;
    EXPECT_TRUE(config::save());
    EXPECT_EQ(read_file(sandbox.settings_path()), "{}\n");
}

TEST(ConfigSave, CreatesMissingDirectoriesAndLeavesNoTemporaryFile) {
    SettingsSandbox sandbox;
    EnvironmentGuard environment;
    // Neither a nor b exists yet, so the save has to create two levels.
    const std::string path = sandbox.scratch.file("a/b/settings.json");
    environment.set("QUORVANE_CONFIG", path);

    EXPECT_TRUE(config::set("language", "fr"));
    EXPECT_EQ(read_file(path), "{\n  \"language\": \"fr\"\n}\n");
    // Comparing the whole listing also catches a leftover temporary file under a name the test
    // could not predict.
    EXPECT_EQ(test::list_directory(sandbox.scratch.file("a/b")),
              std::vector<std::string>{"settings.json"});
}

TEST(ConfigSave, UnwritableDirectoryKeepsTheValueForThisRun) {
    SettingsSandbox sandbox;
    EnvironmentGuard environment;
    // A regular file where the directory should be: no write can succeed, even as root.
    write_file(sandbox.scratch.file("blocker"), "not a directory");
    environment.set("QUORVANE_CONFIG", sandbox.scratch.file("blocker/settings.json"));

    testing::internal::CaptureStdout();
    const bool saved = config::set("theme", "light");
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(saved);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(output.rfind("could not save settings: ", 0), 0u) << output;
    // The first newline must be the last character, so the message is exactly one line. Empty
    // output would pass here, since size() - 1 wraps round to npos; the prefix check above rules
    // that out.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
    // The failed save does not undo the change in memory: the new theme holds until the cache is
    // dropped.
    EXPECT_EQ(config::get("theme", "system"), "light");
}

// The file is changed twice behind the store's back. The first change goes unseen until load(true)
// reads again, the second is picked up because forget() empties the cache.
TEST(ConfigLoad, CachesUntilReloadOrForget) {
    SettingsSandbox sandbox;
    write_file(sandbox.settings_path(), R"({"language": "de"})");
    EXPECT_EQ(config::get("language"), "de");

    write_file(sandbox.settings_path(), R"({"language": "sk"})");
    EXPECT_EQ(config::get("language"), "de");
    EXPECT_EQ(config::load(true).at("language"), "sk");

    write_file(sandbox.settings_path(), R"({"language": "ro"})");
    config::forget();
    EXPECT_EQ(config::get("language"), "ro");
}

}  // namespace
}  // namespace quorvane
