#include "cli/commands.h"

#include "site/publisher.h"
#include "site/site_pages.h"
#include "site/site_server.h"

#include <csignal>
#include <ctime>
#include <iostream>

namespace quorvane::cli {

namespace {

int port_option(const Arguments& arguments) {
    const std::string text = option_value(arguments, "--port", std::to_string(site::DEFAULT_SERVER_PORT));
    const bool digits = !text.empty() && text.size() <= 5 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    const int port = digits ? std::stoi(text) : 0;
    if (port < 1 || port > 65535) throw BadInput{"--port needs a number from 1 to 65535, not \"" + text + "\"."};
    return port;
}

}  // namespace

int publish(const Arguments& arguments) {
    const Arguments files = positional(arguments, {"--lang"});
    if (files.size() != 2) throw BadInput{"usage: quorvane-cli publish FILE DIR [--lang CODE]"};
    const std::string language = language_option(arguments);
    const Tournament tournament = load_tournament(files[0]);
    site::Publisher publisher(files[1]);
    try {
        const site::PublishCounts counts = publisher.publish(site::build_site(tournament, language), std::time(nullptr));
        std::cout << counts.written << " written, " << counts.unchanged << " unchanged, " << counts.removed
                  << " removed\n";
    } catch (const std::exception& error) {
        throw BadInput{error.what()};
    }
    return EXIT_OK;
}

int serve(const Arguments& arguments) {
    const Arguments folders = positional(arguments, {"--address", "--port"});
    if (folders.size() != 1) throw BadInput{"usage: quorvane-cli serve DIR [--address A] [--port P]"};
    const std::string address = option_value(arguments, "--address", "0.0.0.0");
    const int port = port_option(arguments);
    // The server's threads inherit the blocked signals, so only sigwait below sees them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    site::SiteServer server(folders[0]);
    if (const auto failure = server.start(address, port)) throw BadInput{*failure};
    std::cout << "Serving " << folders[0] << " at http://" << address << ":" << server.port()
              << "/ until interrupted" << std::endl;
    int received = 0;
    sigwait(&stop_signals, &received);
    server.stop();
    return EXIT_OK;
}

}  // namespace quorvane::cli
