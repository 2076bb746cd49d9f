// Parsing JSON text from files that anyone may have written, also to do harm.
//
// The parser and every later walk over the value (copying, comparing, writing)
// recurse once per nesting level, so a file nested deeply enough overflows the
// stack. A linear scan that builds nothing refuses such text first. Every
// failure is one sentence naming the file; the library's own texts never show.
#pragma once

#include "pairing_engine/errors.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace quorvane {

// Far beyond any file this program writes: a tournament file is six levels deep.
inline constexpr int MAX_JSON_DEPTH = 64;

// Carries the sentence that says why a file's text cannot be used.
class UnreadableJson : public Error {
public:
    using Error::Error;
};

// The sentence for text nested deeper than MAX_JSON_DEPTH or holding a number
// beyond the range of a double; nothing when the text has neither.
Refusal json_text_hazard(const std::string& text, const std::string& file);

// The sentence for text the parser rejected at the 1-based byte `byte`.
std::string json_syntax_sentence(const std::string& text, std::size_t byte, const std::string& file);

// Parses text into a value of Value (one of the nlohmann types); throws UnreadableJson.
template <class Value>
Value parse_json_text(const std::string& text, const std::string& file) {
    if (auto hazard = json_text_hazard(text, file)) throw UnreadableJson(*hazard);
    try {
        return Value::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw UnreadableJson(json_syntax_sentence(text, error.byte, file));
    }
}

}  // namespace quorvane
