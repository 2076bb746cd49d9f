// The user's own preferences (interface language, colour theme), kept in one
// small JSON file apart from any tournament.
//
// Reading never fails: a missing, unreadable or damaged file is an empty store.
// Every change is written at once and atomically.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace quorvane::config {

using Settings = nlohmann::json;  // sorted keys, as the file lists them

inline constexpr const char* APP_DIRECTORY = "quorvane";
inline constexpr const char* FILE_NAME = "settings.json";
inline constexpr const char* OVERRIDE_VARIABLE = "QUORVANE_CONFIG";

// The per-user directory of the settings file on this platform.
std::string config_directory();
// The settings file: $QUORVANE_CONFIG when set, else settings.json in config_directory().
std::string config_path();

// The stored map, read from the file on first use or when `reload` is true.
const Settings& load(bool reload = false);
// Writes `settings` (which becomes the stored map), or the stored map when none is
// given. On failure prints one line on standard output and returns false; the
// stored map keeps the new values for this run.
bool save();
bool save(const Settings& settings);

// The stored value of `key`; `fallback` when it is missing or null.
Settings get(const std::string& key, const Settings& fallback = nullptr);
// Stores one value and writes the file at once; returns what save() returns.
bool set(const std::string& key, const Settings& value);
// Drops the stored map, so that the next read goes back to the file.
void forget();

}  // namespace quorvane::config
