// Build-time tool: writes the manual pages of quorvane and quorvane-cli from their help.
#include "document/atomic_file.h"
#include "cli/commands.h"
#include "help/application_help.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_man_pages DIRECTORY\n";
        return 2;
    }
    const std::string directory = argv[1];
    try {
        for (const quorvane::help::Program* program :
             {&quorvane::help::application_help(), &quorvane::cli::program_help()})
            quorvane::write_file_atomically(directory + "/" + program->name + ".1",
                                            quorvane::help::man_page(*program));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
