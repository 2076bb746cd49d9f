#include "player_db/byte_stream.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace quorvane::players {

namespace {

constexpr uint32_t LOCAL_HEADER_SIGNATURE = 0x04034b50;
constexpr uint32_t DESCRIPTOR_SIGNATURE = 0x08074b50;
constexpr size_t LOCAL_HEADER_SIZE = 30;
constexpr uint16_t METHOD_STORED = 0;
constexpr uint16_t METHOD_DEFLATED = 8;
constexpr uint16_t FLAG_DESCRIPTOR = 0x08;
constexpr size_t BLOCK = 1 << 16;

uint16_t little16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
uint32_t little32(const unsigned char* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

const char* const CUT_SHORT = "The zip file is cut short.";

void read_exactly(ByteStream& stream, unsigned char* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const size_t n = stream.read(reinterpret_cast<char*>(buffer) + got, size - got);
        if (n == 0) throw ListError(CUT_SHORT);
        got += n;
    }
}

class ZipMemberStream : public ByteStream {
public:
    ZipMemberStream(FileStream& file, uint16_t method, uint16_t flags, uint32_t crc, uint32_t compressed)
        : file_(file), method_(method), descriptor_(flags & FLAG_DESCRIPTOR), crc_expected_(crc),
          remaining_(compressed), input_(BLOCK) {
        if (method_ == METHOD_DEFLATED && inflateInit2(&inflater_, -MAX_WBITS) != Z_OK)
            throw ListError("The zip file cannot be inflated.");
        if (method_ == METHOD_STORED && descriptor_) throw ListError("The zip file's member has no size.");
    }
    ~ZipMemberStream() override {
        if (method_ == METHOD_DEFLATED) inflateEnd(&inflater_);
    }

    size_t read(char* buffer, size_t size) override {
        if (finished_) return 0;
        const size_t n = method_ == METHOD_STORED ? read_stored(buffer, size) : read_deflated(buffer, size);
        crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(n));
        if (finished_) check_crc();
        return n;
    }

private:
    size_t read_stored(char* buffer, size_t size) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, remaining_));
        if (wanted == 0) {
            finished_ = true;
            return 0;
        }
        const size_t n = file_.read(buffer, wanted);
        if (n == 0) throw ListError(CUT_SHORT);
        remaining_ -= n;
        if (remaining_ == 0) finished_ = true;
        return n;
    }

    size_t read_deflated(char* buffer, size_t size) {
        inflater_.next_out = reinterpret_cast<Bytef*>(buffer);
        inflater_.avail_out = static_cast<uInt>(size);
        while (inflater_.avail_out == size) {
            if (inflater_.avail_in == 0) {
                const size_t n = file_.read(input_.data(), input_.size());
                if (n == 0) throw ListError(CUT_SHORT);
                inflater_.next_in = reinterpret_cast<Bytef*>(input_.data());
                inflater_.avail_in = static_cast<uInt>(n);
            }
            const int status = inflate(&inflater_, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                finished_ = true;
                break;
            }
            if (status != Z_OK && status != Z_BUF_ERROR) throw ListError("The zip file is damaged.");
        }
        return size - inflater_.avail_out;
    }

    // The checksum follows the data when the header could not give it.
    void check_crc() {
        uint32_t expected = crc_expected_;
        if (descriptor_) {
            std::vector<unsigned char> tail(inflater_.next_in, inflater_.next_in + inflater_.avail_in);
            while (tail.size() < 8) {
                char more[8];
                const size_t n = file_.read(more, sizeof more);
                if (n == 0) throw ListError(CUT_SHORT);
                tail.insert(tail.end(), more, more + n);
            }
            const size_t at = little32(tail.data()) == DESCRIPTOR_SIGNATURE ? 4 : 0;
            expected = little32(tail.data() + at);
        }
        if (crc_ != expected) throw ListError("The zip file is damaged: its checksum does not match.");
    }

    FileStream& file_;
    uint16_t method_;
    bool descriptor_;
    uint32_t crc_expected_;
    uint64_t remaining_;
    std::vector<char> input_;
    z_stream inflater_{};
    uint32_t crc_ = 0;
    bool finished_ = false;
};

}  // namespace

FileStream::FileStream(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (!file_) throw ListError("The file " + path + " cannot be opened.");
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        const long end = std::ftell(file_);
        size_ = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    std::fseek(file_, 0, SEEK_SET);
}

FileStream::~FileStream() { std::fclose(file_); }

size_t FileStream::read(char* buffer, size_t size) {
    const size_t n = std::fread(buffer, 1, size, file_);
    consumed_ += n;
    return n;
}

bool is_zip(const std::string& head) {
    return head.size() >= 4 && little32(reinterpret_cast<const unsigned char*>(head.data())) == LOCAL_HEADER_SIGNATURE;
}

std::unique_ptr<ByteStream> open_zip_member(FileStream& file) {
    unsigned char header[LOCAL_HEADER_SIZE];
    read_exactly(file, header, sizeof header);
    if (little32(header) != LOCAL_HEADER_SIGNATURE) throw ListError("The file is not a zip archive.");
    const uint16_t flags = little16(header + 6);
    const uint16_t method = little16(header + 8);
    if (method != METHOD_STORED && method != METHOD_DEFLATED)
        throw ListError("The zip file is packed by a method other than deflate.");
    std::vector<unsigned char> skipped(little16(header + 26) + little16(header + 28));
    if (!skipped.empty()) read_exactly(file, skipped.data(), skipped.size());
    return std::make_unique<ZipMemberStream>(file, method, flags, little32(header + 14), little32(header + 18));
}

}  // namespace quorvane::players
