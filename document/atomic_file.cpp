#include "document/atomic_file.h"

#include "pairing_engine/errors.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_set>

namespace quorvane {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw Error(what + " " + path + ": " + std::strerror(error));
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

constexpr std::size_t SUFFIX_LENGTH = 8;
constexpr char SUFFIX_DIGITS[] = "abcdefghijklmnopqrstuvwxyz0123456789";

std::string random_suffix() {
    // One generator per thread: the window writes its file while a worker publishes.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof SUFFIX_DIGITS - 2);
    std::string suffix;
    for (std::size_t i = 0; i < SUFFIX_LENGTH; ++i) suffix += SUFFIX_DIGITS[pick(generator)];
    return suffix;
}

std::string temporary_prefix(const std::string& file_name) { return "." + file_name + "."; }

// Whether `name` is one of our temporary files for `file_name`.
bool is_temporary_of(const std::string& name, const std::string& file_name) {
    const std::string prefix = temporary_prefix(file_name);
    const std::string suffix = ".tmp";
    if (name.size() != prefix.size() + SUFFIX_LENGTH + suffix.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    const std::string random = name.substr(prefix.size(), SUFFIX_LENGTH);
    return random.find_first_not_of(SUFFIX_DIGITS) == std::string::npos;
}

// The file a path finally names: a symbolic link is followed (also when its
// target does not exist yet), so that saving replaces the target and keeps the link.
std::string final_target(const std::string& path) {
    constexpr int MAX_LINKS = 40;
    std::string current = path;
    for (int hops = 0; hops < MAX_LINKS; ++hops) {
        char buffer[4096];
        const ssize_t length = ::readlink(current.c_str(), buffer, sizeof buffer);
        if (length < 0) return current;
        if (static_cast<std::size_t>(length) == sizeof buffer) fail("Cannot write", path, ENAMETOOLONG);
        const std::string link(buffer, static_cast<std::size_t>(length));
        current = !link.empty() && link.front() == '/' ? link : directory_of(current) + "/" + link;
    }
    fail("Cannot write", path, ELOOP);
}

// A writer holds a lock on its temporary file until the file has been renamed;
// a temporary file whose lock is free was left by a writer that died (a crash,
// a power cut, a kill), and nobody else will ever remove it.
void remove_if_abandoned(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {}, named {};
    // Removed only while locked by us and still under that name.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
        ::unlink(path.c_str());
    ::close(fd);
}

// The temporaries in `directory` of any file for which `is_ours` holds of its name.
template <typename IsOurs>
void remove_abandoned_temporaries_of(const std::string& directory, IsOurs is_ours) {
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (is_ours(name)) remove_if_abandoned(directory + "/" + name);
    }
    ::closedir(listing);
}

void remove_abandoned_temporaries(const std::string& directory, const std::string& file_name) {
    remove_abandoned_temporaries_of(directory, [&](const std::string& name) { return is_temporary_of(name, file_name); });
}

// The replacement keeps the owner and group where the process may set them,
// and the permission bits of the file it replaces: a private file stays private.
// A group that cannot be kept gets no more access than everybody else had.
void take_over_ownership_and_mode(int fd, const struct stat& existing, const std::string& path) {
    const bool group_kept = ::fchown(fd, existing.st_uid, existing.st_gid) == 0 ||
                            ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0;
    mode_t mode = existing.st_mode & 07777;
    if (!group_kept) mode &= ~static_cast<mode_t>(S_IRWXG) | ((mode & S_IRWXO) << 3);
    if (::fchmod(fd, mode) != 0) fail("Cannot write", path, errno);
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

// A complete temporary file beside its target, locked and not yet renamed.
struct Written {
    std::string path;  // as the caller named it, for messages
    std::string target;
    std::string temporary;
    int fd = -1;
};

// Creates the temporary of `path` and writes `content` into it; nothing is left behind on failure.
Written write_temporary(const std::string& path, const std::string& content) {
    Written written{path, final_target(path), "", -1};
    const std::string directory = directory_of(written.target);
    const std::string file_name = file_name_of(written.target);
    struct stat existing {};
    const bool replaces = ::stat(written.target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    for (int attempt = 0; attempt < 16 && written.fd < 0; ++attempt) {
        written.temporary = directory + "/" + temporary_prefix(file_name) + random_suffix() + ".tmp";
        // A new file gets the usual 0666 less the umask; a replacement starts
        // private and then takes the old file's bits.
        written.fd = ::open(written.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replaces ? 0600 : 0666);
        if (written.fd < 0 && errno != EEXIST) fail("Cannot write", path, errno);
    }
    if (written.fd < 0) fail("Cannot write", path, EEXIST);
    try {
        if (::flock(written.fd, LOCK_EX) != 0) fail("Cannot write", path, errno);
        if (replaces) take_over_ownership_and_mode(written.fd, existing, path);
        write_all(written.fd, content, path);
    } catch (...) {
        ::unlink(written.temporary.c_str());
        ::close(written.fd);
        throw;
    }
    return written;
}

void discard(const Written& written) {
    ::unlink(written.temporary.c_str());
    ::close(written.fd);
}

// Renames the temporary over its target; closing only then keeps the lock until the temporary name is gone.
void put_in_place(const Written& written) {
    if (::rename(written.temporary.c_str(), written.target.c_str()) != 0) {
        const int error = errno;
        discard(written);
        fail("Cannot write", written.path, error);
    }
    if (::close(written.fd) != 0) fail("Cannot write", written.path, errno);
}

// Makes the renames in a folder durable.
void sync_directory(const std::string& directory) {
    const int directory_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd >= 0) {
        ::fsync(directory_fd);
        ::close(directory_fd);
    }
}

}  // namespace

void write_file_atomically(const std::string& path, const std::string& content,
                           const std::function<void()>& before_rename) {
    const std::string target = final_target(path);
    remove_abandoned_temporaries(directory_of(target), file_name_of(target));
    const Written written = write_temporary(path, content);
    try {
        if (::fsync(written.fd) != 0) fail("Cannot write", path, errno);
        if (before_rename) before_rename();
    } catch (...) {
        discard(written);
        throw;
    }
    put_in_place(written);
    sync_directory(directory_of(target));
}

void write_files_atomically(const std::string& directory, const std::vector<FileText>& files) {
    // Files held open at once: well below the usual limit of open files.
    constexpr std::size_t BATCH = 256;
    std::unordered_set<std::string> names;
    for (const FileText& file : files) names.insert(file.name);
    remove_abandoned_temporaries_of(directory, [&](const std::string& name) {
        const std::size_t end = name.size() > SUFFIX_LENGTH + 5 ? name.size() - SUFFIX_LENGTH - 5 : 0;
        return end > 1 && name.front() == '.' && names.count(name.substr(1, end - 1)) &&
               is_temporary_of(name, name.substr(1, end - 1));
    });
    for (std::size_t first = 0; first < files.size(); first += BATCH) {
        std::vector<Written> batch;
        try {
            for (std::size_t i = first; i < std::min(files.size(), first + BATCH); ++i)
                batch.push_back(write_temporary(directory + "/" + files[i].name, files[i].content));
            // One sync of the file system for the whole batch instead of one per file.
            if (!batch.empty() && ::syncfs(batch.front().fd) != 0) fail("Cannot write", directory, errno);
        } catch (...) {
            for (const Written& written : batch) discard(written);
            throw;
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            try {
                put_in_place(batch[i]);
            } catch (...) {
                for (std::size_t rest = i + 1; rest < batch.size(); ++rest) discard(batch[rest]);
                throw;
            }
        }
    }
    sync_directory(directory);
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
