// Keeps the widget tests away from the real user's settings and environment.
#pragma once

#include "app/config.h"
#include "support/helpers.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace quorvane::test {

// Environment variables changed for one test and restored when it ends.
class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    ~EnvironmentGuard() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    void set(const std::string& name, const std::string& value) {
        remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    void unset(const std::string& name) {
        remember(name);
        ::unsetenv(name.c_str());
    }

private:
    void remember(const std::string& name) {
        if (saved_.count(name)) return;
        const char* value = std::getenv(name.c_str());
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

// A scratch directory holding the settings file, with the store emptied before and after.
class SettingsSandbox {
public:
    SettingsSandbox() {
        environment.set("QUORVANE_CONFIG", settings_path());
        config::forget();
    }
    ~SettingsSandbox() { config::forget(); }

    std::string settings_path() const { return scratch.file("settings.json"); }

    ScratchDir scratch;
    EnvironmentGuard environment;
};

}  // namespace quorvane::test
