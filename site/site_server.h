// Serves a published site's folder over HTTP to the phones in the playing hall:
// read-only, only regular files inside the folder, no listings, bounded requests
// and connections.
#pragma once

#include "pairing_engine/errors.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace quorvane::site {

inline constexpr int DEFAULT_SERVER_PORT = 8080;
// Connections being answered at once, and accepted ones waiting for a worker; past
// both the server stops accepting until one is done.
inline constexpr std::size_t SERVER_WORKERS = 8;
inline constexpr std::size_t SERVER_WAITING = 248;
// Connections the system holds before the server accepts them.
inline constexpr int SERVER_BACKLOG = 256;
// The largest request body taken (pages are only read, so none is needed).
inline constexpr std::size_t SERVER_BODY_LIMIT = 1024;

// The file under `root` (a real path without symbolic links) that the decoded request
// path names: a folder means its index.html. Nothing for a path that leaves the
// folder by "..", a symbolic link or a backslash, for a file that is not regular,
// and for anything that does not exist.
std::optional<std::string> served_file(const std::string& root, const std::string& request_path);

// The media type a file is served with, by its extension.
std::string media_type(const std::string& path);

class SiteServer {
public:
    explicit SiteServer(std::string folder);
    ~SiteServer();
    SiteServer(const SiteServer&) = delete;
    SiteServer& operator=(const SiteServer&) = delete;

    // Binds `address` and `port` (0: any free port) and answers on a thread of its own;
    // the reason when the folder or the address cannot be used.
    Refusal start(const std::string& address, int port);
    // The port bound, 0 when not running.
    int port() const { return port_; }
    bool running() const;
    void stop();

private:
    std::string folder_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace quorvane::site
