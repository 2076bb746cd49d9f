#include "atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(error));
}

std::string directory_of(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string random_suffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, sizeof digits - 2);
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += digits[pick(generator)];
    return suffix;
}

void write_all(int fd, const std::string& content, const std::string& path) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write", path, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace

void write_file_atomically(const std::string& path, const std::string& content,
                           const std::function<void()>& before_rename) {
    const std::string directory = directory_of(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = directory + "/." + file_name_of(path) + "." + random_suffix() + ".tmp";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) fail("Cannot write", path, errno);
    }
    if (fd < 0) fail("Cannot write", path, EEXIST);

    try {
        write_all(fd, content, temporary);
        if (::fsync(fd) != 0) fail("Cannot write", path, errno);
        if (::close(fd) != 0) {
            fd = -1;
            fail("Cannot write", path, errno);
        }
        fd = -1;
        if (before_rename) before_rename();
        if (::rename(temporary.c_str(), path.c_str()) != 0) fail("Cannot write", path, errno);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    // Make the rename itself durable.
    int directory_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd >= 0) {
        ::fsync(directory_fd);
        ::close(directory_fd);
    }
}

std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("Cannot read", path, errno);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) fail("Cannot read", path, errno);
    return text.str();
}

}  // namespace quorvane
