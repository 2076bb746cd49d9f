// Whole-file writes that never leave a damaged file behind.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorvane {

// Writes `content` to a temporary file ".<name>.<random>.tmp" beside `path`,
// forces it to disk and renames it over `path`. The new file keeps the old
// one's permission bits (and owner, where the process may set it); a symbolic
// link is followed, so the file it names is replaced and the link stays.
// Temporary files for `path` left by a writer that died are removed first.
// On failure the temporary file is removed, the previous file is untouched,
// and std::runtime_error carries the platform's message. `before_rename` runs
// once the temporary file is complete; an exception from it aborts the write
// the same way.
void write_file_atomically(const std::string& path, const std::string& content,
                           const std::function<void()>& before_rename = {});

// A file of a folder to write: its name in the folder and its whole text.
struct FileText {
    std::string name;
    std::string content;
};

// The same write for many files of one folder (a published website): the abandoned
// temporaries are swept once, and the file system is synced once per batch of files
// before their renames rather than once per file. A reader sees each file old or new,
// never in part; on failure the files not yet renamed keep their old text.
void write_files_atomically(const std::string& directory, const std::vector<FileText>& files);

// Reads a whole file; throws std::runtime_error with the platform's message.
std::string read_whole_file(const std::string& path);

}  // namespace quorvane
