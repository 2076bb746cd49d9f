#include "pairing_engine/json_read.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quorvane {

namespace {

const Json& null_value() {
    static const Json null_json;
    return null_json;
}

const Json& empty_array() {
    static const Json empty = Json::array();
    return empty;
}

}  // namespace

const Json& member(const Json& value, const char* key) {
    if (!value.is_object()) return null_value();
    auto it = value.find(key);
    return it == value.end() ? null_value() : *it;
}

bool has_member(const Json& value, const char* key) {
    return value.is_object() && value.find(key) != value.end();
}

std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n\f\v";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::optional<long long> to_integer(const Json& value) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        double number = value.get<double>();
        if (std::isfinite(number) && number == std::floor(number) &&
            std::fabs(number) < 9.0e18)
            return static_cast<long long>(number);
        return std::nullopt;
    }
    if (value.is_string()) {
        std::string text = trim(value.get<std::string>());
        if (text.empty()) return std::nullopt;
        errno = 0;
        char* end = nullptr;
        long long number = std::strtoll(text.c_str(), &end, 10);
        if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
        return number;
    }
    return std::nullopt;
}

long long int_or(const Json& value, long long fallback) {
    return to_integer(value).value_or(fallback);
}

long long int_or(const Json& value, const char* key, long long fallback) {
    return int_or(member(value, key), fallback);
}

std::optional<double> to_number(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        std::string text = trim(value.get<std::string>());
        if (text.empty()) return std::nullopt;
        errno = 0;
        char* end = nullptr;
        double number = std::strtod(text.c_str(), &end);
        if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(number))
            return std::nullopt;
        return number;
    }
    return std::nullopt;
}

double number_or(const Json& value, double fallback) {
    return to_number(value).value_or(fallback);
}

double number_or(const Json& value, const char* key, double fallback) {
    return number_or(member(value, key), fallback);
}

std::string text_or(const Json& value, const std::string& fallback) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return fallback;
}

std::string text_or(const Json& value, const char* key, const std::string& fallback) {
    return text_or(member(value, key), fallback);
}

bool flag_or(const Json& value, const char* key, bool fallback) {
    const Json& flag = member(value, key);
    return flag.is_boolean() ? flag.get<bool>() : fallback;
}

const Json& list_or_empty(const Json& value) {
    return value.is_array() ? value : empty_array();
}

const Json& list_or_empty(const Json& value, const char* key) {
    return list_or_empty(member(value, key));
}

bool is_empty_value(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return true;
        case Json::value_t::boolean: return !value.get<bool>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return value.get<double>() == 0.0;
        case Json::value_t::string: return value.get_ref<const std::string&>().empty();
        case Json::value_t::array:
        case Json::value_t::object: return value.empty();
        default: return false;
    }
}

}  // namespace quorvane
