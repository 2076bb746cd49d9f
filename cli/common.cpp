/*
 * Turns command-line words, files and standard streams into checked values for the commands, and
 * sends their results out. The argument helpers each scan the same unchanged list and share no
 * state. check_options() should run before option_value(), which silently passes over a missing
 * value or a repeated option. Reading and writing failures are rethrown as BadInput, so commands
 * have one exception type to deal with.
 */
#include "cli/commands.h"

#include "document/atomic_file.h"
#include "document/json_text.h"
#include "pairing_engine/dutch_rules.h"
#include "pairing_engine/tiebreaks.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

namespace quorvane::cli {

namespace {

enum class FileKind { Missing, Regular, Folder, Other };

// stat follows symbolic links, so a link to a folder counts as Folder. Any failure of stat counts
// as Missing, also a path that may not be searched; the read or write that follows then reports
// the actual error.
FileKind kind_of(const std::string& path) {
    // /dev/stdout and /proc/self/fd/N name an open file, maybe a regular one, that a
    // rename into place would never reach.
    if (path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0) return FileKind::Other;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileKind::Missing;
    if (S_ISREG(info.st_mode)) return FileKind::Regular;
    if (S_ISDIR(info.st_mode)) return FileKind::Folder;
    return FileKind::Other;
}

std::string option_name(const help::Item& option) { return option.term.substr(0, option.term.find(' ')); }

bool takes_value(const help::Item& option) { return option.term.find(' ') != std::string::npos; }

}  // namespace

void check_options(const Arguments& arguments, const help::Command& command) {
    std::set<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is the standard stream and an empty argument is no option, so both pass.
        if (argument.size() < 2 || argument[0] != '-') continue;
        const help::Item* option = nullptr;
        for (const help::Item& item : command.options)
            if (option_name(item) == argument) option = &item;
        if (!option) throw BadInput{command.name + " has no option " + argument + "."};
        // Only the first value would count: a second one is a mistake, not a choice.
        if (!given.insert(argument).second) throw BadInput{argument + " is given more than once."};
        if (!takes_value(*option)) continue;
        // Only "--" is refused as the start of a value: "--seed --rules 2025" is caught, while "-o
        // -" is accepted.
        if (i + 1 >= arguments.size() || (arguments[i + 1].rfind("--", 0) == 0))
            throw BadInput{argument + " needs a value: " + option->term + "."};
        // Steps over the value, so that one beginning with a single dash is not looked up as an
        // option.
        ++i;
    }
}

std::string read_input(const std::string& path) {
    if (path == STANDARD_STREAM)
        return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (kind_of(path) == FileKind::Folder) throw BadInput{path + " is a folder, not a file."};
    try {
        return read_whole_file(path);
    } catch (const std::exception& error) {
        throw BadInput{path + ": " + error.what()};
    }
}

void write_output(const std::string& path, const std::string& content) {
    if (path == STANDARD_STREAM) {
        std::cout << content << std::flush;
        return;
    }
    const FileKind kind = kind_of(path);
    if (kind == FileKind::Folder) throw BadInput{path + " is a folder; name a file to write."};
    if (kind == FileKind::Other) {
        // A device or a pipe cannot be replaced by a rename: write into it.
        std::ofstream out(path, std::ios::binary);
        out << content;
        out.flush();
        // The flush has to come first: output is buffered, and a failed write may show in the
        // stream state only then.
        if (!out) throw BadInput{path + ": cannot be written."};
        return;
    }
    try {
        write_file_atomically(path, content);
    } catch (const std::exception& error) {
        throw BadInput{path + ": " + error.what()};
    }
}

Tournament load_tournament(const std::string& path) {
    Tournament tournament;
    const auto failure = path == STANDARD_STREAM
                             ? tournament.load_text(read_input(path), "", "standard input")
                             : tournament.load(path);
    if (failure) throw BadInput{*failure};
    return tournament;
}

Json load_json(const std::string& path) {
    const std::string text = read_input(path);
    try {
        return parse_json_text<Json>(text, path == STANDARD_STREAM ? "standard input" : path);
    } catch (const std::exception& error) {
        throw BadInput{error.what()};
    }
}

std::string option_value(const Arguments& arguments, const std::string& name,
                         const std::string& fallback) {
    // The bound leaves out the last argument, so a name at the very end yields the fallback
    // instead of a read past the end.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == name) return arguments[i + 1];
    return fallback;
}

// The caller must name every option that takes a value. For "a.json --round 3" with "--round"
// listed the result is "a.json"; without it the call throws. Bare flags throw as well unless they
// are removed first.
Arguments positional(const Arguments& arguments, const std::vector<std::string>& options_with_value) {
    Arguments out;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        bool takes_value = false;
        for (const std::string& option : options_with_value) takes_value |= argument == option;
        if (takes_value) {
            ++i;
            continue;
        }
        if (argument.size() > 1 && argument[0] == '-') throw BadInput{"unknown option " + argument};
        out.push_back(argument);
    }
    return out;
}

std::optional<std::string> rules_option(const Arguments& arguments) {
    const auto given = std::find(arguments.begin(), arguments.end(), "--rules");
    if (given == arguments.end()) return std::nullopt;
    // When the option is the last argument, an empty edition stands in, so the end iterator is
    // never dereferenced.
    const std::string edition = std::next(given) == arguments.end() ? "" : *std::next(given);
    if (edition != DUTCH_RULES_2017 && edition != DUTCH_RULES_2025)
        throw BadInput{"--rules needs 2017 or 2025, not \"" + edition + "\""};
    return edition;
}

// Works on a copy: the caller's data keeps its own edition, and without the option the copy is
// returned unchanged.
Json with_rules_option(const Json& tournament_info, const Arguments& arguments) {
    Json info = tournament_info;
    if (const std::optional<std::string> edition = rules_option(arguments)) info[DUTCH_RULES_KEY] = *edition;
    return info;
}

std::optional<std::string> tiebreak_rules_option(const Arguments& arguments) {
    const auto given = std::find(arguments.begin(), arguments.end(), "--tiebreak-rules");
    if (given == arguments.end()) return std::nullopt;
    const std::string edition = std::next(given) == arguments.end() ? "" : *std::next(given);
    if (!tiebreak_rules_named(edition))
        throw BadInput{"--tiebreak-rules needs 2024 or 2026, not \"" + edition + "\""};
    return edition;
}

Tournament with_tiebreak_rules_option(Tournament tournament, const Arguments& arguments) {
    if (const std::optional<std::string> edition = tiebreak_rules_option(arguments))
        tournament.set_tiebreak_rules(*edition);
    return tournament;
}

void print_json(const Json& value) {
    // An indent of -1 puts the whole value on one line. Bytes that are not valid UTF-8 are printed
    // as the replacement character; the default handler would throw instead.
    std::cout << value.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
}

}  // namespace quorvane::cli
