// quorvane-cli: the command named first runs with the arguments after it.
#include "cli/commands.h"

#include <algorithm>
#include <iostream>

int main(int argc, char** argv) {
    using namespace quorvane::cli;
    if (argc < 2) {
        std::cerr << quorvane::help::usage_text(program_help());
        return EXIT_BAD_INPUT;
    }
    const std::string first = argv[1];
    if (first == "--help") {
        std::cout << quorvane::help::usage_text(program_help());
        return EXIT_OK;
    }
    if (first == "--version") {
        std::cout << quorvane::help::version_line("quorvane-cli") << '\n';
        return EXIT_OK;
    }
    const CommandEntry* entry = find_command(first);
    if (!entry) {
        std::cerr << "unknown command: " << first << '\n';
        return EXIT_BAD_INPUT;
    }
    const Arguments arguments(argv + 2, argv + argc);
    if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
        std::cout << quorvane::help::command_text(program_help(), entry->help);
        return EXIT_OK;
    }
    try {
        check_options(arguments, entry->help);
        return entry->run(arguments);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return EXIT_BAD_INPUT;
    }
}
