#include "site/publisher.h"

#include "document/atomic_file.h"
#include "pairing_engine/errors.h"

#include <filesystem>
#include <regex>
#include <unordered_set>

namespace quorvane::site {

namespace fs = std::filesystem;

Stamps stamps_at(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char machine[32];
    char reader[32];
    std::strftime(machine, sizeof machine, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::strftime(reader, sizeof reader, "%Y-%m-%d %H:%M UTC", &utc);
    return {machine, reader};
}

namespace {

// The mark at `at` in `content` and its length, or none.
const std::string* mark_at(const std::string& content, std::size_t at) {
    if (content[at] != '\x01') return nullptr;
    for (const std::string* mark : {&MACHINE_STAMP, &READER_STAMP})
        if (content.compare(at, mark->size(), *mark) == 0) return mark;
    return nullptr;
}

}  // namespace

std::string stamped(const std::string& content, const Stamps& stamps) {
    std::string out;
    out.reserve(content.size() + 64);
    for (std::size_t at = 0; at < content.size();) {
        if (const std::string* mark = mark_at(content, at)) {
            out += mark == &MACHINE_STAMP ? stamps.machine : stamps.reader;
            at += mark->size();
        } else {
            out += content[at++];
        }
    }
    return out;
}

bool same_apart_from_stamps(const std::string& content, const std::string& published) {
    std::size_t read = 0;
    for (std::size_t at = 0; at < content.size();) {
        if (mark_at(content, at)) {
            at += MACHINE_STAMP.size();
            read += STAMP_LENGTH;
            if (read > published.size()) return false;
            continue;
        }
        if (read >= published.size() || published[read] != content[at]) return false;
        ++read;
        ++at;
    }
    return read == published.size();
}

bool is_generated_page(const std::string& name) {
    static const std::regex pattern(
        R"((round-[0-9]+(-alphabetical)?|standings-[0-9]+|crosstable|colours|players)(-[0-9]+)?\.html|player-[0-9]+\.html)");
    return std::regex_match(name, pattern);
}

Publisher::Publisher(std::string folder) : folder_(std::move(folder)) {}

PublishCounts Publisher::publish(const std::vector<SiteFile>& files, std::time_t now) {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) throw Error(folder_ + ": " + error.message());
    const Stamps stamps = stamps_at(now);
    PublishCounts counts;
    std::unordered_set<std::string> names;
    std::vector<const SiteFile*> changed;
    for (const SiteFile& file : files) {
        names.insert(file.path);
        const fs::path target = fs::path(folder_) / file.path;
        auto known = published_.find(file.path);
        if (known == published_.end()) {
            std::string on_disk;
            if (fs::is_regular_file(target, error)) {
                try {
                    on_disk = read_whole_file(target.string());
                } catch (const std::exception&) {
                    on_disk.clear();  // unreadable: written afresh below
                }
            }
            if (!on_disk.empty() && same_apart_from_stamps(file.content, on_disk)) {
                published_.emplace(file.path, file.content);
                ++counts.unchanged;
                continue;
            }
        } else if (known->second == file.content) {
            ++counts.unchanged;
            continue;
        }
        changed.push_back(&file);
    }
    std::vector<FileText> texts;
    texts.reserve(changed.size());
    for (const SiteFile* file : changed) texts.push_back({file->path, stamped(file->content, stamps)});
    write_files_atomically(folder_, texts);
    for (const SiteFile* file : changed) published_[file->path] = file->content;
    counts.written = changed.size();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        if (names.count(name) || !is_generated_page(name) || !entry.is_regular_file(error)) continue;
        if (fs::remove(entry.path(), error)) ++counts.removed;
        published_.erase(name);
    }
    return counts;
}

}  // namespace quorvane::site
