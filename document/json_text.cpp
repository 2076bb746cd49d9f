/*
 * Scans JSON text before it is parsed and words the message when parsing fails. The scan goes once
 * over the bytes, tracking strings, nesting depth and position, and stops at the first hazard it
 * meets. It does not check the grammar; malformed text that passes is left for the parser to
 * reject, after which the reported byte is turned into a line and column. Columns count bytes, not
 * characters.
 */
#include "document/json_text.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace quorvane {

namespace {

struct Place {
    int line = 1;
    int column = 1;
};

std::string at(const Place& place) {
    return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}

bool starts_number(char c) { return c == '-' || (c >= '0' && c <= '9'); }

bool continues_number(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Converted as the parser converts it: strtod with the locale's decimal point.
bool overflows_double(std::string number) {
    const char point = *std::localeconv()->decimal_point;
    for (char& c : number)
        if (c == '.') c = point;
    // "1e999" becomes infinity and is refused, while "1e-999" comes out tiny or zero and passes.
    return !std::isfinite(std::strtod(number.c_str(), nullptr));
}

}  // namespace

Refusal json_text_hazard(const std::string& text, const std::string& file) {
    Place place;
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Brackets and digits inside a string are text and must not count; the escape flag keeps
        // \" from ending the string early.
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_JSON_DEPTH)
                return "The file " + file + " is nested more than " + std::to_string(MAX_JSON_DEPTH) +
                       " levels deep at " + at(place) + ".";
        } else if (c == ']' || c == '}') {
            // A stray closing bracket must not push the depth below zero, or later nesting would
            // be undercounted.
            if (depth > 0) --depth;
        } else if (starts_number(c)) {
            std::size_t end = i + 1;
            while (end < text.size() && continues_number(text[end])) ++end;
            if (overflows_double(text.substr(i, end - i)))
                return "The file " + file + " holds a number too large to read at " + at(place) + ".";
            place.column += static_cast<int>(end - i);
            // The loop's own increment then lands on the first byte after the number, which still
            // has to be examined.
            i = end - 1;
            continue;
        }
        if (c == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return std::nullopt;
}

std::string json_syntax_sentence(const std::string& text, std::size_t byte, const std::string& file) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "The file " + file + " is empty.";
    // The parser counts the end of the text as one more byte read.
    const std::size_t offset = std::min(byte > 0 ? byte - 1 : 0, text.size());
    Place place;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    if (offset >= text.size())
        return "The file " + file + " ends before its data is complete (" + at(place) + ").";
    return "The file " + file + " is not valid JSON at " + at(place) + ".";
}

}  // namespace quorvane
