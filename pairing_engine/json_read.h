// Reading tournament data without trusting its types.
//
// Files come from older versions, other tools and hand edits: a rating may be
// a number, an id may be text, a list may be null. Every reader here takes a
// default and never throws, so no wrong type can crash the engine or the views.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace quorvane {

using Json = nlohmann::ordered_json;

// The member `key` of an object, or a null value when `value` is no object or lacks it.
const Json& member(const Json& value, const char* key);

// True when `value` is an object holding `key` (whatever its value, null included).
bool has_member(const Json& value, const char* key);

// A whole number: integers, integral fractions and decimal text (blanks allowed).
std::optional<long long> to_integer(const Json& value);
long long int_or(const Json& value, long long fallback);
long long int_or(const Json& value, const char* key, long long fallback);

// A number: integers, fractions and numeric text.
std::optional<double> to_number(const Json& value);
double number_or(const Json& value, double fallback);
double number_or(const Json& value, const char* key, double fallback);

// Text: strings as they are, numbers in their JSON form, anything else the fallback.
std::string text_or(const Json& value, const std::string& fallback);
std::string text_or(const Json& value, const char* key, const std::string& fallback);

// True only for a JSON true.
bool flag_or(const Json& value, const char* key, bool fallback);

// The value when it is an array, otherwise a shared empty array.
const Json& list_or_empty(const Json& value);
const Json& list_or_empty(const Json& value, const char* key);

// Python-like truthiness of stored values: null, false, 0, "" and empty containers are empty.
bool is_empty_value(const Json& value);

std::string trim(const std::string& text);

}  // namespace quorvane
