/*
 * Keeps the user's settings as one JSON object in memory and mirrors it to a file. Reads go
 * through load, which fills the cache from the file when the cache is empty or a reload is asked
 * for. Changes go through save, which replaces the cache first and then writes the file, so a
 * failed write loses nothing for the current run. The path is worked out anew for each read and
 * write, from the override variable or the platform's directory.
 */
#include "app/config.h"

#include "document/atomic_file.h"
#include "document/json_text.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace quorvane::config {

namespace {

// Empty means not loaded yet, which differs from a loaded object without keys: only the former
// sends load to the file.
std::optional<Settings>& cache() {
    static std::optional<Settings> stored;
    return stored;
}

QString environment(const char* name) { return qEnvironmentVariable(name); }

QString base_directory() {
#if defined(Q_OS_WIN)
    const QString app_data = environment("APPDATA");
    return app_data.isEmpty() ? QDir::homePath() : app_data;
#elif defined(Q_OS_MACOS)
    return QDir::homePath() + "/Library/Application Support";
#else
    const QString xdg = environment("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? QDir::homePath() + "/.config" : xdg;
#endif
}

QString expand_home(const QString& path) {
    if (path == "~") return QDir::homePath();
    // Dropping one character keeps the slash, so "~/a.json" becomes the home path plus "/a.json".
    // A form such as "~name/a.json" is returned unchanged.
    if (path.startsWith("~/")) return QDir::homePath() + path.mid(1);
    return path;
}

bool starts_with_bom(const std::string& text) { return text.rfind("\xEF\xBB\xBF", 0) == 0; }

// Only a top-level object counts; everything else, unreadable text included, is an empty store.
Settings read_settings_file(const std::string& path) {
    try {
        const std::string text = read_whole_file(path);
        // The parser would skip a byte-order mark silently; a settings file must not have one.
        if (starts_with_bom(text)) return Settings::object();
        Settings parsed = parse_json_text<Settings>(text, path);
        return parsed.is_object() ? parsed : Settings::object();
    } catch (const std::exception&) {
        return Settings::object();
    }
}

std::string directory_of(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// Sorted keys, two-space indent, ASCII only, final line feed. Undecodable text
// must not stop a save; it is written with replacement characters.
std::string settings_file_text(const Settings& settings) {
    return settings.dump(2, ' ', true, Settings::error_handler_t::replace) + "\n";
}

void write_settings_file(const std::string& path, const Settings& settings) {
    const std::string directory = directory_of(path);
    std::error_code error;
    // A bare file name has no directory part, and then there is nothing to create.
    if (!directory.empty() && !std::filesystem::is_directory(directory, error)) {
        std::filesystem::create_directories(directory, error);
        if (error) throw Error(error.message() + ": " + directory);
    }
    write_file_atomically(path, settings_file_text(settings));
}

}  // namespace

std::string config_directory() {
    return QDir(base_directory()).filePath(APP_DIRECTORY).toStdString();
}

std::string config_path() {
    const QString override_path = environment(OVERRIDE_VARIABLE);
    if (!override_path.isEmpty())
        return QFileInfo(expand_home(override_path)).absoluteFilePath().toStdString();
    return QDir(QString::fromStdString(config_directory())).filePath(FILE_NAME).toStdString();
}

const Settings& load(bool reload) {
    // Assigning into the same optional changes what earlier returned references show, so callers
    // should copy what they need to keep.
    if (!cache() || reload) cache() = read_settings_file(config_path());
    return *cache();
}

bool save() { return save(cache().value_or(Settings::object())); }

bool save(const Settings& settings) {
    // The cache must hold an object, since set indexes it by key; any other JSON value is replaced
    // by an empty object.
    cache() = settings.is_object() ? settings : Settings::object();
    try {
        write_settings_file(config_path(), *cache());
        return true;
    } catch (const std::exception& error) {
        std::cout << "could not save settings: " << error.what() << std::endl;
        return false;
    }
}

Settings get(const std::string& key, const Settings& fallback) {
    const Settings& settings = load();
    auto found = settings.find(key);
    // A key stored as null counts as missing, so setting null brings the fallback back.
    if (found == settings.end() || found->is_null()) return fallback;
    return *found;
}

bool set(const std::string& key, const Settings& value) {
    // Works on a copy, because load gives a const reference; the change reaches the cache through
    // save.
    Settings settings = load();
    settings[key] = value;
    return save(settings);
}

void forget() { cache().reset(); }

}  // namespace quorvane::config
