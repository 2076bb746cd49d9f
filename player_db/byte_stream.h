// The bytes of a rating list file, read in blocks: the file itself, or the first
// member of a zip archive, inflated as it is read.
#pragma once

#include "pairing_engine/errors.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace quorvane::players {

// A file that is no list we can read, or one cut short: the message is one sentence.
struct ListError : Error {
    using Error::Error;
};

class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Fills up to `size` bytes; 0 at the end. Throws ListError for a damaged stream.
    virtual size_t read(char* buffer, size_t size) = 0;
};

// The file at `path`, counting the bytes read from it.
class FileStream : public ByteStream {
public:
    explicit FileStream(const std::string& path);
    ~FileStream() override;
    size_t read(char* buffer, size_t size) override;
    uint64_t consumed() const { return consumed_; }
    uint64_t size() const { return size_; }

private:
    std::FILE* file_ = nullptr;
    uint64_t consumed_ = 0;
    uint64_t size_ = 0;
};

// True when `head` (the first bytes of a file) opens a zip archive.
bool is_zip(const std::string& head);

// The first member of the zip archive in `file`, inflated; throws ListError for
// an archive cut short, a checksum that does not match or a method other than
// stored or deflated.
std::unique_ptr<ByteStream> open_zip_member(FileStream& file);

}  // namespace quorvane::players
