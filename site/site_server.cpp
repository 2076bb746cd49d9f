#include "site/site_server.h"

#include "document/atomic_file.h"

#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

namespace quorvane::site {

namespace {

std::optional<std::string> real_path(const std::string& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return std::nullopt;
    return std::string(resolved);
}

bool is_folder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_regular(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A fixed set of workers and a bounded queue: when every worker is busy and the queue
// is full, the accepting thread waits, so the connections held stay bounded.
class BoundedQueue : public httplib::TaskQueue {
public:
    BoundedQueue(std::size_t workers, std::size_t waiting) : capacity_(waiting) {
        for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
    }

    void enqueue(std::function<void()> job) override {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [this] { return jobs_.size() < capacity_ || closing_; });
        jobs_.push_back(std::move(job));
        ready_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        ready_.notify_all();
        room_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return !jobs_.empty() || closing_; });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            room_.notify_one();
            job();
        }
    }

    std::size_t capacity_;
    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> jobs_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    bool closing_ = false;
};

}  // namespace

std::optional<std::string> served_file(const std::string& root, const std::string& request_path) {
    if (request_path.empty() || request_path.front() != '/') return std::nullopt;
    if (request_path.find_first_of(std::string("\\\0", 2)) != std::string::npos) return std::nullopt;
    std::string relative;
    std::size_t at = 1;
    while (at <= request_path.size()) {
        const std::size_t end = std::min(request_path.find('/', at), request_path.size());
        const std::string segment = request_path.substr(at, end - at);
        if (segment == "..") return std::nullopt;
        if (!segment.empty() && segment != ".") relative += "/" + segment;
        at = end + 1;
    }
    std::string candidate = root + relative;
    if (is_folder(candidate)) candidate += "/index.html";
    const std::optional<std::string> resolved = real_path(candidate);
    if (!resolved || resolved->compare(0, root.size() + 1, root + "/") != 0 || !is_regular(*resolved))
        return std::nullopt;
    return resolved;
}

std::string media_type(const std::string& path) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"},     {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"}, {".json", "application/json"},
        {".png", "image/png"},                     {".svg", "image/svg+xml"},
    };
    for (const auto& [extension, type] : types) {
        const std::string ending = extension;
        if (path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
            return type;
    }
    return "application/octet-stream";
}

SiteServer::SiteServer(std::string folder) : folder_(std::move(folder)) {}

SiteServer::~SiteServer() { stop(); }

bool SiteServer::running() const { return server_ && server_->is_running(); }

Refusal SiteServer::start(const std::string& address, int port) {
    stop();
    const std::optional<std::string> root = real_path(folder_);
    if (!root || !is_folder(*root)) return folder_ + " is not a folder.";
    server_ = std::make_unique<httplib::Server>();
    server_->new_task_queue = [] { return new BoundedQueue(SERVER_WORKERS, SERVER_WAITING); };
    // Without the library's SO_REUSEPORT, so that a port another server holds is refused
    // instead of shared with it.
    auto listening = std::make_shared<int>(-1);
    server_->set_socket_options([listening](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        *listening = socket;
    });
    server_->set_payload_max_length(SERVER_BODY_LIMIT);
    server_->set_keep_alive_max_count(20);
    server_->set_keep_alive_timeout(2);
    server_->set_read_timeout(5);
    server_->set_write_timeout(5);
    const std::string root_path = *root;
    server_->Get(".*", [root_path](const httplib::Request& request, httplib::Response& response) {
        const std::optional<std::string> file = served_file(root_path, request.path);
        std::string content;
        if (file) {
            try {
                content = read_whole_file(*file);
            } catch (const std::exception&) {
                content.clear();
            }
        }
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_header("Cache-Control", "no-cache");
        if (!file) {
            response.status = 404;
            response.set_content("Not found\n", "text/plain; charset=utf-8");
            return;
        }
        response.set_content(content, media_type(*file).c_str());
    });
    const auto refuse = [](const httplib::Request&, httplib::Response& response) {
        response.status = 405;
        response.set_header("Allow", "GET, HEAD");
    };
    server_->Post(".*", refuse);
    server_->Put(".*", refuse);
    server_->Delete(".*", refuse);
    server_->Patch(".*", refuse);
    int bound = port;
    if (port == 0) bound = server_->bind_to_any_port(address);
    else if (!server_->bind_to_port(address, port)) bound = -1;
    if (bound <= 0) {
        server_.reset();
        return "cannot listen on " + address + " port " + std::to_string(port) + ".";
    }
    // The library listens with a backlog of five; a hall of phones opening the page at
    // once would see their connections dropped and retried seconds later.
    ::listen(*listening, SERVER_BACKLOG);
    port_ = bound;
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // A stop before the loop runs would not reach it: wait for it to begin.
    for (int waited = 0; !server_->is_running() && waited < 2000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::nullopt;
}

void SiteServer::stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    port_ = 0;
}

}  // namespace quorvane::site
